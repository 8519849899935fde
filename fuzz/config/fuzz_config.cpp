// Feeds arbitrary text to the settings reader (config.toml is user-editable). Whatever it accepts
// must be written to a text that reads back to the same record and writes the same text again.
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
