// The game number read from the end of a match id (a Riot web API value), checked against
// std::from_chars on the same text.
//
// What it asserts, and why it must hold:
// - Both agree on every input: the number is the decimal digits after the last '_', with one
//   optional '+', that fit 64 bits, and nothing else is a number. Capture links a block to Riot's
//   record through this number, so a wrong one would link the wrong game.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/statistics/loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<uint64_t> read = th::game_id_of_match_id(text);

  std::optional<uint64_t> expected;
  if (const size_t underscore = text.rfind('_'); underscore != std::string_view::npos) {
    std::string_view tail = text.substr(underscore + 1);
    if (!tail.empty() && tail.front() == '+') tail.remove_prefix(1);
    // from_chars accepts no sign, so a leading "-" or a second "+" fails as it must.
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), value);
    if (!tail.empty() && ec == std::errc() && end == tail.data() + tail.size()) expected = value;
  }
  if (read != expected) std::abort();
  return 0;
}
