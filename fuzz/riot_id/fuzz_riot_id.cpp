// Arbitrary text through the Riot ID split of the friend form (typed by the user).
//
// What it asserts, and why each must hold:
// - A split gives a name and a tag, both non-empty, and a name without '#': a Riot ID is
//   "name#tag", trimmed of white space and split at its first '#'.
// - The parts joined again are the trimmed text, and they split into themselves: the form shows
//   and looks up what was typed, nothing else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/follow/riot_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parts = th::split_riot_id(text);
  if (!parts) return 0;
  if (parts->game_name.empty() || parts->tag_line.empty()) __builtin_trap();
  if (parts->game_name.find('#') != std::string::npos) __builtin_trap();
  // Joined again, the parts are the trimmed text, and they split into themselves.
  const std::string joined = th::riot_id_text(parts->game_name, parts->tag_line);
  if (joined != th::unicode::trim(text)) __builtin_trap();
  if (th::split_riot_id(joined) != parts) __builtin_trap();
  return 0;
}
