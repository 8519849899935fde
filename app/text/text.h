#pragma once
// The French texts every page shares: grouped counts, decimal commas, the local date and time of
// a match, the import progress and stored-match lines, and the status line under the notices.
// Pure functions: no state, and no failure on valid input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace th {

// A calendar date and clock time in the user's local time zone.
struct LocalDateTime {
  int32_t year = 1970;
  uint8_t month = 1;  // 1 to 12
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;

  bool operator==(const LocalDateTime&) const = default;
};

// How far an import is: whether the counts are known, matches done and the total.
struct ImportCounts {
  bool known = false;
  uint64_t done = 0;
  uint64_t total = 0;

  bool operator==(const ImportCounts&) const = default;
};

// The local date and time of an instant (milliseconds since 1970 UTC) in the current time zone.
// Instants the local conversion cannot take (before 1601, after about the year 30828, or a
// failed conversion) give their UTC date and time instead.
LocalDateTime to_local_date_time(int64_t ms);

// "5 mars 2025 · 9:07": day, month abbreviation (empty for a month outside 1 to 12), year, then
// hour and two-digit minute.
std::string format_local_date_time(const LocalDateTime& time);

// "Import de {} : {} / {} Parties" while the counts are known with a total other than 0, else
// "Import de {}…".
std::string import_progress_text(std::string_view name, const ImportCounts& progress);

// "Aucune Partie enregistrée", "1 Partie enregistrée" or "{} Parties enregistrées".
std::string match_count_text(uint64_t count);

// The value with exactly `decimals` digits after a decimal comma, correctly rounded (exact ties
// to even). More than 65535 decimals is a programming error that ends the program.
std::string format_decimal(double value, size_t decimals);

// The status line under the page notices.
std::string sync_status_line(bool syncing, const ImportCounts& progress, bool failed,
                             std::optional<uint64_t> stored_matches);

// Decimal digits in groups of three separated by U+202F (narrow no-break space).
std::string format_count(uint64_t count);

}  // namespace th
