#pragma once
// The settings file `config.toml`: the `Config` record, where the file lives, how it is read and
// written. The application loads it at start-up, keeps the record and saves the whole record
// after each change. Top-level keys this program does not know survive a load and a save;
// comments and layout do not.
//
// The Riot API key belongs to `Config` in memory but is never written to the file (nor to its
// temporary file): it lives in the user's credential store. `load_config` and `save_config`
// therefore call the credential store, which blocks (a D-Bus round trip, maybe an unlock
// prompt): keep them off the UI thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/toml/toml.h"
#include "core/util/result.h"
#include "platform/credentials/credential_store.h"

namespace th {

// Each is written in the file as one lower-case word, in variant order:
enum class ThemePreference { System, Light, Dark };  // "system", "light", "dark"
enum class ChampionSort { Mastery, Name };           // "mastery", "name"
enum class UpdateChannel { Stable, Beta };           // "stable", "beta"

// Window and behaviour choices; their keys stand at the top level of the file.
struct Preferences {
  bool close_to_tray = true;
  ThemePreference theme = ThemePreference::System;
  std::optional<UpdateChannel> update_channel;  // none: never chosen (updates treat it as beta)
  std::optional<ChampionSort> champion_sort;    // none: never chosen (the consumer's default)
  bool open_recap_at_match_end = true;

  bool operator==(const Preferences&) const = default;
};

struct Config {
  std::string riot_api_key;  // empty: no key; kept in the credential store, never in the file
  std::string riot_id;       // empty: none
  std::string region = "europe";
  bool tray_notice_shown = false;
  Preferences preferences;
  // Every other top-level key of the file with its value, ordered by key in byte order.
  toml::table extra;

  bool operator==(const Config&) const = default;
};

// The credential store entry that holds the Riot API key.
inline constexpr const char* kApiKeyCredentialEntry = "riot_api_key";

// APPDATA joined with "tallyhorn"; none when APPDATA is not set. Creates nothing.
std::optional<std::filesystem::path> data_folder();

// Reads the whole file at `path` and parses it. Failures are `InvalidConfig` with
// "{path} : {cause}", the cause being the system's message or the reader's.
CoreResult<Config> read_config_file(const std::filesystem::path& path);

// The settings at `path`: the defaults when no file exists there (nothing is created), else
// `read_config_file`. The API key then comes from the credential store when it holds an entry;
// otherwise a `riot_api_key` left in the file by an earlier version is kept (the next save moves
// it to the store). A desktop without any credential store (no service answers) is no failure:
// the settings load as if the store held no entry. Any other failure, an error answered by the
// credential store included, is `InvalidConfig` with "{path} : {cause}": a file that exists is
// never taken for a missing one.
CoreResult<Config> load_config(const std::filesystem::path& path, CredentialStore& credentials);

// Maps TOML text to a `Config`. A known key (exact, case-sensitive) with a value of the wrong
// type or an unknown enumeration word fails the whole read; every other key goes to `extra`.
// The error text names the problem with its line and column.
Result<Config, std::string> parse_config_toml(std::string_view text);

// The file text of a `Config`: riot_id, region, tray_notice_shown, close_to_tray, theme,
// update_channel and champion_sort (each only when set), open_recap_at_match_end, then the extra
// keys in byte order of their keys, tables and arrays of tables as sections after the plain
// keys. Never holds the API key.
Result<std::string, std::string> config_toml_text(const Config& config);

// Whether a save sets the API key (the key screen) or keeps it as loaded (every other change).
enum class KeyChange { Set, Unchanged };

// The failure of setting a key on a desktop without a credential store.
inline constexpr std::string_view kNoCredentialStoreText =
    "Aucun gestionnaire d’identifiants n’est disponible : la clé API ne peut pas être enregistrée.";

// Writes the settings: creates the parent folder, stores the API key in the credential store
// (removes the entry when the key is empty), then writes the file atomically through
// "config.part" beside it. On failure (`InvalidConfig` with "{path} : {cause}") the previous
// file is untouched.
//
// On a desktop without a credential store the file is still written and the store left alone,
// unless a non-empty key is being set (`KeyChange::Set`): that fails with the plain message
// `kNoCredentialStoreText` and writes nothing, so the key never lands anywhere in clear.
CoreResult<void> save_config(const Config& config, const std::filesystem::path& path,
                             CredentialStore& credentials, KeyChange change = KeyChange::Set);

}  // namespace th
