#include "app/settings/key_form.h"

#include "core/util/unicode.h"

namespace th {

KeyForm::KeyForm(KeyFormInit init, ConfigSaver& saver)
    : config_path_(std::move(init.config_path)),
      config_(std::move(init.config)),
      riot_client_(std::move(init.riot_client)),
      saver_(saver),
      first_run_(init.first_run) {}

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
        config_.riot_api_key = key;
        if (riot_client_) riot_client_->set_riot_api_key(key);
        key_message_.reset();
        first_run_ = false;
        key_input_.clear();
        emit_event(KeyFormEvent{KeyFormEvent::KeySaved{}});
        changed();
      });
}

void KeyForm::back() {
  emit_event(KeyFormEvent{KeyFormEvent::Back{}});
}

void KeyForm::reset_key_form() {
  key_message_.reset();
  key_input_.clear();
  changed();
}

void KeyForm::note_tray_notice_shown() {
  enqueue_save(
      [this] {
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
                           std::function<void(CoreResult<void>)> done) {
  queued_.push_back({std::move(snapshot), std::move(done)});
  if (!save_running_) start_next_save();
}

void KeyForm::start_next_save() {
  if (queued_.empty()) return;
  SaveRequest request = std::move(queued_.front());
  queued_.erase(queued_.begin());
  save_running_ = true;
  std::weak_ptr<bool> alive = alive_;
  saver_.save(request.snapshot(), config_path_,
              [this, alive, done = std::move(request.done)](CoreResult<void> saved) {
                if (alive.expired()) return;  // the view is gone
                save_running_ = false;
                done(std::move(saved));
                if (!alive.expired()) start_next_save();
              });
}

}  // namespace th
