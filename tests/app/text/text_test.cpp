#include "app/text/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace th {
namespace {

// Sets the process time zone for one test and puts the previous one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// Central European and US Eastern rules as POSIX strings, so no zone database is needed and the
// same rules hold for every year.
constexpr const char* kParis = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

struct DateCase {
  int64_t ms;
  const char* paris;
  const char* new_york;
};

TEST(LocalDateTime, TextsUnderTwoZonesWithTheUtcFallbackOutsideTheConvertibleRange) {
  const DateCase cases[] = {
      // 2025-03-05 09:07 UTC, winter time on both sides.
      {1741165620000, "5 mars 2025 \u00B7 10:07", "5 mars 2025 \u00B7 4:07"},
      // 2025-07-14 22:05 UTC, summer time: the local day differs in Paris.
      {1752530700000, "15 juil. 2025 \u00B7 0:05", "14 juil. 2025 \u00B7 18:05"},
      // One millisecond before 1970 floors to the previous second.
      {-1, "1 janv. 1970 \u00B7 0:59", "31 déc. 1969 \u00B7 18:59"},
      // 1601-01-01 00:00 UTC, the first instant converted to local time.
      {-11644473600000, "1 janv. 1601 \u00B7 1:00", "31 déc. 1600 \u00B7 19:00"},
      // One millisecond earlier: the UTC date and time, whatever the zone.
      {-11644473600001, "31 déc. 1600 \u00B7 23:59", "31 déc. 1600 \u00B7 23:59"},
      // The last instant whose count of 100 ns units since 1601 fits 64 bits: still local.
      {910692730085477, "14 sept. 30828 \u00B7 4:48", "13 sept. 30828 \u00B7 22:48"},
      // The next one overflows: UTC.
      {910692730085478, "14 sept. 30828 \u00B7 2:48", "14 sept. 30828 \u00B7 2:48"},
      {INT64_MIN, "16 mai -292275055 \u00B7 16:47", "16 mai -292275055 \u00B7 16:47"},
      {INT64_MAX, "17 août 292278994 \u00B7 7:12", "17 août 292278994 \u00B7 7:12"},
  };
  for (const char* zone : {kParis, kNewYork}) {
    ScopedTimeZone tz(zone);
    for (const DateCase& c : cases) {
      const std::string expected = zone == kParis ? c.paris : c.new_york;
      EXPECT_EQ(format_local_date_time(to_local_date_time(c.ms)), expected)
          << "ms " << c.ms << " in " << zone;
    }
  }
}

TEST(LocalDateTime, FieldsOfALocalInstant) {
  ScopedTimeZone tz(kNewYork);
  EXPECT_EQ(to_local_date_time(1752530700000), (LocalDateTime{2025, 7, 14, 18, 5}));
  EXPECT_EQ(to_local_date_time(-11644473600001), (LocalDateTime{1600, 12, 31, 23, 59}));
}

TEST(LocalDateTime, FormatPadsOnlyTheMinuteAndLeavesUnknownMonthsEmpty) {
  const struct {
    LocalDateTime time;
    const char* text;
  } cases[] = {
      {{2025, 3, 5, 9, 7}, "5 mars 2025 \u00B7 9:07"},
      {{2025, 12, 31, 5, 5}, "31 déc. 2025 \u00B7 5:05"},
      {{2024, 2, 29, 23, 59}, "29 févr. 2024 \u00B7 23:59"},
      {{2024, 8, 1, 0, 0}, "1 août 2024 \u00B7 0:00"},
      {{2025, 0, 5, 9, 7}, "5  2025 \u00B7 9:07"},
      {{2025, 13, 5, 9, 7}, "5  2025 \u00B7 9:07"},
      {{-44, 3, 15, 12, 30}, "15 mars -44 \u00B7 12:30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_local_date_time(c.time), c.text);
  }
}

TEST(FormatCount, GroupsOfThreeWithNarrowNoBreakSpaces) {
  const struct {
    uint64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1\u202F000"},
      {123456, "123\u202F456"},
      {1234567, "1\u202F234\u202F567"},
      {UINT64_MAX, "18\u202F446\u202F744\u202F073\u202F709\u202F551\u202F615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_count(c.n), c.text) << c.n;
  }
  // Three bytes per separator: E2 80 AF.
  EXPECT_EQ(format_count(1000), std::string("1\xE2\x80\xAF"
                                            "000"));
}

TEST(FormatDecimal, FixedDecimalsWithACommaAndExactTiesToEven) {
  const struct {
    double value;
    size_t decimals;
    const char* text;
  } cases[] = {
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {0.125, 2, "0,12"},
      {0.375, 2, "0,38"},
      {-1.0, 1, "-1,0"},
      {2.5, 2, "2,50"},
      {1234567.891, 1, "1234567,9"},
      {0.1, 20, "0,10000000000000000555"},
      {1e21, 0, "1000000000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_decimal(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
  // Long expansions keep every digit: 2^-1074 has 1074 decimals, the last a 5.
  const std::string tiny = format_decimal(4.9406564584124654e-324, 1074);
  EXPECT_EQ(tiny.size(), 1076u);
  EXPECT_EQ(tiny.substr(0, 7), "0,00000");
  EXPECT_EQ(tiny.back(), '5');
  EXPECT_EQ(format_decimal(1.0, 65535), "1," + std::string(65535, '0'));
}

// The window's framework sets the process locale from the environment; the decimal comma must
// not follow it. The locale is compiled for the test (its decimal mark is U+066B), so the test
// needs the system's locale sources and is skipped without them.
TEST(FormatDecimal, TheProcessLocaleDoesNotChangeTheMark) {
  char folder_template[] = "/tmp/th-locale-XXXXXX";
  const char* folder = mkdtemp(folder_template);
  ASSERT_NE(folder, nullptr);
  const std::string compile =
      std::string("localedef -c -i ps_AF -f UTF-8 '") + folder + "/ps_AF.UTF-8' >/dev/null 2>&1";
  (void)std::system(compile.c_str());
  setenv("LOCPATH", folder, 1);
  const bool installed = std::setlocale(LC_ALL, "ps_AF.UTF-8") != nullptr;
  const std::string mark = installed ? std::localeconv()->decimal_point : "";
  std::vector<std::string> texts;
  if (installed) {
    for (const double value : {3.25, -0.5, 1234567.891}) texts.push_back(format_decimal(value, 2));
  }
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  if (!installed) GTEST_SKIP() << "no locale with another decimal mark could be compiled";

  ASSERT_EQ(mark, "\xD9\xAB");  // U+066B, the locale really has another mark
  EXPECT_EQ(texts, (std::vector<std::string>{"3,25", "-0,50", "1234567,89"}));
}

TEST(FormatDecimalDeathTest, MoreThan65535DecimalsEndsTheProgram) {
  EXPECT_DEATH(format_decimal(1.0, 65536), "Formatting argument out of range");
}

TEST(ProgressTexts, ImportAndStoredMatchCounts) {
  EXPECT_EQ(import_progress_text("Ahri", {true, 3, 120}), "Import de Ahri : 3 / 120 Parties");
  EXPECT_EQ(import_progress_text("Ahri", {true, 1500, 2000}),
            "Import de Ahri : 1500 / 2000 Parties");
  EXPECT_EQ(import_progress_text("Ahri", {true, 0, 0}), "Import de Ahri\u2026");
  EXPECT_EQ(import_progress_text("Ahri", {false, 3, 120}), "Import de Ahri\u2026");

  EXPECT_EQ(match_count_text(0), "Aucune Partie enregistrée");
  EXPECT_EQ(match_count_text(1), "1 Partie enregistrée");
  EXPECT_EQ(match_count_text(2), "2 Parties enregistrées");
  EXPECT_EQ(match_count_text(12345), "12345 Parties enregistrées");
}

TEST(ProgressTexts, SyncStatusLineInItsOrderOfPrecedence) {
  const struct {
    bool syncing;
    ImportCounts progress;
    bool failed;
    std::optional<uint64_t> count;
    const char* text;
  } cases[] = {
      {true, {true, 4, 10}, true, 7, "Import en cours : 4 / 10 Parties"},
      {true, {true, 0, 0}, false, 7, "Synchronisation en cours\u2026"},
      {true, {false, 4, 10}, false, std::nullopt, "Synchronisation en cours\u2026"},
      {false, {true, 4, 10}, true, 7, "Mise à jour impossible : erreur interne."},
      {false, {true, 4, 10}, false, 0, "Aucune Partie enregistrée"},
      {false, {}, false, 1, "1 Partie enregistrée"},
      {false, {}, false, 1234, "1234 Parties enregistrées"},
      {false, {true, 4, 10}, false, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sync_status_line(c.syncing, c.progress, c.failed, c.count), c.text);
  }
}

}  // namespace
}  // namespace th
