#include "core/game_data/cache_files/cache_files.h"

#include <system_error>

namespace th {

bool is_plain_champion_id(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return false;
  }
  return true;
}

std::set<std::string> list_file_names(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code status_ec;
    // A link is reported as a link, never as what it points to. The entry's own type comes
    // with the listing on most file systems, so this asks the system nothing per file.
    if (it->is_symlink(status_ec) || status_ec) continue;
    if (!it->is_regular_file(status_ec) || status_ec) continue;
    names.insert(it->path().filename().native());
  }
  return names;
}

}  // namespace th
