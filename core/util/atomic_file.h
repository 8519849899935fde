#pragma once
// Atomic file replacement: the bytes are written to a temporary file beside the target (the
// target's last extension replaced by "part": catalog.json -> catalog.part), flushed to disk and
// renamed over the target, so a reader sees the old file, no file or the whole new one.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace th {

// The temporary path of a target: its extension replaced by "part".
std::filesystem::path temporary_path_of(const std::filesystem::path& target);

// Writes `bytes` at `target` atomically. On failure the temporary file is removed and the error
// text says what failed; the target is left as it was.
Result<void, std::string> write_file_atomically_checked(const std::filesystem::path& target,
                                                        std::string_view bytes);

// Same, for callers that only need to know whether the bytes are in place.
bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; none when it cannot be opened or read.
Result<std::string, std::string> read_file(const std::filesystem::path& path);

}  // namespace th
