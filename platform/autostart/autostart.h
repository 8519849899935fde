#pragma once
// Launch at logon on a Linux desktop: an XDG autostart entry, "{config}/autostart/{name}.desktop"
// ($XDG_CONFIG_HOME, else ~/.config). The entry's presence stands for "the program is registered
// to start", its `X-GNOME-Autostart-enabled` key for the desktop's own on/off switch (missing:
// on), and `Hidden=true`, by the autostart rules, for an entry the user removed.
//
// The command is an argument vector; it is written into `Exec` by the Desktop Entry rules
// (quoting, then the escapes of string values) so that any path, with blanks, quotes, `$`, `%`
// or backslashes, comes back unchanged to the desktop that starts it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th::platform {

// The folder of the autostart entries: $XDG_CONFIG_HOME (when absolute) or $HOME/.config, joined
// with "autostart"; none when neither is known.
std::optional<std::string> autostart_folder();

// One argument as the `Exec` key's quoting wants it (before the string escapes): plain when it
// holds no reserved character, else in double quotes with `"`, `` ` ``, `$` and `\` escaped by a
// backslash; `%` is always doubled (field codes).
std::string quote_exec_argument(std::string_view argument);

// The `Exec` value of an argument vector: the quoted arguments joined by blanks, then escaped as
// a string value (`\` → `\\`, line end → `\n`, tab → `\t`, carriage return → `\r`).
std::string exec_value(const std::vector<std::string>& arguments);

// The argument vector of an `Exec` value (the reverse of `exec_value`); none when the value
// breaks the rules (an unknown escape, an open quote, a field code other than `%%`).
std::optional<std::vector<std::string>> parse_exec_value(std::string_view value);

// What an entry file says.
struct AutostartEntry {
  std::vector<std::string> command;  // from Exec; empty when the key is missing or invalid
  bool enabled = true;               // X-GNOME-Autostart-enabled, and Hidden
};

// The text of an enabled entry of `name` that runs `command`.
std::string autostart_entry_text(std::string_view name, const std::vector<std::string>& command);

// Reads the [Desktop Entry] group of an entry's text.
AutostartEntry parse_autostart_entry(std::string_view text);

// The entry file "{folder}/{name}.desktop" as read: none when it does not exist or cannot be
// read.
std::optional<AutostartEntry> read_autostart_entry(const std::string& folder,
                                                   std::string_view name);

// Writes an enabled entry (through a temporary file moved over the target), creating the folder.
// Gives the system's text on failure, else an empty text.
std::string write_autostart_entry(const std::string& folder, std::string_view name,
                                  const std::vector<std::string>& command);

// Removes the entry; a missing entry counts as removed. Gives the system's text on failure.
std::string remove_autostart_entry(const std::string& folder, std::string_view name);

}  // namespace th::platform
