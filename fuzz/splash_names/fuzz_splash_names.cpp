// Feeds arbitrary file names to the splash listing grammar ("{key}.{x}.{y}.jpg").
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
