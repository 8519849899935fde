#pragma once
// How the process's allocator holds memory. glibc's defaults suit short programs: each thread that
// allocates gets an arena of its own, and once a large block has been freed the threshold for
// giving large blocks their own mapping rises to its size, so later images and buffers of that
// size come from the arenas and their pages stay resident after they are freed. A window that
// decodes images on several threads and stays open for days keeps the memory it once needed.
//
// With the settings below a block of 128 KiB or more always gets its own mapping, returned to the
// system when it is freed; the threads share two arenas; and free memory at the top of an arena
// goes back once it exceeds 128 KiB.

#include <cstddef>

namespace th {

// The size from which a block gets a mapping of its own.
inline constexpr std::size_t kOwnMappingFrom = 128 * 1024;

// Applies the settings above. Called first thing in main, before any thread exists. False when the
// allocator refused one of them (another allocator, such as a sanitizer's, stands in for glibc's).
bool tune_allocator();

}  // namespace th
