// Feeds arbitrary text to both description renderers (the texts come from the data services).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/game_data/description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const th::AugmentValues values = {
      {"DamageAmp", {0.1, 0.15}}, {"Omnivamp", {0.08}}, {"Empty", {}}, {"Big", {1e300}}};
  (void)th::render_item_description(text);
  (void)th::render_augment_description(text, values);
  return 0;
}
