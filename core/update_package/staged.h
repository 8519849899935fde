#pragma once
// The updates folder: the search for the newest staged package of a channel, the attempt marker
// of a staged package, and the sweeps that tidy the folder.
//
// Entries are removed without following links: a folder is removed with everything in it, any
// other entry (a file, a symbolic link, whatever it points to) is removed itself. None of these
// operations reports an error; an entry that cannot be removed stays for the next sweep.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/update_package/version.h"

namespace th {

// A staged package: its version text (the folder name after "{channel}-") and the full path of
// its folder.
struct StagedPackage {
  std::string version;
  std::filesystem::path folder;

  bool operator==(const StagedPackage&) const = default;
};

// The newest entry "{channel}-{version}" of the updates folder whose version qualifies for the
// channel and is newer than `running_version`; none when there is none, when the running version
// text is no version, or when the folder cannot be listed. The kind of the entry is not looked at.
std::optional<StagedPackage> find_staged_package(const std::filesystem::path& updates_folder,
                                                 std::string_view channel,
                                                 std::string_view running_version);

// Removes every entry of the updates folder.
void clear_updates_folder(const std::filesystem::path& updates_folder);

// Removes every entry whose name is neither `package_folder_name` nor `marker_name`.
void keep_staged_entry(const std::filesystem::path& updates_folder,
                       std::string_view package_folder_name, std::string_view marker_name);

// Removes the one entry named exactly `name`, if there is one.
void remove_staged_entry(const std::filesystem::path& updates_folder, std::string_view name);

// Removes every entry whose name does not start with "{channel}-" (the other channel's packages
// and markers, a left-over "partial" folder, stray files).
void remove_foreign_entries(const std::filesystem::path& updates_folder, std::string_view channel);

// Removes one entry by the rule above: a folder that is not a link with its content, anything
// else itself. Failures are ignored.
void remove_update_entry(const std::filesystem::path& entry);

// How far a hand-off of a staged package to the updater got, as its marker file records it.
// The program's one reader of marker files is the start-up apply step's (app/release).
enum class AttemptState {
  None,      // no marker: never handed to the updater
  Starting,  // empty marker: verified, the updater is being started
  Launched,  // a decimal process id: the updater was started with it
  Reported,  // "reported": the failure was shown; start-up never tries this package again
};

struct AttemptMarker {
  AttemptState state = AttemptState::None;
  uint32_t process_id = 0;  // Launched

  static AttemptMarker none() { return {AttemptState::None, 0}; }
  static AttemptMarker starting() { return {AttemptState::Starting, 0}; }
  static AttemptMarker launched(uint32_t pid) { return {AttemptState::Launched, pid}; }
  static AttemptMarker reported() { return {AttemptState::Reported, 0}; }

  bool operator==(const AttemptMarker&) const = default;
};

inline constexpr std::string_view kReportedMarker = "reported";

// Writes the marker at `marker_path` (see `attempt_marker_path`) atomically: "" for Starting,
// the decimal process id for Launched, "reported" for Reported; None removes the marker.
// Failure: the Storage error with the system's text.
CoreResult<void> write_attempt_marker(const std::filesystem::path& marker_path,
                                      const AttemptMarker& marker);

}  // namespace th
