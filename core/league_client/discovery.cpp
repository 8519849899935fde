/*
 * Locates the running League client and its credentials. discover_install_dir reads the install
 * folder from the product settings under PROGRAMDATA and maps drive paths into a Wine prefix.
 * read_lockfile reads and splits that folder's lockfile into port and password. basic_auth_header
 * turns the password into the header used for requests.
 */
#include "core/league_client/discovery.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/util/atomic_file.h"
#include "core/util/unicode.h"

namespace th {

namespace {

// Every leading and trailing quote is removed, so the text ""x"" gives x.
std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

// A decimal u16 with at most one leading '+': digits only, no other sign, no blanks.
std::optional<uint16_t> parse_port(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    // The check after each digit keeps value at most 655359 before the next multiply, so a
    // uint32_t never overflows: "65535" passes, while "65536" and "+" alone give none.
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

std::string wine_path_of(const std::filesystem::path& program_data, std::string_view path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // Only a letter followed by ':' counts as a drive; a path such as "/opt/x" is returned as given.
  if (!drive) return std::string(path);
  // PROGRAMDATA of a Wine prefix is "{prefix}/drive_c/ProgramData"; its drives are the links
  // "{prefix}/dosdevices/{letter}:".
  const std::filesystem::path prefix = program_data.lexically_normal().parent_path().parent_path();
  // OR-ing 0x20 lowercases an ASCII letter: 'C' gives 'c', matching the link name "c:".
  const char letter = static_cast<char>(path[0] | 0x20);
  const std::filesystem::path device = prefix / "dosdevices" / std::string{letter, ':'};
  std::error_code ec;
  // A missing drive link, an error from is_directory or an empty prefix leaves the path unchanged.
  if (prefix.empty() || !std::filesystem::is_directory(device, ec)) return std::string(path);
  std::string rest(path.substr(2));
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return rest.empty() ? device.string() : (device / rest).string();
}

std::optional<std::string> read_install_path(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    line = unicode::trim(line);  // also drops the carriage return of a CRLF line
    if (!line.starts_with(kInstallPathKey)) continue;
    const std::string_view value = strip_quotes(unicode::trim(line.substr(kInstallPathKey.size())));
    // The first line that starts with the key decides the result: an empty value there gives none,
    // and later lines are not read.
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

std::string discover_install_dir() {
  if (const char* program_data = std::getenv(std::string(kProgramDataVariable).c_str())) {
    const auto settings = read_file(std::filesystem::path(program_data) / kProductSettingsPath);
    if (settings.ok()) {
      // The product settings may be missing or unreadable; the default folder is then used, mapped
      // through Wine as well.
      if (auto found = read_install_path(*settings)) return wine_path_of(program_data, *found);
    }
    return wine_path_of(program_data, kDefaultInstallDir);
  }
  return std::string(kDefaultInstallDir);
}

std::optional<Lockfile> parse_lockfile(std::string_view text) {
  text = unicode::trim(text);
  std::vector<std::string_view> fields;
  while (true) {
    const size_t colon = text.find(':');
    // Splits on every colon. "LeagueClient:12:54321:abc:https" gives five fields, port 54321 and
    // password "abc"; a password containing ':' gives more fields and is rejected. The first two
    // fields are not checked.
    fields.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (fields.size() != 5) return std::nullopt;
  const auto port = parse_port(fields[2]);
  if (!port || fields[3].empty() || fields[4] != "https") return std::nullopt;
  return Lockfile{*port, std::string(fields[3])};
}

ClientResult<Lockfile> read_lockfile(const std::filesystem::path& install_dir) {
  const std::filesystem::path path = install_dir / kLockfileName;
  // Read with the system calls themselves: a missing file must be told apart from every other
  // failure, whose system text is shown.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return err(ClientError::no_client());
    return err(ClientError::message(std::generic_category().message(errno)));
  }
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may overwrite it.
      const int failure = errno;
      ::close(fd);
      return err(ClientError::message(std::generic_category().message(failure)));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  auto lockfile = parse_lockfile(text);
  if (!lockfile) return err(ClientError::message(std::string(kUnreadableLockfileText)));
  return *std::move(lockfile);
}

std::string basic_auth_header(std::string_view password) {
  const std::string credentials = "riot:" + std::string(password);
  // Room for padded Base64 plus the NUL that EVP_EncodeBlock writes. "riot:abc" (8 bytes) needs 4
  // × 3 = 12 characters plus 1, and the returned 12 sets the final size.
  std::string encoded(4 * ((credentials.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                reinterpret_cast<const unsigned char*>(credentials.data()),
                                static_cast<int>(credentials.size()));
  encoded.resize(static_cast<size_t>(n));
  return "Basic " + encoded;
}

}  // namespace th
