#pragma once
// The season table: the calendar of Arena seasons read from `seasons.toml` in the data folder.
// A season starts at 00:00 UTC on its start date and lasts until the next entry starts; the last
// entry never ends. The table is kept sorted by start date (stable, so entries of one date keep
// their file order) and never changes once the store is shared.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/util/result.h"

namespace th {

struct CalendarDate {
  int32_t year = 1970;
  uint8_t month = 1;  // 1 to 12
  uint8_t day = 1;    // 1 to 31

  bool operator==(const CalendarDate&) const = default;
  auto operator<=>(const CalendarDate&) const = default;  // year, then month, then day
};

struct Season {
  std::string name;
  CalendarDate start;
  std::optional<std::string> official_track;  // the client's progression track of the season

  bool operator==(const Season&) const = default;
};

// The largest signed 64-bit instant: the end of the last season's window.
inline constexpr int64_t kEndOfTime = INT64_MAX;

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar (negative before 1970).
int64_t days_from_civil(const CalendarDate& date);

// Milliseconds since 1970 UTC of 00:00 UTC on the date; saturates at the limits of int64.
int64_t start_ms(const CalendarDate& date);
inline int64_t start_ms(const Season& season) {
  return start_ms(season.start);
}

// The exact text written to a missing `seasons.toml` (607 bytes, 18 lines).
extern const std::string_view kShippedSeasonsText;

// Reads a season table from the text of a `seasons.toml`, sorted by start; the error is the
// reader's message text.
Result<std::vector<Season>, std::string> parse_seasons(std::string_view text);

// The table of the shipped text. The shipped text always parses; a failure is a defect of the
// program and ends it with "the shipped Season table is valid".
std::vector<Season> shipped_seasons();

// Sorts by start date, stable.
void sort_seasons_by_start(std::vector<Season>& seasons);

// Reads `seasons.toml` at `path`, first writing the shipped text there (and creating its folder)
// when the file does not exist. Failures are `InvalidConfig` with "{path} : {detail}".
CoreResult<std::vector<Season>> load_seasons_file(const std::filesystem::path& path);

// A copy of the season in force at `instant_ms`: the last entry of the sorted table whose start
// is not after it; none before the first start or with an empty table.
std::optional<Season> season_at(const std::vector<Season>& table, int64_t instant_ms);

// The window [start, end) of the first entry named `name` (exact byte comparison): its start and
// the start of the entry after it, or kEndOfTime for the last entry.
std::optional<std::pair<int64_t, int64_t>> season_range(const std::vector<Season>& table,
                                                        std::string_view name);

}  // namespace th
