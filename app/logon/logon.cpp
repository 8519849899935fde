/*
 * Manages the program's autostart entry. logon_command builds the entry's command only for an
 * absolute, UTF-8 path inside a folder named current. set_launch_at_logon either writes or removes
 * the entry, and then always reports the state that read_logon_state reads back.
 */
#include "app/logon/logon.h"

#include "core/util/unicode.h"
#include "platform/autostart/autostart.h"
#include "platform/process/process.h"

namespace th::logon {

LogonKeys logon_keys() {
  // With no known autostart folder the key is empty, so later reads report the entry as disabled
  // and writes fail.
  return {platform::autostart_folder().value_or(std::string())};
}

std::optional<std::vector<std::string>> logon_command(const std::filesystem::path& program_path) {
  const std::string path = program_path.string();
  if (!program_path.is_absolute() || !unicode::is_valid_utf8(path)) return std::nullopt;
  // For example, a program at /x/current/prog gets a command, while /x/prog gets none because its
  // parent folder is named x.
  if (program_path.parent_path().filename() != "current") return std::nullopt;
  return std::vector<std::string>{path, std::string(kLogonArgument)};
}

std::optional<std::vector<std::string>> logon_command() {
  const auto own = platform::own_executable_path();
  if (!own) return std::nullopt;
  return logon_command(std::filesystem::path(*own));
}

bool read_logon_state(const LogonKeys& keys) {
  if (keys.autostart_folder.empty()) return false;
  const auto entry = platform::read_autostart_entry(keys.autostart_folder, kEntryName);
  return entry && entry->enabled;
}

std::string write_logon_value(const LogonKeys& keys, const std::vector<std::string>& command) {
  if (keys.autostart_folder.empty()) return "no configuration folder";
  return platform::write_autostart_entry(keys.autostart_folder, kEntryName, command);
}

std::string remove_logon_value(const LogonKeys& keys) {
  // With no folder there is nothing to remove, so the empty text counts as success.
  if (keys.autostart_folder.empty()) return {};
  return platform::remove_autostart_entry(keys.autostart_folder, kEntryName);
}

LogonChange set_launch_at_logon(const LogonKeys& keys,
                                const std::optional<std::vector<std::string>>& command,
                                bool wanted) {
  bool failed = false;
  if (wanted) {
    // Wanting the entry without a command counts as a failure, and so does any non-empty text
    // returned by the write.
    failed = !command || !write_logon_value(keys, *command).empty();
  } else {
    failed = !remove_logon_value(keys).empty();
  }
  LogonChange change;
  // The state is read back even after a failure, so the screen shows whatever the entry actually
  // is.
  change.enabled = read_logon_state(keys);
  if (failed) change.status_text = std::string(kLogonFailureText);
  return change;
}

}  // namespace th::logon
