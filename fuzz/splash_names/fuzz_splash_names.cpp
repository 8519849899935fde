// Arbitrary file names through the splash listing grammar ("{key}.{x}.{y}.jpg"; the names are
// read back from the splash cache folder, where any file may lie).
//
// What it asserts, and why each must hold:
// - A name read gives a focal point within the picture (0 to 100 in each direction) and a key
//   without '.', and is that key, a '.', and ".jpg" at its end: the cache writes only such names.
// - The name the cache would write for what was read reads back as the same entry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/splash/splash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const auto parsed = th::parse_splash_file_name(name);
  if (!parsed) return 0;
  if (parsed->x > 100 || parsed->y > 100) __builtin_trap();
  if (parsed->key.find('.') != std::string::npos) __builtin_trap();
  if (!name.starts_with(parsed->key + ".") || !name.ends_with(".jpg")) __builtin_trap();
  // A name written by the cache reads back as what was written.
  const std::string written =
      parsed->key + "." + std::to_string(parsed->x) + "." + std::to_string(parsed->y) + ".jpg";
  const auto again = th::parse_splash_file_name(written);
  if (!again || !(*again == *parsed)) __builtin_trap();
  return 0;
}
