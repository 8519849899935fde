// Arbitrary text through both description renderers (item and augment texts come from the data
// services).
//
// What it asserts, and why it must hold:
// - No crash, no sanitizer report on any text and with values of every size (none, small, huge):
//   a text the renderer cannot make sense of is shown as it renders, never fails the page.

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
