#pragma once
// Finding the running League client: the install folder named by the client's product settings
// file under PROGRAMDATA, and the lockfile in that folder, which the client rewrites with a new
// port and password at every start.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/league_client/api/league_client_api.h"

namespace th {

inline constexpr std::string_view kProgramDataVariable = "PROGRAMDATA";
inline constexpr std::string_view kProductSettingsPath =
    "Riot Games/Metadata/league_of_legends.live/league_of_legends.live.product_settings.yaml";
inline constexpr std::string_view kInstallPathKey = "product_install_full_path:";
inline constexpr std::string_view kDefaultInstallDir = "C:\\Riot Games\\League of Legends";
inline constexpr std::string_view kLockfileName = "lockfile";
inline constexpr std::string_view kUnreadableLockfileText = "Lockfile du client illisible.";

struct Lockfile {
  uint16_t port = 0;
  std::string password;  // never empty
  bool operator==(const Lockfile&) const = default;
};

// The install folder named in the product settings text (scanned line by line, not parsed as
// YAML): the value of the first line starting with the key, trimmed and unquoted; none when there
// is no such line or its value is empty.
std::optional<std::string> read_install_path(std::string_view settings_text);

// A folder of a client run under Wine as this system reaches it: a drive path ("C:\\x" or "C:/x")
// becomes "{prefix}/dosdevices/c:/x" when PROGRAMDATA lies in a Wine prefix
// ("{prefix}/drive_c/ProgramData") that has that drive; any other path is returned unchanged.
std::string wine_path_of(const std::filesystem::path& program_data, std::string_view path);

// The install folder as the program finds it at launch: from the product settings file under
// PROGRAMDATA, else the default folder; a drive path under Wine mapped by `wine_path_of`.
std::string discover_install_dir();

// "process:pid:port:password:https" (surrounding white space ignored); none when any field breaks
// its rule.
std::optional<Lockfile> parse_lockfile(std::string_view text);

// Reads `install_dir`/lockfile: a missing file is NoClient, another read failure the system's
// text, a malformed file "Lockfile du client illisible.".
ClientResult<Lockfile> read_lockfile(const std::filesystem::path& install_dir);

// "Basic " and the padded standard Base64 of "riot:" followed by the password.
std::string basic_auth_header(std::string_view password);

}  // namespace th
