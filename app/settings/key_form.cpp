/*
 * Holds the state of the key and settings form: the API key input, the preferences, the update
 * check and the accounts section. It tells the view about changes through changed() and the app
 * through emit_event. Each config write goes through enqueue_save, a first-in first-out queue in
 * which one save runs at a time; each entry takes its snapshot of the config only when it starts,
 * and its callback applies or rolls back the in-memory state. Update checks leave through
 * hooks_.spawn_update_check and come back on a channel that drain_update_outcomes empties.
 * checking_ and re_check_ keep one check in flight and merge further requests into one follow-up.
 */
#include "app/settings/key_form.h"

#include "app/tray/tray_mode.h"
#include "core/util/unicode.h"

namespace th {

KeyForm::KeyForm(KeyFormInit init, ConfigSaver& saver)
    : config_path_(std::move(init.config_path)),
      config_(std::move(init.config)),
      riot_client_(std::move(init.riot_client)),
      saver_(saver),
      first_run_(init.first_run),
      logon_command_(std::move(init.logon_command)),
      logon_keys_(std::move(init.logon_keys)),
      updater_host_(std::move(init.updater_host)),
      running_version_(std::move(init.running_version)),
      tray_installed_(config_.preferences.close_to_tray),
      accounts_(std::move(init.store)) {
  // The sender goes to every spawned check; the receiver is emptied by drain_update_outcomes on
  // the UI side.
  auto [sender, receiver] = make_channel<release::UpdateCheckOutcome>();
  update_sender_.emplace(std::move(sender));
  update_receiver_.emplace(std::move(receiver));
  // The accounts section's redraws and deletions are forwarded to the form's own handler and
  // events.
  accounts_.set_changed_handler([this] { changed(); });
  accounts_.set_deleted_handler([this](const std::string& puuid) {
    emit_event(KeyFormEvent{KeyFormEvent::AccountDeleted{puuid}});
  });
}

void KeyForm::set_hooks(KeyFormHooks hooks) {
  hooks_ = std::move(hooks);
  // The section was built with default jobs that have no post function, so no account deletion can
  // start until the hooks provide one.
  accounts_.set_jobs(hooks_.account_jobs);
}

std::string KeyForm::title() const {
  return std::string(first_run_ ? kKeyFormFirstRunTitle : kKeyFormSettingsTitle);
}

std::string KeyForm::description() const {
  if (!first_run_) {
    return "Saisissez une nouvelle clé API Riot pour remplacer celle qui est enregistrée. Elle "
           "reste enregistrée sur cet ordinateur.";
  }
  return "Une clé API Riot est nécessaire pour importer vos Parties : demandez-en une sur le "
         "portail développeur Riot (" +
         std::string(kRiotPortalHost) + "). Elle reste enregistrée sur cet ordinateur.";
}

std::string KeyForm::placeholder() const {
  return std::string(has_saved_key() ? kKeyPlaceholderSaved : kKeyPlaceholderEmpty);
}

std::string KeyForm::save_label() const {
  return first_run_ ? "Enregistrer" : "Enregistrer la clé";
}

void KeyForm::set_key_input(std::string text) {
  if (text == key_input_) return;
  key_input_ = std::move(text);
}

void KeyForm::save_api_key_input() {
  if (saving_key_) return;  // the running save answers first
  // The key is trimmed first, so input made only of spaces counts as empty.
  std::string key(unicode::trim(key_input_));
  if (key.empty()) {
    key_message_ = std::string(kKeyEmptyMessage);
    changed();
    return;
  }
  saving_key_ = true;
  changed();
  enqueue_save(
      [this, key] {
        Config next = config_;
        next.riot_api_key = key;
        return next;
      },
      [this, key](CoreResult<void> saved) {
        saving_key_ = false;
        if (!saved) {
          // The stored and the active key stay the old ones.
          key_message_ = "Enregistrement impossible : " + core_error_message(saved.error());
          changed();
          return;
        }
        // Only on success do the form, the Riot client and the first-run flag take the new key; on
        // failure, all three keep the old one.
        config_.riot_api_key = key;
        if (riot_client_) riot_client_->set_riot_api_key(key);
        key_message_.reset();
        first_run_ = false;
        key_input_.clear();
        emit_event(KeyFormEvent{KeyFormEvent::KeySaved{}});
        changed();
      },
      KeyChange::Set);
}

void KeyForm::back() {
  emit_event(KeyFormEvent{KeyFormEvent::Back{}});
}

void KeyForm::reset_key_form() {
  key_message_.reset();
  preferences_message_.reset();
  update_status_text_.reset();
  accounts_.clear_account_state();
  key_input_.clear();
  changed();
}

void KeyForm::open_settings() {
  read_logon_state();
  accounts_.reload_account_lists();
  changed();
}

// Preferences.

void KeyForm::apply_preferences(const Preferences& next) {
  const Preferences before = config_.preferences;
  if (next == before) return;
  if (next.close_to_tray && !before.close_to_tray) {
    // The tray is installed only when the setting goes from off to on; a missing hook counts as
    // failure.
    const bool installed = hooks_.install_tray && hooks_.install_tray();
    if (!installed) {
      // Nothing changes or is saved: the checkbox shows off again.
      preferences_message_ = std::string(kTrayUnavailableText);
      changed();
      return;
    }
    tray_installed_ = true;
  }
  // The controls show the new values at once; a failed save puts the previous ones back.
  config_.preferences = next;
  // The snapshot is taken when the save starts, so it can include changes made after this call.
  enqueue_save([this] { return config_; },
               [this, before, next](CoreResult<void> saved) {
                 on_preferences_saved(before, next, std::move(saved));
               });
  changed();
}

void KeyForm::on_preferences_saved(const Preferences& before, const Preferences& written,
                                   CoreResult<void> saved) {
  if (!saved) {
    // A later change already replaced these values: its own save answers for it.
    if (config_.preferences == written) config_.preferences = before;
    preferences_message_ = std::string(kPreferencesSaveFailedText);
    // A rollback may have turned close_to_tray back off, which removes a tray that was installed
    // for the failed change.
    drop_tray_if_off();
    changed();
    return;
  }
  if (written.theme != before.theme && hooks_.apply_theme) hooks_.apply_theme(written.theme);
  // Switching between beta and non-beta channels voids the ready update and starts a new check, or
  // queues a follow-up if one is running.
  if (is_beta(written.update_channel) != is_beta(before.update_channel)) {
    set_update_ready(std::nullopt);
    update_status_text_.reset();
    if (checking_) {
      re_check_ = true;
    } else {
      checking_ = true;
      spawn_check();
    }
  }
  emit_event(KeyFormEvent{KeyFormEvent::PreferencesChanged{written}});
  preferences_message_.reset();
  drop_tray_if_off();
  changed();
}

void KeyForm::drop_tray_if_off() {
  // tray_installed_ ensures the tray is removed only once and only if it was installed.
  if (config_.preferences.close_to_tray || !tray_installed_) return;
  tray_installed_ = false;
  if (hooks_.remove_tray) hooks_.remove_tray();
}

void KeyForm::choose_theme(size_t index) {
  // Out-of-range indexes are ignored; the same holds for the channel choice.
  if (index >= theme_choices.size()) return;
  Preferences next = config_.preferences;
  next.theme = theme_choices[index].value;
  apply_preferences(next);
}

void KeyForm::choose_update_channel(size_t index) {
  if (index >= channel_choices.size()) return;
  Preferences next = config_.preferences;
  next.update_channel = channel_choices[index].value;
  apply_preferences(next);
}

void KeyForm::set_close_to_tray(bool on) {
  Preferences next = config_.preferences;
  next.close_to_tray = on;
  apply_preferences(next);
}

void KeyForm::set_open_recap_at_match_end(bool on) {
  Preferences next = config_.preferences;
  next.open_recap_at_match_end = on;
  apply_preferences(next);
}

void KeyForm::set_champion_sort(ChampionSort sort) {
  const std::optional<ChampionSort> before = config_.preferences.champion_sort;
  // The sort skips apply_preferences, so it sends no PreferencesChanged event and never touches
  // the tray or the theme.
  if (before == sort) return;
  config_.preferences.champion_sort = sort;
  enqueue_save([this] { return config_; },
               [this, before, sort](CoreResult<void> saved) {
                 if (saved) {
                   preferences_message_.reset();
                 } else {
                   if (config_.preferences.champion_sort == sort)
                     config_.preferences.champion_sort = before;
                   preferences_message_ = std::string(kPreferencesSaveFailedText);
                 }
                 changed();
               });
  changed();
}

void KeyForm::read_logon_state() {
  launch_at_logon_ = logon::read_logon_state(logon_keys_);
}

void KeyForm::set_launch_at_logon(bool wanted) {
  const logon::LogonChange change = logon::set_launch_at_logon(logon_keys_, logon_command_, wanted);
  launch_at_logon_ = change.enabled;
  preferences_message_ = change.status_text;
  changed();
}

// The update group.

std::vector<std::string> KeyForm::update_status_lines() const {
  return th::update_status_lines(checking_, update_status_text_, update_ready_text_,
                                 running_version_, config_.preferences.update_channel);
}

void KeyForm::spawn_check() {
  if (hooks_.spawn_update_check) hooks_.spawn_update_check(beta(), *update_sender_);
}

void KeyForm::start_first_update_check() {
  if (checking_) return;
  checking_ = true;
  spawn_check();
  changed();
}

void KeyForm::start_update_check() {
  update_status_text_.reset();
  if (checking_) {
    re_check_ = true;
  } else {
    checking_ = true;
    spawn_check();
  }
  changed();
}

void KeyForm::set_update_ready_hook(std::function<void()> hook) {
  update_receiver_->set_ready_hook(std::move(hook));
}

void KeyForm::drain_update_outcomes() {
  for (;;) {
    auto next = update_receiver_->try_recv();
    if (next.status != release::UpdateReceiver::TryStatus::Message) return;
    apply_update_check_outcome(*next.message);
  }
}

void KeyForm::apply_update_check_outcome(const release::UpdateCheckOutcome& outcome) {
  const bool again = re_check_;
  // checking_ stays true when a follow-up check is queued, and that check starts at once.
  checking_ = again;
  re_check_ = false;
  if (again) spawn_check();
  // The channel changed while the check ran: a late answer never overwrites the current one.
  if (outcome.beta == beta()) {
    if (const auto* error = std::get_if<release::UpdateCheckError>(&outcome.result)) {
      update_status_text_ = check_failed_line(error->text);
    } else if (std::holds_alternative<release::UpToDate>(outcome.result)) {
      update_status_text_ = up_to_date_line(running_version_);
      set_update_ready(std::nullopt);
    } else {
      update_status_text_.reset();
      // Any outcome that is neither an error nor up to date is read as UpdateReady.
      set_update_ready(update_ready_line(std::get<release::UpdateReady>(outcome.result).version));
    }
  }
  changed();
}

void KeyForm::set_update_ready(std::optional<std::string> text) {
  // The event fires only on a real change, so repeated clears stay silent.
  if (text == update_ready_text_) return;
  update_ready_text_ = std::move(text);
  emit_event(KeyFormEvent{KeyFormEvent::UpdateReady{}});
  changed();
}

void KeyForm::restart_to_update() {
  // Nothing happens while a check runs, since its answer may replace the ready version.
  if (!update_ready_text_ || checking_) return;
  std::string error;
  if (const auto context = release::update_context()) {
    auto handed = release::apply_chosen_package(updater_host_, context->updates_folder,
                                                context->public_key, context->version, beta());
    if (handed) {
      set_update_ready(std::nullopt);
      if (hooks_.quit) hooks_.quit();
      return;
    }
    error = core_error_message(handed.error());
  } else {
    error = std::string(release::kNotUpdatableText);
  }
  preferences_message_ = std::move(error);
  set_update_ready(std::nullopt);
  // After a failed hand-off the ready state is cleared and a new check starts, so the status lines
  // reflect a fresh answer.
  checking_ = true;
  spawn_check();
  changed();
}

void KeyForm::note_tray_notice_shown() {
  enqueue_save(
      [this] {
        // The flag is set when the save starts, and the empty callback ignores the result, so a
        // failed write still leaves it set in memory.
        config_.tray_notice_shown = true;
        return config_;
      },
      [](CoreResult<void>) {});
}

void KeyForm::changed() {
  if (changed_) changed_();
}

void KeyForm::emit_event(KeyFormEvent event) {
  if (events_) events_(event);
}

void KeyForm::enqueue_save(std::function<Config()> snapshot,
                           std::function<void(CoreResult<void>)> done, KeyChange change) {
  queued_.push_back({std::move(snapshot), std::move(done), change});
  // A request made while another save runs waits; the running save's callback starts the next one.
  if (!save_running_) start_next_save();
}

void KeyForm::start_next_save() {
  if (queued_.empty()) return;
  SaveRequest request = std::move(queued_.front());
  // Removed from the queue before the save starts, so a request enqueued from inside the callback
  // lands behind the others.
  queued_.erase(queued_.begin());
  save_running_ = true;
  std::weak_ptr<bool> alive = alive_;
  saver_.save(request.snapshot(), config_path_, request.change,
              [this, alive, done = std::move(request.done)](CoreResult<void> saved) {
                // The callback touches the form only after checking alive_; once the form is
                // destroyed, the answer is dropped.
                if (alive.expired()) return;  // the view is gone
                save_running_ = false;
                done(std::move(saved));
                // Checked again because `done` may emit an event whose handler destroys the form.
                if (!alive.expired()) start_next_save();
              });
}

}  // namespace th
