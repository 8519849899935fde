/*
 * Reads the Season table from a TOML file, creating the file from the built-in text when it is
 * absent, and turns each start date into a millisecond instant for lookups. parse_seasons parses
 * the whole document, reads every [[season]] element through read_entry, then requires each start
 * to be a plain date and sorts the result by start, keeping file order for ties. Errors are
 * rendered by reader_error as a located excerpt of the offending line. season_at and season_range
 * rely on that sorted order: a Season runs from its start to the next one's start.
 */
#include "core/seasons/seasons.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "core/toml/toml.h"
#include "core/util/format.h"
#include "core/util/quoted.h"
#include "core/util/unicode.h"

namespace th {

namespace fs = std::filesystem;

// The text written to a Season file that does not exist yet, and the table that shipped_seasons
// parses; shipped_seasons aborts if it does not parse.
const std::string_view kShippedSeasonsText =
    "# Vous pouvez modifier ces Saisons ou en ajouter (une entr\u00e9e [[season]] par Saison).\n"
    "# Une Saison commence \u00e0 00:00 UTC \u00e0 la date indiqu\u00e9e et dure jusqu'au "
    "d\u00e9but de la suivante.\n"
    "# official_track (facultatif) : nom de la piste de progression du client du jeu pour cette "
    "Saison.\n"
    "\n"
    "[[season]]\n"
    "name = \"Saison 2025\"\n"
    "start = 2025-03-05\n"
    "official_track = \"Cherry 2025 Champs Completed Track\"\n"
    "\n"
    "[[season]]\n"
    "name = \"Saison 1 2026\"\n"
    "start = 2026-01-08\n"
    "official_track = \"2026 Season 1 Champs Completed Track\"\n"
    "\n"
    "[[season]]\n"
    "name = \"Saison 2 2026\"\n"
    "start = 2026-04-29\n"
    "official_track = \"2026 Season 2 Champs Completed Track\"\n";

namespace {

// Reported when `start` holds a time or a date with a time: read_entry accepts all three kinds,
// and parse_seasons then keeps only plain dates. The {} receives the Season name.
constexpr std::string_view kNotADate =
    "\u00ab {} \u00bb : `start` doit \u00eatre une date (AAAA-MM-JJ)";
constexpr int64_t kMsPerDay = 86'400'000;

// The n-th line (1-based) of the text, without its line end.
std::string_view line_of(std::string_view text, size_t n) {
  size_t begin = 0;
  // Returns an empty view when the text has fewer than n lines; n of 0 or 1 both give the first
  // line.
  for (size_t line = 1; line < n; ++line) {
    const size_t nl = text.find('\n', begin);
    if (nl == std::string_view::npos) return {};
    begin = nl + 1;
  }
  std::string_view rest = text.substr(std::min(begin, text.size()));
  rest = rest.substr(0, rest.find('\n'));
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  return rest;
}

// A reader error with the place of the offending value and an excerpt of its line:
//   TOML parse error at line 2, column 9
//     |
//   2 | start = "2025-03-05"
//     |         ^^^^^^^^^^^^
//   invalid type: string "2025-03-05", expected a TOML datetime
std::string reader_error(std::string_view text, const toml::source_region& where,
                         std::string_view problem) {
  // A position of 0 is raised to 1, so the caret indent of column - 1 cannot underflow.
  const size_t line = std::max<size_t>(where.begin.line, 1);
  const size_t column = std::max<size_t>(where.begin.column, 1);
  size_t width = 1;
  // A value spanning several lines, or an empty span, is marked with one caret.
  if (where.end.line == where.begin.line && where.end.column > where.begin.column) {
    width = where.end.column - where.begin.column;
  }
  const std::string number = std::to_string(line);
  const std::string gutter(number.size(), ' ');
  return fill("TOML parse error at line {}, column {}\n{} |\n{} | {}\n{} | {}{}\n{}", line, column,
              gutter, number, line_of(text, line), gutter, std::string(column - 1, ' '),
              std::string(width, '^'), problem);
}

// How an invalid-type message names a value that was found.
std::string found_text(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "string " + quoted(node.as_string()->get(), QuoteStyle::Message);
    case toml::node_type::integer:
      return fill("integer `{}`", node.as_integer()->get());
    case toml::node_type::floating_point:
      return fill("floating point `{}`", node.as_floating_point()->get());
    case toml::node_type::boolean:
      return fill("boolean `{}`", node.as_boolean()->get());
    case toml::node_type::array:
      return "sequence";
    case toml::node_type::table:
      return "map";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time:
      return "datetime";
    case toml::node_type::none:
      break;
  }
  return "unit value";
}

std::string invalid_type(const toml::node& node, std::string_view expected) {
  return fill("invalid type: {}, expected {}", found_text(node), expected);
}

// One `[[season]]` element as read, before its `start` is checked to be a plain date.
struct EntryRead {
  std::string name;
  const toml::node* start = nullptr;
  std::optional<std::string> official_track;
};

bool is_before(const toml::source_position& a, const toml::source_position& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// Reads one element of `season`; the problem text and its place on failure.
Result<EntryRead, std::string> read_entry(std::string_view text, const toml::node& element) {
  const toml::table* table = element.as_table();
  if (table == nullptr) {
    return err(reader_error(text, element.source(), invalid_type(element, "struct Entry")));
  }
  // The known keys are examined in the order they appear in the file, as a streaming reader
  // would meet them, so the first offending value is the one reported.
  std::array<std::pair<std::string_view, const toml::node*>, 3> keys = {{
      {"name", table->get("name")},
      {"start", table->get("start")},
      {"official_track", table->get("official_track")},
  }};
  // The present keys are sorted by where they start, line first and then column; absent keys take
  // no part.
  std::vector<size_t> order;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].second != nullptr) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return is_before(keys[a].second->source().begin, keys[b].second->source().begin);
  });
  EntryRead entry;
  for (const size_t i : order) {
    const toml::node* node = keys[i].second;
    // Index 1 is `start`: any date, time or date-time is taken here, and it is checked to be a
    // plain date only after every entry has been read.
    if (i == 1) {
      if (!node->is_date() && !node->is_time() && !node->is_date_time()) {
        return err(reader_error(text, node->source(), invalid_type(*node, "a TOML datetime")));
      }
      entry.start = node;
      continue;
    }
    // `name` and `official_track` must be strings; the first key in file order with a wrong type
    // is the one reported.
    const auto* value = node->as_string();
    if (value == nullptr) {
      return err(reader_error(text, node->source(), invalid_type(*node, "a string")));
    }
    if (i == 0) {
      entry.name = value->get();
    } else {
      entry.official_track = value->get();
    }
  }
  // A missing `name` or `start` is checked after the type checks, so a wrongly typed value is
  // reported before a missing one; this error points at the whole table.
  for (const size_t i : {size_t{0}, size_t{1}}) {
    if (keys[i].second == nullptr) {
      return err(reader_error(text, table->source(), fill("missing field `{}`", keys[i].first)));
    }
  }
  return entry;
}

bool is_valid_utf8(std::string_view bytes) {
  // Decoding replaces every invalid sequence by U+FFFD, so the bytes are valid exactly when
  // they survive a round trip.
  return unicode::encode_utf8(unicode::decode_utf8(bytes)) == bytes;
}

std::string system_text(int error_number) {
  return std::error_code(error_number, std::generic_category()).message();
}

Result<void, std::string> write_shipped_text(const fs::path& path) {
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return err(ec.message());
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return err(system_text(errno));
  const size_t written =
      std::fwrite(kShippedSeasonsText.data(), 1, kShippedSeasonsText.size(), file);
  // errno is saved before fclose, which may change it; a close failure is reported ahead of a
  // short write.
  const int write_errno = errno;
  if (std::fclose(file) != 0) return err(system_text(errno));
  if (written != kShippedSeasonsText.size()) return err(system_text(write_errno));
  return {};
}

Result<std::string, std::string> read_whole_file(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return err(system_text(errno));
  std::string bytes;
  std::array<char, 8192> buffer{};
  size_t n = 0;
  // fread returns 0 both at end of file and on an error; ferror below tells the two apart.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
    bytes.append(buffer.data(), n);
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) return err(system_text(read_errno));
  // Bytes that are not UTF-8 are refused here, before the TOML reader sees them.
  if (!is_valid_utf8(bytes)) return err(std::string("stream did not contain valid UTF-8"));
  return bytes;
}

}  // namespace

int64_t days_from_civil(const CalendarDate& date) {
  // Days from civil (H. Hinnant): years counted from March, in 400-year eras of 146097 days.
  const int64_t m = date.month;
  const int64_t d = date.day;
  // January and February count as months 10 and 11 of the previous year, so the leap day ends a
  // year: for month 1, day 1, doy is (153 * 10 + 2) / 5 = 306.
  const int64_t y = int64_t{date.year} - (m <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years subtract 399 first to get the floor; year -1
  // gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                                    // [0, 399]
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
  // Subtracting 719468 puts day 0 at the Unix epoch, which start_ms then turns into milliseconds.
  return era * 146097 + doe - 719468;
}

int64_t start_ms(const CalendarDate& date) {
  const int64_t days = days_from_civil(date);
  // Years of 32 bits reach beyond what milliseconds of 64 bits can hold.
  if (days > INT64_MAX / kMsPerDay) return INT64_MAX;
  if (days < INT64_MIN / kMsPerDay) return INT64_MIN;
  return days * kMsPerDay;
}

void sort_seasons_by_start(std::vector<Season>& seasons) {
  // Stable through the original position as the tie-break (std::stable_sort draws a deprecation
  // warning from clang on this standard library).
  std::vector<size_t> order(seasons.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return seasons[a].start != seasons[b].start ? seasons[a].start < seasons[b].start : a < b;
  });
  std::vector<Season> sorted;
  sorted.reserve(seasons.size());
  // Seasons are moved, not copied, into the new vector, which then replaces the input.
  for (const size_t i : order) sorted.push_back(std::move(seasons[i]));
  seasons = std::move(sorted);
}

Result<std::vector<Season>, std::string> parse_seasons(std::string_view text) {
  toml::table doc;
  try {
    // The parser reports a syntax error by throwing; the name passed only labels the source, and
    // no file is opened here.
    doc = toml::parse(text, std::string_view{"seasons.toml"});
  } catch (const toml::parse_error& e) {
    return err(reader_error(text, e.source(), e.description()));
  } catch (const std::exception& e) {
    return err(std::string(e.what()));
  }
  const toml::node* season = doc.get("season");
  if (season == nullptr) {
    toml::source_region start;
    start.begin = {1, 1};
    start.end = {1, 2};
    return err(reader_error(text, start, "missing field `season`"));
  }
  const toml::array* elements = season->as_array();
  if (elements == nullptr) {
    return err(reader_error(text, season->source(), invalid_type(*season, "a sequence")));
  }
  std::vector<EntryRead> entries;
  entries.reserve(elements->size());
  // Every element is read before any start is checked to be a date, so a type error anywhere comes
  // before a date error.
  for (const toml::node& element : *elements) {
    auto entry = read_entry(text, element);
    if (!entry) return err(std::move(entry).error());
    entries.push_back(std::move(entry).value());
  }
  std::vector<Season> seasons;
  seasons.reserve(entries.size());
  for (EntryRead& entry : entries) {
    const auto* date = entry.start->as_date();
    if (date == nullptr) return err(fill(kNotADate, entry.name));
    const toml::date& d = date->get();
    seasons.push_back(Season{std::move(entry.name), CalendarDate{d.year, d.month, d.day},
                             std::move(entry.official_track)});
  }
  // Sorting makes the result independent of file order, which season_at and season_range rely on.
  sort_seasons_by_start(seasons);
  return seasons;
}

std::vector<Season> shipped_seasons() {
  auto seasons = parse_seasons(kShippedSeasonsText);
  if (!seasons) {
    std::fputs("the shipped Season table is valid\n", stderr);
    std::abort();
  }
  return std::move(seasons).value();
}

CoreResult<std::vector<Season>> load_seasons_file(const fs::path& path) {
  const auto failure = [&](const std::string& detail) {
    return err(CoreError::invalid_config(fill("{} : {}", path.string(), detail)));
  };
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Only a path whose status cannot be read, or that does not exist, is created from the shipped
  // text; an existing file is not overwritten.
  if (ec || status.type() == fs::file_type::not_found) {
    auto written = write_shipped_text(path);
    if (!written) return failure(written.error());
  }
  // The file is read back even when it was just written, so the shipped text goes through the same
  // checks as a user's file.
  auto text = read_whole_file(path);
  if (!text) return failure(text.error());
  auto seasons = parse_seasons(*text);
  if (!seasons) return failure(seasons.error());
  return std::move(seasons).value();
}

std::optional<Season> season_at(const std::vector<Season>& table, int64_t instant_ms) {
  // Walks from the latest start backwards: the first Season starting at or before the instant
  // holds it, and with equal starts the later one in the table wins. An instant before every start
  // gives nullopt.
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    if (start_ms(*it) <= instant_ms) return *it;
  }
  return std::nullopt;
}

std::optional<std::pair<int64_t, int64_t>> season_range(const std::vector<Season>& table,
                                                        std::string_view name) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].name != name) continue;
    // A Season ends where the next one starts, and the last one at kEndOfTime; with a duplicated
    // name the first one in the table is used.
    const int64_t end = i + 1 < table.size() ? start_ms(table[i + 1]) : kEndOfTime;
    return std::pair{start_ms(table[i]), end};
  }
  return std::nullopt;
}

}  // namespace th
