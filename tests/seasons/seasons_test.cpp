/*
 * Checks the seasons table from end to end: the shipped TOML text and the list it parses to, and
 * the conversion of a calendar date to milliseconds at UTC midnight. It also covers parsing, with
 * its accepted forms and exact error messages, stable sorting by start, and lookup of the season
 * in force at an instant or of a named season's window. The tests share their numbers: the three
 * shipped starts measured by start_ms are the bounds that season_at and season_range are checked
 * against. File tests work inside a TempFolder that is deleted with all its contents when the test
 * ends.
 */
#include "core/seasons/seasons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/error/error.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// Keeps only the names, in table order, so order checks compare short string lists instead of
// whole seasons.
std::vector<std::string> names_of(const std::vector<Season>& seasons) {
  std::vector<std::string> names;
  for (const Season& s : seasons) names.push_back(s.name);
  return names;
}

// Builds a season with no official track, the form most parse cases expect.
Season season(std::string name, int32_t y, uint8_t m, uint8_t d) {
  return Season{std::move(name), CalendarDate{y, m, d}, std::nullopt};
}

// Reads in binary mode so the bytes compare exactly, line endings included.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates a fresh, uniquely named folder under /tmp and removes it recursively on destruction, so
// a test's files go away even when an assertion ends the test early.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array, not
    // a string literal.
    char tmpl[] = "/tmp/th-seasons-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ShippedSeasons, TextIsTheExactFileAndParses) {
  // The byte count and the newline count pin the shipped text exactly: any edit to it, even to a
  // comment line, must update both numbers.
  EXPECT_EQ(kShippedSeasonsText.size(), 607u);
  EXPECT_EQ(std::count(kShippedSeasonsText.begin(), kShippedSeasonsText.end(), '\n'), 18);
  EXPECT_EQ(kShippedSeasonsText.back(), '\n');
  EXPECT_TRUE(kShippedSeasonsText.starts_with(
      "# Vous pouvez modifier ces Saisons ou en ajouter (une entr\u00e9e [[season]] par "
      "Saison).\n"));

  // The three shipped seasons, in order of start, each with its official track.
  const std::vector<Season> expected = {
      {"Saison 2025", {2025, 3, 5}, "Cherry 2025 Champs Completed Track"},
      {"Saison 1 2026", {2026, 1, 8}, "2026 Season 1 Champs Completed Track"},
      {"Saison 2 2026", {2026, 4, 29}, "2026 Season 2 Champs Completed Track"},
  };
  EXPECT_EQ(shipped_seasons(), expected);
}

TEST(SeasonStart, MillisecondsOfMidnightUtc) {
  struct Case {
    CalendarDate date;
    int64_t ms;
  };
  // Each value is midnight UTC in milliseconds: 2025-03-05 is 20152 days after 1970-01-01, and
  // 20152 × 86400000 = 1741132800000. Earlier dates go negative, so 1969-12-31 gives −86400000,
  // and 2000-02-29 to 2000-03-01 is one day apart. The extreme years saturate at the int64 limits
  // instead of overflowing.
  const Case cases[] = {
      {{2025, 3, 5}, 1741132800000},    {{2026, 1, 8}, 1767830400000},
      {{2026, 4, 29}, 1777420800000},   {{1970, 1, 1}, 0},
      {{1969, 12, 31}, -86400000},      {{2000, 2, 29}, 951782400000},
      {{2000, 3, 1}, 951868800000},     {{1600, 1, 1}, -11676096000000},
      {{INT32_MAX, 12, 31}, INT64_MAX}, {{INT32_MIN, 1, 1}, INT64_MIN},
  };
  for (const Case& c : cases) {
    // Month and day are cast to int so they print as numbers rather than as characters.
    EXPECT_EQ(start_ms(c.date), c.ms)
        << c.date.year << "-" << int(c.date.month) << "-" << int(c.date.day);
  }
}

TEST(ParseSeasons, AcceptedTables) {
  struct Case {
    const char* text;
    std::vector<Season> expected;
  };
  // Keys other than season, and fields other than name, start and official_track, are ignored; an
  // empty name is accepted, and two identical entries are both kept.
  const Case cases[] = {
      {"season = []\n", {}},
      {"title = 'x'\n[[season]]\nname = ''\nstart = 2024-01-01\nextra = 3\n",
       {season("", 2024, 1, 1)}},
      // Out of order: sorted; equal dates keep their file order.
      {"[[season]]\nname = 'C'\nstart = 2026-01-01\n"
       "[[season]]\nname = 'A'\nstart = 2025-01-01\n"
       "[[season]]\nname = 'B1'\nstart = 2025-06-01\n"
       "[[season]]\nname = 'B2'\nstart = 2025-06-01\n",
       {season("A", 2025, 1, 1), season("B1", 2025, 6, 1), season("B2", 2025, 6, 1),
        season("C", 2026, 1, 1)}},
      {"season = [{ name = 'Inline', start = 1999-12-31, official_track = 'T' }]\n",
       {{"Inline", {1999, 12, 31}, "T"}}},
      {"[[season]]\nname = 'Twice'\nstart = 2025-01-01\n[[season]]\nname = 'Twice'\n"
       "start = 2025-01-01\n",
       {season("Twice", 2025, 1, 1), season("Twice", 2025, 1, 1)}},
  };
  for (const Case& c : cases) {
    auto parsed = parse_seasons(c.text);
    // ASSERT ends the whole test at the first refused case, so *parsed below is read only from a
    // success.
    ASSERT_TRUE(parsed.ok()) << c.text << "\n" << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(ParseSeasons, RefusedTables) {
  struct Case {
    const char* text;
    const char* problem;  // the end of the message
  };
  // Each case checks only the tail of the message; the common head with its position is checked in
  // the loop.
  const Case cases[] = {
      {"", "missing field `season`"},
      {"other = 1\n", "missing field `season`"},
      {"season = 5\n", "invalid type: integer `5`, expected a sequence"},
      {"season = ['x']\n", "invalid type: string \"x\", expected struct Entry"},
      {"season = [true]\n", "invalid type: boolean `true`, expected struct Entry"},
      {"[[{season]]\n", "saw '{'"},
      // Non-ASCII letters where blank space may stand, from both ends of the range that the
      // reader's character tables once left to an unreachable branch (U+00A1 to U+0499).
      {"[[season]]\nname = 'A' \xc3\xa9\nstart = 2025-01-01\n", "saw '\xc3\xa9'"},
      {"[[season]]\nname = 'A'\n\xc2\xa1start = 2025-01-01\n", "saw '\xc2\xa1'"},
      {"season = [\n  { name = 'A',\n    start = 2025-01-01 \xd2\x99},\n]\n", "saw '\xd2\x99'"},
      {"[[season]]\nstart = 2025-01-01\n", "missing field `name`"},
      {"[[season]]\nName = 'A'\nstart = 2025-01-01\n", "missing field `name`"},
      {"[[season]]\nname = 'A'\n", "missing field `start`"},
      {"[[season]]\nname = 'A'\nstart = '2025-01-01'\n",
       "invalid type: string \"2025-01-01\", expected a TOML datetime"},
      {"[[season]]\nname = 'A'\nstart = 20250101\n",
       "invalid type: integer `20250101`, expected a TOML datetime"},
      {"[[season]]\nname = 5\nstart = 2025-01-01\n",
       "invalid type: integer `5`, expected a string"},
      {"[[season]]\nname = 'A'\nstart = 2025-01-01\nofficial_track = false\n",
       "invalid type: boolean `false`, expected a string"},
      // The first offending key in file order is the one reported.
      {"[[season]]\nstart = 'x'\nname = 5\n", "expected a TOML datetime"},
      // Every entry is read before any start is checked to be a plain date.
      {"[[season]]\nname = 'A'\nstart = 2025-01-01T10:00:00Z\n[[season]]\nstart = 2025-01-01\n",
       "missing field `name`"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_seasons(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    // Every refusal in this table comes from the TOML reader, so every message opens with a line
    // and column.
    EXPECT_TRUE(parsed.error().starts_with("TOML parse error at line ")) << parsed.error();
    EXPECT_TRUE(parsed.error().ends_with(c.problem)) << c.text << "\n" << parsed.error();
  }
}

TEST(ParseSeasons, ReaderErrorsShowTheOffendingValue) {
  // The start is quoted, so it is a string: the message points at column 9 and underlines the
  // whole value, quotes included, with twelve carets.
  auto parsed = parse_seasons("[[season]]\nname = 'A'\nstart = \"2025-03-05\"\n");
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error(),
            "TOML parse error at line 3, column 9\n"
            "  |\n"
            "3 | start = \"2025-03-05\"\n"
            "  |         ^^^^^^^^^^^^\n"
            "invalid type: string \"2025-03-05\", expected a TOML datetime");

  auto empty = parse_seasons("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(),
            "TOML parse error at line 1, column 1\n  |\n1 | \n  | ^\nmissing field `season`");

  // An unclosed string: only the line number and the echoed source line are pinned, not the column
  // or the wording.
  auto syntax = parse_seasons("[[season]]\nname = 'A\n");
  ASSERT_FALSE(syntax.ok());
  EXPECT_TRUE(syntax.error().starts_with("TOML parse error at line 2, column")) << syntax.error();
  EXPECT_NE(syntax.error().find("2 | name = 'A"), std::string::npos) << syntax.error();
}

TEST(ParseSeasons, StartMustBeAPlainDate) {
  struct Case {
    const char* start;
  };
  for (const char* start :
       {"2025-01-01T10:00:00Z", "2025-01-01T10:00:00+02:00", "2025-01-01T10:00:00", "10:00:00"}) {
    // Three entries: the first has a plain date, and the second and third share the bad start. The
    // message names only the second, the first offender, between French quotes, and carries no
    // TOML position, unlike the reader's errors.
    const std::string text = std::string("[[season]]\nname = 'Bonne'\nstart = 2024-01-01\n") +
                             "[[season]]\nname = '\u00c9t\u00e9'\nstart = " + start +
                             "\n[[season]]\nname = 'Autre'\nstart = " + start + "\n";
    auto parsed = parse_seasons(text);
    ASSERT_FALSE(parsed.ok()) << start;
    EXPECT_EQ(parsed.error(),
              "\u00ab \u00c9t\u00e9 \u00bb : `start` doit \u00eatre une date (AAAA-MM-JJ)")
        << start;
  }
}

TEST(SortSeasons, StableByDate) {
  std::vector<Season> seasons = {season("d", 2025, 2, 1), season("a", 2024, 12, 31),
                                 season("e", 2025, 1, 31), season("b", 2025, 1, 31),
                                 season("c", -5, 1, 1)};
  // Dates compare by year, then month, then day, so the negative year sorts first; e and b, both
  // 2025-01-31, keep their given order.
  sort_seasons_by_start(seasons);
  EXPECT_EQ(names_of(seasons), (std::vector<std::string>{"c", "a", "e", "b", "d"}));
}

TEST(SeasonAt, LastSeasonStartedByTheInstant) {
  const std::vector<Season> shipped = shipped_seasons();
  struct Case {
    int64_t instant;
    std::optional<std::string> name;
  };
  // A season is in force from its start, inclusive. One millisecond before 2025-03-05 there is
  // none, at 1741132800000 Saison 2025 begins, and it lasts through 1767830399999, the last
  // millisecond before Saison 1 2026. The last season never ends, and INT64_MIN precedes every
  // start.
  const Case cases[] = {
      {1741132799999, std::nullopt},    {1741132800000, "Saison 2025"},
      {1767830399999, "Saison 2025"},   {1767830400000, "Saison 1 2026"},
      {1777420800000, "Saison 2 2026"}, {INT64_MAX, "Saison 2 2026"},
      {INT64_MIN, std::nullopt},
  };
  for (const Case& c : cases) {
    auto found = season_at(shipped, c.instant);
    EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.name) << c.instant;
  }
  // An empty table has no season at any instant.
  EXPECT_FALSE(season_at({}, 0).has_value());
  // Of two seasons starting the same day, the later in the table is in force.
  const std::vector<Season> same_day = {season("first", 2025, 1, 1), season("second", 2025, 1, 1)};
  EXPECT_EQ(season_at(same_day, start_ms(CalendarDate{2025, 1, 1}))->name, "second");
}

TEST(SeasonRange, WindowOfTheFirstSeasonOfThatName) {
  const std::vector<Season> shipped = shipped_seasons();
  // The window runs from the season's start up to, but not including, the next start in the table;
  // the last season ends at INT64_MAX. Names must match exactly, case included.
  EXPECT_EQ(season_range(shipped, "Saison 2 2026"), std::pair(int64_t{1777420800000}, INT64_MAX));
  EXPECT_EQ(season_range(shipped, "Saison 2025"),
            std::pair(int64_t{1741132800000}, int64_t{1767830400000}));
  EXPECT_FALSE(season_range(shipped, "saison 2025").has_value());
  EXPECT_FALSE(season_range({}, "").has_value());

  // With a repeated name, the first entry named x is used, and its end is the start of the next
  // entry, here the second x on the same day.
  const std::vector<Season> table = {season("x", 2025, 1, 1), season("x", 2025, 1, 1),
                                     season("y", 2025, 6, 1), season("x", 2026, 1, 1)};
  const int64_t jan = start_ms(CalendarDate{2025, 1, 1});
  EXPECT_EQ(season_range(table, "x"), std::pair(jan, jan));  // the first one's window is empty
  EXPECT_EQ(season_range(table, "y"),
            std::pair(start_ms(CalendarDate{2025, 6, 1}), start_ms(CalendarDate{2026, 1, 1})));
}

TEST(LoadSeasonsFile, CreatesTheShippedFileWithItsFolders) {
  TempFolder temp;
  // Two folder levels are missing: loading creates them and writes the shipped text before parsing
  // it.
  const fs::path path = temp.path() / "a" / "b" / "seasons.toml";
  auto loaded = load_seasons_file(path);
  ASSERT_TRUE(loaded.ok()) << core_error_message(loaded.error());
  EXPECT_EQ(names_of(*loaded),
            (std::vector<std::string>{"Saison 2025", "Saison 1 2026", "Saison 2 2026"}));
  // The written file is the shipped text byte for byte.
  EXPECT_EQ(read_bytes(path), kShippedSeasonsText);

  // An existing file is read as it is, not rewritten.
  std::ofstream(path, std::ios::trunc) << "season = []\n";
  auto again = load_seasons_file(path);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(read_bytes(path), "season = []\n");
}

// The file is TOML 1.1: inline tables may span lines and end with a comma, and strings know
// the \e escape.
TEST(LoadSeasonsFile, ReadsTheFormsOfTomlOnePointOne) {
  TempFolder temp;
  struct Case {
    const char* name;
    const char* text;
    Season expected;
  };
  const Case cases[] = {
      {"inline table over several lines",
       "season = [\n"
       "  { name = \"Longue\",\n"
       "    start = 2025-03-05,\n"
       "    official_track = \"Piste\" },\n"
       "]\n",
       {"Longue", {2025, 3, 5}, "Piste"}},
      {"trailing comma in an inline table",
       "season = [{ name = \"Virgule\", start = 2026-01-08, }]\n", season("Virgule", 2026, 1, 8)},
      {"escape \\e", "[[season]]\nname = \"\\e[1mGras\"\nstart = 2026-04-29\n",
       season("\x1B[1mGras", 2026, 4, 29)},
  };
  for (const Case& c : cases) {
    const fs::path path = temp.path() / "seasons.toml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    auto loaded = load_seasons_file(path);
    EXPECT_TRUE(loaded.ok()) << c.name << "\n" << core_error_message(loaded.error());
    if (loaded.ok()) {
      EXPECT_EQ(*loaded, std::vector<Season>{c.expected}) << c.name;
    }
  }
}

// Each failure has kind InvalidConfig and a text that starts with the path and " : " before the
// reader's detail, and the file keeps its bytes.
TEST(LoadSeasonsFile, FailuresNameThePathAndAreNeverRepaired) {
  TempFolder temp;
  struct Case {
    std::string bytes;
    std::string detail_start;
  };
  const Case cases[] = {
      {"", "TOML parse error at line 1, column 1"},
      {"season = [1]\n", "TOML parse error at line 1, column"},
      {std::string("season = []\n# \xff\xfe\n"), "stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    const fs::path path = temp.path() / "seasons.toml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    auto loaded = load_seasons_file(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, CoreError::Kind::InvalidConfig);
    EXPECT_TRUE(loaded.error().text.starts_with(path.string() + " : " + c.detail_start))
        << loaded.error().text;
    EXPECT_TRUE(core_error_message(loaded.error()).starts_with("Configuration invalide : "));
    EXPECT_EQ(read_bytes(path), c.bytes);
  }
}

TEST(LoadSeasonsFile, SystemFailures) {
  TempFolder temp;
  // The path is a folder: it exists, so nothing is written, and reading it fails.
  const fs::path folder = temp.path() / "seasons.toml";
  fs::create_directory(folder);
  auto read = load_seasons_file(folder);
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().text.starts_with(folder.string() + " : ")) << read.error().text;

  // The parent is a file: the folder cannot be created.
  const fs::path blocker = temp.path() / "file";
  std::ofstream(blocker) << "x";
  // Creating the missing folder fails because its parent is a file; the error is still
  // InvalidConfig and the blocking file is left unchanged.
  auto created = load_seasons_file(blocker / "seasons.toml");
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().kind, CoreError::Kind::InvalidConfig);
  EXPECT_EQ(read_bytes(blocker), "x");
}

}  // namespace
}  // namespace th
