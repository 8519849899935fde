#include "core/update_package/staged.h"

#include "core/util/unicode.h"

#include <system_error>
#include <vector>

#include "core/update_package/version.h"
#include "core/util/atomic_file.h"

namespace th {

namespace fs = std::filesystem;

namespace {

// The names of the folder's entries, or none when it cannot be listed. Entries that cannot be
// read are skipped. The names are taken before anything is removed, so removals never disturb
// the listing.
std::optional<std::vector<std::string>> list_entry_names(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  return names;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

template <class Remove>
void sweep(const fs::path& folder, Remove should_remove) {
  auto names = list_entry_names(folder);
  if (!names) return;
  for (const auto& name : *names) {
    if (should_remove(name)) remove_update_entry(folder / name);
  }
}

}  // namespace

void remove_update_entry(const fs::path& entry) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(entry, ec);
  if (ec) return;
  // symlink_status never follows a link, so a link to a folder is a symlink here and is removed
  // as a link; remove_all does not follow the links it meets inside a folder either.
  if (status.type() == fs::file_type::directory) {
    fs::remove_all(entry, ec);
  } else {
    fs::remove(entry, ec);
  }
}

std::optional<StagedPackage> find_staged_package(const fs::path& updates_folder,
                                                 std::string_view channel,
                                                 std::string_view running_version) {
  const auto running = parse_package_version(running_version);
  if (!running) return std::nullopt;
  const std::string prefix = std::string(channel) + "-";
  auto names = list_entry_names(updates_folder);
  if (!names) return std::nullopt;

  std::optional<StagedPackage> best;
  PackageVersion best_version;
  for (const auto& name : *names) {
    if (!unicode::is_valid_utf8(name) || !starts_with(name, prefix)) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const auto version = parse_package_version(rest);
    if (!version || !(*version > *running) || !version_qualifies_for(*version, channel)) continue;
    // Among equal versions the entry listed later wins.
    if (!best || *version >= best_version) {
      best = StagedPackage{std::string(rest), updates_folder / name};
      best_version = *version;
    }
  }
  return best;
}

void clear_updates_folder(const fs::path& updates_folder) {
  sweep(updates_folder, [](const std::string&) { return true; });
}

void keep_staged_entry(const fs::path& updates_folder, std::string_view package_folder_name,
                       std::string_view marker_name) {
  sweep(updates_folder, [&](const std::string& name) {
    return name != package_folder_name && name != marker_name;
  });
}

void remove_staged_entry(const fs::path& updates_folder, std::string_view name) {
  sweep(updates_folder, [&](const std::string& entry) { return entry == name; });
}

void remove_foreign_entries(const fs::path& updates_folder, std::string_view channel) {
  const std::string prefix = std::string(channel) + "-";
  sweep(updates_folder, [&](const std::string& name) {
    return !unicode::is_valid_utf8(name) || !starts_with(name, prefix);
  });
}

CoreResult<void> write_attempt_marker(const fs::path& marker_path, const AttemptMarker& marker) {
  std::string content;
  switch (marker.state) {
    case AttemptState::None: {
      std::error_code ec;
      fs::remove(marker_path, ec);
      if (ec) return err(CoreError::storage(ec.message()));
      return {};
    }
    case AttemptState::Starting:
      break;
    case AttemptState::Launched:
      content = std::to_string(marker.process_id);
      break;
    case AttemptState::Reported:
      content = kReportedMarker;
      break;
  }
  auto written = write_file_atomically_checked(marker_path, content);
  if (!written) return err(CoreError::storage(std::move(written).error()));
  return {};
}

}  // namespace th
