// Arbitrary text through the readers of the League client's query replies: summoner, gameflow
// session, progression configuration and progression instance data (HTTP replies of a peer the
// program does not control).
//
// What it asserts, and why it must hold:
// - No crash, no sanitizer report on any reply: each reader gives its value or its refusal. Their
//   results are the unit tests' to check; here any text at all must be taken safely.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/league_client/league_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)th::parse_summoner(text);
  (void)th::parse_gameflow(200, text, std::string("p-1"));
  (void)th::parse_gameflow(200, text, std::nullopt);
  (void)th::find_progression_counter(text, "Arena");
  (void)th::read_progression_value(text, std::string("wins"));
  (void)th::read_progression_value(text, std::nullopt);
  return 0;
}
