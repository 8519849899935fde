/*
 * Builds, parses, writes and removes the program's XDG autostart entry. An argument vector goes
 * out through quote_exec_argument, which applies the Exec quoting, and then exec_value, which adds
 * the string-value escapes; parse_exec_value undoes both in reverse order, first
 * unescape_string_value and then a scan of the quotes. autostart_entry_text and
 * parse_autostart_entry turn an AutostartEntry into entry text and back, and the file functions
 * join folder, name and ".desktop" into the path. A write goes to a ".part" file that is then
 * renamed over the target, so a reader sees either the old entry or the complete new one.
 */
#include "platform/autostart/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace th::platform {

namespace {

namespace fs = std::filesystem;

// Characters that make the Exec quoting rules ask for double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Copies std::strerror's text for an errno value into a string.
std::string error_text(int error) {
  return std::strerror(error);
}

// Strips blanks and tabs from both ends, and a trailing carriage return as well, so lines of a
// file with CRLF line ends compare equal to plain ones.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Undoes the escapes of a string value; none for an unknown escape.
std::optional<std::string> unescape_string_value(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    // A backslash as the last character has nothing to escape, so the whole value is rejected.
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Loops because write may take fewer bytes than asked. An interrupted call is retried, while any
// other failure or a zero-byte write stops with false.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> autostart_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative XDG_CONFIG_HOME is ignored and falls back to HOME.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/autostart";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/autostart";
  return std::nullopt;
}

std::string quote_exec_argument(std::string_view argument) {
  // An empty argument is quoted too, so it becomes "" and survives as its own argument. For
  // example, a b%c becomes "a b%%c", while plain stays plain.
  const bool quoted =
      argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quoted) out += '"';
  for (const char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    // Inside quotes only these four characters need a backslash. Each of them is in kReserved, so
    // none of them can reach this point unquoted.
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quoted) out += '"';
  return out;
}

std::string exec_value(const std::vector<std::string>& arguments) {
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += quote_exec_argument(arguments[i]);
  }
  // This second pass doubles every backslash, including those the quoting added: a"b is quoted as
  // "a\"b" and then becomes "a\\"b" in the file.
  std::string out;
  for (const char c : joined) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> parse_exec_value(std::string_view value) {
  const auto text = unescape_string_value(value);
  if (!text) return std::nullopt;
  std::vector<std::string> arguments;
  std::string current;
  // in_argument records whether an argument has started, so "" yields one empty argument while a
  // run of blanks yields none.
  bool in_argument = false;
  bool in_quotes = false;
  for (size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    // Percent signs are handled before quoting, inside quotes or not, because quote_exec_argument
    // doubles each one. A lone % (a field code) rejects the value.
    if (c == '%') {
      if (i + 1 == text->size() || (*text)[i + 1] != '%') return std::nullopt;
      current += '%';
      in_argument = true;
      ++i;
      continue;
    }
    if (in_quotes) {
      if (c == '"') {
        in_quotes = false;
      } else if (c == '\\') {
        if (++i == text->size()) return std::nullopt;
        const char next = (*text)[i];
        // Within quotes, only the four characters that quote_exec_argument escapes may follow a
        // backslash.
        if (next != '"' && next != '`' && next != '$' && next != '\\') return std::nullopt;
        current += next;
      } else {
        current += c;
      }
      continue;
    }
    // Only a blank splits arguments; a tab or line end outside quotes stays part of the argument.
    if (c == ' ') {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
    } else if (c == '"') {
      in_quotes = true;
      in_argument = true;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (in_quotes) return std::nullopt;
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

std::string autostart_entry_text(std::string_view name, const std::vector<std::string>& command) {
  std::string text = "[Desktop Entry]\nType=Application\nName=";
  text += name;
  text += "\nExec=";
  text += exec_value(command);
  text += "\nX-GNOME-Autostart-enabled=true\n";
  return text;
}

// Skips comments, blank lines, lines without = and every group except [Desktop Entry]. A later
// Exec or Hidden line replaces an earlier one, while the enabled key changes only for the exact
// values true and false.
AutostartEntry parse_autostart_entry(std::string_view text) {
  AutostartEntry entry;
  bool in_group = false;
  bool hidden = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // When there is no final line end, the rest of the text is the last line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      in_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_group) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "Exec") {
      // An invalid Exec leaves an empty command instead of failing the whole entry.
      entry.command = parse_exec_value(value).value_or(std::vector<std::string>{});
    } else if (key == "X-GNOME-Autostart-enabled") {
      if (value == "false") entry.enabled = false;
      if (value == "true") entry.enabled = true;
    } else if (key == "Hidden") {
      hidden = value == "true";
    }
  }
  // Hidden wins over the enabled key wherever they stand.
  if (hidden) entry.enabled = false;
  return entry;
}

std::optional<AutostartEntry> read_autostart_entry(const std::string& folder,
                                                   std::string_view name) {
  const std::string path = folder + "/" + std::string(name) + ".desktop";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal; only a failed read (badbit) gives none.
  if (in.bad()) return std::nullopt;
  return parse_autostart_entry(text);
}

std::string write_autostart_entry(const std::string& folder, std::string_view name,
                                  const std::vector<std::string>& command) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  const std::string path = folder + "/" + std::string(name) + ".desktop";
  const std::string part = folder + "/" + std::string(name) + ".part";
  // O_TRUNC discards a .part left by an earlier failed write, and O_NOFOLLOW refuses a link in its
  // place.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return error_text(errno);
  // The fsync comes before the rename so the new content is on disk before it takes the target's
  // name.
  const bool written = write_all(fd, autostart_entry_text(name, command)) && ::fsync(fd) == 0;
  // errno is saved at once because close may change it; it is used only when writing or syncing
  // failed.
  const int write_error = errno;
  ::close(fd);
  if (!written || ::rename(part.c_str(), path.c_str()) != 0) {
    // The error is taken before unlink can touch errno: rename's errno when the write succeeded,
    // otherwise the errno saved earlier.
    const int error = written ? errno : write_error;
    ::unlink(part.c_str());
    return error_text(error);
  }
  return {};
}

std::string remove_autostart_entry(const std::string& folder, std::string_view name) {
  const std::string path = folder + "/" + std::string(name) + ".desktop";
  // A missing file (ENOENT) counts as success, so removing an entry twice is harmless.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return error_text(errno);
  return {};
}

}  // namespace th::platform
