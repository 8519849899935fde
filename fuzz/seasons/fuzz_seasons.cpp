// Arbitrary text through the season table reader (seasons.toml is the user's to edit).
//
// What it asserts, and why each must hold:
// - A refusal says why (a non-empty message): the program shows it to the user.
// - A table read is sorted by start date: the lookups search it in that order.
// - Every season's start instant finds that season, and each season's name finds a range whose
//   start is not after its end: statistics are filtered by these ranges.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/seasons/seasons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto seasons = th::parse_seasons(text);
  if (!seasons) {
    if (seasons.error().empty()) std::abort();
    return 0;
  }
  const auto& table = *seasons;
  for (size_t i = 1; i < table.size(); ++i) {
    if (table[i].start < table[i - 1].start) std::abort();
  }
  for (const th::Season& season : table) {
    const int64_t start = th::start_ms(season);
    const auto at = th::season_at(table, start);
    if (!at || th::start_ms(*at) != start) std::abort();
    const auto range = th::season_range(table, season.name);
    if (!range || range->first > range->second) std::abort();
  }
  return 0;
}
