/*
 * Fills the Windows-style folder variables from XDG and Wine settings. fill_known_folders reads
 * the real environment through an EnvLookup and looks up the calling user's passwd entry.
 * missing_known_folders decides the values without touching the environment, and
 * fill_known_folders then sets each returned name. The helpers treat an empty variable as unset;
 * for the XDG variables, a relative path also counts as unset.
 */
#include "platform/known_folders/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace th {

namespace {

namespace fs = std::filesystem;

// Turns a set-but-empty variable into none, so HOME="" falls back exactly like an unset HOME.
std::optional<std::string> non_empty(const EnvLookup& env, const std::string& name) {
  auto value = env(name);
  if (value && value->empty()) value.reset();
  return value;
}

std::optional<std::string> absolute(const EnvLookup& env, const std::string& name) {
  auto value = non_empty(env, name);
  if (value && !fs::path(*value).is_absolute()) value.reset();
  return value;
}

// Passes on a missing base: without a home folder the derived path is none, and add skips that
// name.
std::optional<std::string> under(const std::optional<std::string>& base, const fs::path& rest) {
  if (!base) return std::nullopt;
  return (fs::path(*base) / rest).string();
}

std::optional<std::string> account_home_folder() {
  // sysconf returns -1 when the system sets no fixed limit, and 16384 bytes is then used as the
  // buffer size.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::string buffer(static_cast<size_t>(size), '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0')
    return std::nullopt;
  return std::string(found->pw_dir);
}

}  // namespace

std::vector<KnownFolderValue> missing_known_folders(
    const EnvLookup& env, const std::optional<std::string>& account_home) {
  std::optional<std::string> home = non_empty(env, "HOME");
  // The account home is used only when HOME is unset or empty; an empty account home counts as
  // none.
  if (!home && account_home && !account_home->empty()) home = account_home;

  std::vector<KnownFolderValue> values;
  auto add = [&](const char* name, std::optional<std::string> value) {
    // A name that already holds a non-empty value is kept as it is, and a name without a derivable
    // value is not added.
    if (non_empty(env, name) || !value) return;
    values.push_back({name, std::move(*value)});
  };
  auto data_home = absolute(env, "XDG_DATA_HOME");
  add("APPDATA", data_home ? data_home : under(home, ".local/share"));
  auto state_home = absolute(env, "XDG_STATE_HOME");
  add("LOCALAPPDATA", state_home ? state_home : under(home, ".local/state"));
  auto wine_prefix = non_empty(env, "WINEPREFIX");
  // Example: WINEPREFIX=/p gives /p/drive_c/ProgramData. With it unset and HOME=/h, the result is
  // /h/.wine/drive_c/ProgramData. WINEPREFIX is not checked for being absolute.
  add("PROGRAMDATA",
      under(wine_prefix ? wine_prefix : under(home, ".wine"), "drive_c/ProgramData"));
  return values;
}

void fill_known_folders() {
  const EnvLookup env = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  for (const auto& [name, value] : missing_known_folders(env, account_home_folder()))
    ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace th
