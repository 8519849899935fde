// Arbitrary text through the settings reader (config.toml is the user's to edit).
//
// What it asserts, and why each must hold:
// - Whatever it accepts writes to a text, that text reads back, and the record read back writes
//   the same text again: the program rewrites the file whenever a setting changes, and must never
//   write one it cannot read, nor one that drifts from write to write.
// - The record read back equals the one first read (apart from the API key, which is never
//   written, and records holding a NaN, compared through their texts since NaN equals nothing):
//   writing the file keeps every setting the user had.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto config = th::parse_config_toml(text);
  if (!config) return 0;
  const auto written = th::config_toml_text(*config);
  if (!written) std::abort();
  auto again = th::parse_config_toml(*written);
  if (!again) std::abort();
  const auto rewritten = th::config_toml_text(*again);
  if (!rewritten || *rewritten != *written) std::abort();
  // The key is never written; NaN never equals itself, so records holding one are compared
  // through their texts only.
  config->riot_api_key.clear();
  if (written->find("nan") == std::string::npos && !(*again == *config)) std::abort();
  return 0;
}
