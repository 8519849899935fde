#include "app/text/text.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "app/text/banner_texts.h"
#include "core/util/format.h"

namespace th {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Milliseconds from 1601-01-01 to 1970-01-01: the local conversion takes instants from 1601 on,
// counted in 100 ns units that must fit a signed 64-bit number.
constexpr int64_t kMsFrom1601 = 11644473600000;
constexpr int64_t kTicksPerMs = 10000;

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The proleptic Gregorian date of a day counted from 1970-01-01 (H. Hinnant's civil_from_days).
CalendarDate civil_from_days(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int32_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

LocalDateTime utc_date_time(int64_t ms) {
  const CalendarDate date = civil_from_days(floor_div(ms, kMsPerDay));
  int64_t in_day = ms % kMsPerDay;  // the remainder taken as non-negative
  if (in_day < 0) in_day += kMsPerDay;
  return {date.year, date.month, date.day, static_cast<uint8_t>(in_day / 3600000),
          static_cast<uint8_t>((in_day / 60000) % 60)};
}

std::optional<LocalDateTime> local_date_time(int64_t ms) {
  // The zone is read again at each call, so a change of the system's zone shows at once.
  tzset();
  const time_t seconds = static_cast<time_t>(floor_div(ms, 1000));
  std::tm tm{};
  if (localtime_r(&seconds, &tm) == nullptr) return std::nullopt;
  const int64_t year = int64_t{tm.tm_year} + 1900;
  if (year < INT32_MIN || year > INT32_MAX) return std::nullopt;
  return LocalDateTime{static_cast<int32_t>(year), static_cast<uint8_t>(tm.tm_mon + 1),
                       static_cast<uint8_t>(tm.tm_mday), static_cast<uint8_t>(tm.tm_hour),
                       static_cast<uint8_t>(tm.tm_min)};
}

}  // namespace

LocalDateTime to_local_date_time(int64_t ms) {
  int64_t since_1601 = 0;
  int64_t ticks = 0;
  if (!__builtin_add_overflow(ms, kMsFrom1601, &since_1601) && since_1601 >= 0 &&
      !__builtin_mul_overflow(since_1601, kTicksPerMs, &ticks)) {
    if (const std::optional<LocalDateTime> local = local_date_time(ms)) return *local;
  }
  return utc_date_time(ms);
}

std::string format_local_date_time(const LocalDateTime& time) {
  const std::string day_month = fill("{} {}", time.day, month_abbreviation(time.month));
  return fmt::format("{} {} \u00B7 {}:{:02}", day_month, time.year, time.hour, time.minute);
}

std::string import_progress_text(std::string_view name, const ImportCounts& progress) {
  if (progress.known && progress.total != 0) {
    return fill("Import de {} : {} / {} Parties", name, progress.done, progress.total);
  }
  return fill("Import de {}\u2026", name);
}

std::string match_count_text(uint64_t count) {
  if (count == 0) return "Aucune Partie enregistrée";
  if (count == 1) return "1 Partie enregistrée";
  return fill("{} Parties enregistrées", count);
}

std::string format_decimal(double value, size_t decimals) {
  if (decimals > 65535) {
    std::fputs("Formatting argument out of range\n", stderr);
    std::abort();
  }
  // std::to_chars writes the exact decimal expansion, correctly rounded, at any precision and
  // whatever the process locale (printf would take the locale's decimal mark, and the window's
  // framework sets the locale from the environment); fmt 9 loses digits past about 767 decimals.
  // The largest finite double has 309 digits before the point.
  std::string text(decimals + 320, '\0');
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, static_cast<int>(decimals));
  if (ec != std::errc()) return "-";  // not reached: the buffer holds every value
  text.resize(static_cast<size_t>(end - text.data()));
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

std::string sync_status_line(bool syncing, const ImportCounts& progress, bool failed,
                             std::optional<uint64_t> stored_matches) {
  if (syncing) {
    if (progress.known && progress.total != 0) {
      return fill("Import en cours : {} / {} Parties", progress.done, progress.total);
    }
    return "Synchronisation en cours\u2026";
  }
  if (failed) return "Mise à jour impossible : erreur interne.";
  if (stored_matches) return match_count_text(*stored_matches);
  return {};
}

std::string format_count(uint64_t count) {
  const std::string digits = fmt::format("{}", count);
  std::string out;
  out.reserve(digits.size() + (digits.size() / 3) * 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out.append("\u202F");
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace th
