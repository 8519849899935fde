#pragma once
// Launch at logon: the program's autostart entry. The entry runs the program file with
// "--logon"; it is written only for an installed program, whose file lies in a folder named
// "current" (the updater lives in the parent folder). Its state is always read back from the
// entry, never assumed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th::logon {

// The entry's name: "{folder}/tallyhorn.desktop".
inline constexpr std::string_view kEntryName = "tallyhorn";
inline constexpr std::string_view kLogonArgument = "--logon";
inline constexpr std::string_view kLogonFailureText =
    "Impossible de modifier le lancement à l’ouverture de session.";

// Where the entry lives. An empty folder (no configuration folder known) reads as disabled and
// cannot be written.
struct LogonKeys {
  std::string autostart_folder;
};

// The keys of this session (see platform/autostart).
LogonKeys logon_keys();

// The command of the entry: the program's path and "--logon", when the program file lies in a
// folder named exactly "current" and its path is UTF-8 text; none otherwise (the feature is then
// unavailable).
std::optional<std::vector<std::string>> logon_command(const std::filesystem::path& program_path);

// The command for the running program (its /proc/self/exe path).
std::optional<std::vector<std::string>> logon_command();

// Enabled when the entry exists and neither the desktop's switch nor Hidden turns it off. The
// entry's command is not compared with the current one.
bool read_logon_state(const LogonKeys& keys);

// Writes the enabled entry; the system's text on failure, else empty.
std::string write_logon_value(const LogonKeys& keys, const std::vector<std::string>& command);

// Removes the entry (a missing entry counts as removed); the system's text on failure.
std::string remove_logon_value(const LogonKeys& keys);

// The outcome of a change, for the settings screen: the state read back afterwards, and its
// status text (the failure text, or none on success).
struct LogonChange {
  bool enabled = false;
  std::optional<std::string> status_text;
};

// Enables (writes the entry; without a command that fails) or disables (removes it), then reads
// the state back whatever happened.
LogonChange set_launch_at_logon(const LogonKeys& keys,
                                const std::optional<std::vector<std::string>>& command,
                                bool wanted);

}  // namespace th::logon
