#pragma once
// The settings view: the first-run key screen ("Clé API Riot") and the settings screen
// ("Paramètres"). It owns a copy of the settings, saves them whole after every change it makes,
// and hands a newly saved Riot API key to the shared Riot client. The key itself goes to the
// credential store through `save_config`, never into a file; saving therefore runs away from
// the UI thread, through a `ConfigSaver`, and comes back to it with the outcome.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/logon/logon.h"
#include "app/release/staged_update.h"
#include "app/release/update_check_job.h"
#include "app/settings/accounts/accounts_section.h"
#include "app/settings/preferences.h"
#include "core/config/config.h"
#include "core/error/error.h"
#include "core/riot/riot_client.h"
#include "core/store/store.h"
#include "core/update_package/update_context.h"

namespace th {

// Runs `save_config` of one snapshot of the settings off the UI thread and calls `done` back on
// the UI thread. Saves run one after the other, in the order they were asked for.
class ConfigSaver {
 public:
  virtual ~ConfigSaver() = default;
  // A save that sets the API key.
  virtual void save(Config config, std::filesystem::path path,
                    std::function<void(CoreResult<void>)> done) = 0;
  // `change`: whether the save sets the API key or keeps it as loaded. A saver that does not
  // tell the two apart saves as for a new key.
  virtual void save(Config config, std::filesystem::path path, KeyChange change,
                    std::function<void(CoreResult<void>)> done) {
    (void)change;
    save(std::move(config), std::move(path), std::move(done));
  }
};

// What the view tells the root view.
struct KeyFormEvent {
  struct KeySaved {};
  struct Back {};
  struct UpdateReady {};
  struct PreferencesChanged {
    Preferences preferences;
  };
  struct AccountDeleted {
    std::string puuid;
  };
  std::variant<KeySaved, Back, UpdateReady, PreferencesChanged, AccountDeleted> value;
};

inline constexpr std::string_view kKeyFormSettingsTitle = "Paramètres";
inline constexpr std::string_view kKeyFormFirstRunTitle = "Clé API Riot";
inline constexpr std::string_view kKeyPlaceholderEmpty = "Clé API Riot";
inline constexpr std::string_view kKeyPlaceholderSaved = "Clé enregistrée";
inline constexpr std::string_view kKeyEmptyMessage = "Saisissez une clé API.";
// Where API keys are requested, named in the first-run description.
inline constexpr std::string_view kRiotPortalHost = "developer.riotgames.com";

struct KeyFormInit {
  std::filesystem::path config_path;
  Config config;
  std::shared_ptr<RiotClient> riot_client;
  // No key and no stored account (or the accounts could not be listed): the first-run screen.
  bool first_run = false;
  // The store whose accounts the accounts section lists and deletes.
  std::shared_ptr<MatchStore> store = nullptr;
  // Launch at logon: the entry's command (none: not the installed copy) and where it lives.
  std::optional<std::vector<std::string>> logon_command = std::nullopt;
  logon::LogonKeys logon_keys = {};
  // Where the updater is found for "Redémarrer".
  release::UpdaterHost updater_host = {};
  // The running build's version text.
  std::string running_version = std::string(kBuildVersion);
};

// What the view asks of the window around it. Every hook may be left empty.
struct KeyFormHooks {
  // Applies the theme preference at once (the window follows the desktop for "system").
  std::function<void(ThemePreference)> apply_theme;
  // Installs close to tray on the window; false when the notification area is unavailable.
  std::function<bool()> install_tray;
  // Removes close to tray: the next close closes the window.
  std::function<void()> remove_tray;
  // Starts one update check for the channel; its outcome comes back on `reply`.
  std::function<void(bool beta, release::UpdateSender reply)> spawn_update_check =
      [](bool beta, release::UpdateSender reply) {
        release::spawn_update_check(beta, std::move(reply));
      };
  // Ends the program (the updater waits for it).
  std::function<void()> quit;
  // The threads of the accounts section's store calls and the way back to the UI thread.
  AccountJobs account_jobs;
};

class KeyForm {
 public:
  KeyForm(KeyFormInit init, ConfigSaver& saver);

  // Texts and state the view draws.
  bool first_run() const { return first_run_; }
  std::string title() const;
  std::string description() const;
  std::string placeholder() const;
  std::string save_label() const;
  bool shows_back() const { return !first_run_; }
  const std::optional<std::string>& key_message() const { return key_message_; }
  const std::string& key_input() const { return key_input_; }
  // A save of the key runs; the save button waits for it.
  bool saving_key() const { return saving_key_; }
  // A save of the settings runs or waits for its turn.
  bool saves_pending() const { return save_running_ || !queued_.empty(); }
  const Config& config() const { return config_; }
  const std::filesystem::path& config_path() const { return config_path_; }
  const std::shared_ptr<RiotClient>& riot_client() const { return riot_client_; }
  bool has_saved_key() const { return !config_.riot_api_key.empty(); }

  // Input of the view.
  void set_key_input(std::string text);
  // The save button and Enter in the key input.
  void save_api_key_input();
  // "Retour".
  void back();
  // The root view leaves the settings screen.
  void reset_key_form();
  // The notification area showed its one-time balloon: remembered in the settings (a failed
  // save is ignored).
  void note_tray_notice_shown();

  void set_hooks(KeyFormHooks hooks);

  // Preferences. Each control hands over the whole new value with its own field replaced.
  const Preferences& preferences() const { return config_.preferences; }
  void apply_preferences(const Preferences& next);
  void choose_theme(size_t index);
  void choose_update_channel(size_t index);
  void set_close_to_tray(bool on);
  void set_open_recap_at_match_end(bool on);
  // The main page changed its champion order.
  void set_champion_sort(ChampionSort sort);
  const std::optional<std::string>& preferences_message() const { return preferences_message_; }

  // Launch at logon: read when the settings screen opens, changed by its checkbox.
  bool launch_at_logon() const { return launch_at_logon_; }
  bool logon_available() const { return logon_command_.has_value(); }
  void read_logon_state();
  void set_launch_at_logon(bool wanted);

  // The update group.
  bool checking() const { return checking_; }
  bool re_check() const { return re_check_; }
  bool beta() const { return is_beta(config_.preferences.update_channel); }
  const std::optional<std::string>& update_status_text() const { return update_status_text_; }
  const std::optional<std::string>& update_ready_text() const { return update_ready_text_; }
  std::vector<std::string> update_status_lines() const;
  bool shows_restart() const { return !checking_ && update_ready_text_.has_value(); }
  // The check that starts with the view.
  void start_first_update_check();
  // "Rechercher une mise à jour".
  void start_update_check();
  // Applies every outcome that arrived on the update channel (on the UI thread).
  void drain_update_outcomes();
  void apply_update_check_outcome(const release::UpdateCheckOutcome& outcome);
  void set_update_ready(std::optional<std::string> text);
  // "Redémarrer".
  void restart_to_update();
  // Called on a sender's thread whenever an outcome waits; the window then drains on its own.
  void set_update_ready_hook(std::function<void()> hook);

  // Whether the window holds close to tray for this view (it installs it with the window when
  // the preference is on; false when that failed).
  void set_tray_installed(bool installed) { tray_installed_ = installed; }
  bool tray_installed() const { return tray_installed_; }

  // The accounts section.
  AccountsSection& accounts() { return accounts_; }
  const AccountsSection& accounts() const { return accounts_; }
  // The settings screen opens: the logon state and the account lists are read again.
  void open_settings();

  // Called after every change of what the view draws.
  void set_changed_handler(std::function<void()> handler) { changed_ = std::move(handler); }
  void set_event_handler(std::function<void(const KeyFormEvent&)> handler) {
    events_ = std::move(handler);
  }

 private:
  void changed();
  void emit_event(KeyFormEvent event);
  // One save at a time: a change asked for while one runs is saved after it, from the settings
  // as they are then, so saves never overtake each other.
  void enqueue_save(std::function<Config()> snapshot, std::function<void(CoreResult<void>)> done,
                    KeyChange change = KeyChange::Unchanged);
  void spawn_check();
  void on_preferences_saved(const Preferences& before, const Preferences& written,
                            CoreResult<void> saved);
  void drop_tray_if_off();
  void start_next_save();

  std::filesystem::path config_path_;
  Config config_;
  std::shared_ptr<RiotClient> riot_client_;
  ConfigSaver& saver_;
  bool first_run_;
  std::optional<std::string> key_message_;
  std::string key_input_;
  bool saving_key_ = false;

  struct SaveRequest {
    std::function<Config()> snapshot;
    std::function<void(CoreResult<void>)> done;
    KeyChange change;
  };
  std::vector<SaveRequest> queued_;
  bool save_running_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  KeyFormHooks hooks_;
  std::optional<std::vector<std::string>> logon_command_;
  logon::LogonKeys logon_keys_;
  release::UpdaterHost updater_host_;
  std::string running_version_;
  std::optional<std::string> preferences_message_;
  std::optional<std::string> update_ready_text_;
  std::optional<std::string> update_status_text_;
  bool tray_installed_ = false;
  bool checking_ = false;
  bool re_check_ = false;
  bool launch_at_logon_ = false;
  std::optional<release::UpdateSender> update_sender_;
  std::optional<release::UpdateReceiver> update_receiver_;
  AccountsSection accounts_;

  std::function<void()> changed_;
  std::function<void(const KeyFormEvent&)> events_;
};

}  // namespace th
