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

#include "core/config/config.h"
#include "core/error/error.h"
#include "core/riot/riot_client.h"

namespace th {

// Runs `save_config` of one snapshot of the settings off the UI thread and calls `done` back on
// the UI thread. Saves run one after the other, in the order they were asked for.
class ConfigSaver {
 public:
  virtual ~ConfigSaver() = default;
  virtual void save(Config config, std::filesystem::path path,
                    std::function<void(CoreResult<void>)> done) = 0;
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
  void enqueue_save(std::function<Config()> snapshot, std::function<void(CoreResult<void>)> done);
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
  };
  std::vector<SaveRequest> queued_;
  bool save_running_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::function<void()> changed_;
  std::function<void(const KeyFormEvent&)> events_;
};

}  // namespace th
