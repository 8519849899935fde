#pragma once
// File helpers shared by every cache of the data folder (portraits, cards, splash art, the
// game-data catalog and its icons). Writes go through `write_file_atomically` (a "part" file
// beside the target, then a rename), champion keys are checked before they become file names,
// and readers list a folder once instead of testing each file.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "core/util/atomic_file.h"  // write_file_atomically, temporary_path_of

namespace th {

// True for a non-empty text made only of ASCII letters and digits, so it can be part of a file
// name without a separator, a dot or a space.
bool is_plain_champion_id(std::string_view key);

// The names of the regular files of a folder, byte for byte as the file system gives them.
// Directories, symbolic links and entries that cannot be read are left out; a folder that cannot
// be read (a missing one included) gives an empty set.
std::set<std::string> list_file_names(const std::filesystem::path& folder);

}  // namespace th
