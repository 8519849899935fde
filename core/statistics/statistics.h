#pragma once
// The arithmetic of the top-1 challenge: one pass over an account's stored matches gives one
// statistics row per champion, the season summary, the chart series and the formats present.
//
// Words used here and everywhere else in the program:
// - a top 1 is a match with placement 1; a win is a match whose win flag is set;
// - the season list is the account's matches inside the season window [start_ms, end_ms), every
//   format; the selection is the season list limited by the format filter;
// - a champion is validated in a season by its first top 1 in the season list, in time order,
//   whatever the format; its attempts are its season games up to and including that top 1 (all
//   of them while it is not validated). The format filter never changes validation, attempts or
//   status.
//
// Everything here is a pure function of its arguments: no store, no state, no failure.

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/champions/source/champion_source.h"
#include "core/riot/platforms.h"
#include "core/seasons/seasons.h"
#include "core/splash/splash.h"
#include "core/store/records.h"

namespace th {

// The time window of one season: start_ms <= started_at_ms < end_ms.
struct SeasonWindow {
  int64_t start_ms = 0;
  int64_t end_ms = 0;

  bool operator==(const SeasonWindow&) const = default;
};

// The status byte of a row; the numbers are shared with the champion table, its filters, the
// cards and the ring. Note that 0 means validated here.
enum class ChampionStatus : uint8_t {
  Validated = 0,   // validated in the season
  InProgress = 1,  // at least one game in the season, not validated
  NotPlayed = 2,   // no game in the season (without a season: no game at all)
  NoSeason = 255,  // no season given, and at least one game at any time in any format
};

// A champion's progress over the season list (every format).
struct SeasonProgress {
  uint64_t games = 0;
  uint64_t wins = 0;
  std::optional<CalendarDate> first_top1;  // UTC date of the validating match
  std::optional<uint8_t> best_placement;

  bool operator==(const SeasonProgress&) const = default;
};

// The statistics row of one champion.
struct ChampionStats {
  uint32_t id = 0;
  std::string key;   // also names the champion's image files
  std::string name;  // display name
  // Over the selection (season window and format filter):
  uint64_t games = 0;
  uint64_t wins = 0;
  uint64_t top1_count = 0;
  std::optional<uint8_t> best_placement;    // absent when games is 0
  std::optional<double> average_placement;  // absent when games is 0
  std::optional<int64_t> last_played_ms;    // absent when games is 0
  // Over the season list, every format; both absent without a season:
  std::optional<uint64_t> attempts;  // 0 when the champion has no game in the season
  std::optional<SeasonProgress> season;
  ChampionStatus status = ChampionStatus::NotPlayed;
  // Filled by load_statistics; always absent from compute_statistics:
  std::optional<int64_t> mastery_points;
  std::optional<std::filesystem::path> portrait_path;
  std::optional<std::filesystem::path> card_path;
  std::optional<SplashArt> splash;

  bool operator==(const ChampionStats&) const = default;
};

// What the most recent match of the season list did.
enum class LatestKind : uint8_t {
  NotYet = 0,            // it did not validate its champion
  Validated = 1,         // it validated its champion
  AlreadyValidated = 2,  // its champion was validated by an earlier match
};

struct LatestOutcome {
  std::optional<LatestKind> kind;  // none: the season list is empty
  // NotYet: the champion's attempts so far, this match included; Validated: its final
  // attempts; 0 otherwise.
  uint64_t attempts = 0;
  uint32_t champion_id = 0;
  uint8_t placement = 0;

  bool operator==(const LatestOutcome&) const = default;
};

struct SeasonSummary {
  uint64_t validated_count = 0;
  uint64_t champion_count = 0;  // number of rows
  uint64_t total_attempts = 0;  // every champion with a game in the season, validated or not
  uint64_t first_try_count = 0;
  std::optional<double> average_attempts;  // over the validated champions; absent when none
  std::vector<uint32_t> validation_order;  // champion ids, the most recent last
  LatestOutcome latest;

  bool operator==(const SeasonSummary&) const = default;
};

struct PlacementCount {
  uint8_t placement = 0;
  uint64_t matches = 0;

  bool operator==(const PlacementCount&) const = default;
};

// Champions validated on that UTC day or before, within the season.
struct ValidatedDay {
  CalendarDate date;
  uint64_t total = 0;

  bool operator==(const ValidatedDay&) const = default;
};

struct Statistics {
  std::optional<SeasonSummary> season;  // present exactly when a season window was given
  std::vector<ChampionStats> rows;      // in champion_row_order
  // Placements 1 to the highest of the selection, zero counts included.
  std::vector<PlacementCount> placements;
  std::vector<ValidatedDay> validated_by_day;  // ascending dates; empty without a season
  // Validated champions whose attempts were 1, 2, 3, 4, 5 or more; all 0 without a season.
  std::array<uint64_t, 5> attempt_buckets{};
  // Every queue class among all the account's matches, in queue_kind_order, each once.
  std::vector<QueueKind> formats;

  bool operator==(const Statistics&) const = default;
};

// What one match changed for its champion in its season.
enum class MatchMilestone : uint8_t {
  None = 0,            // nothing new
  FirstGameOrWin = 1,  // the champion's first game or first win of the season
  Validation = 2,      // the champion's first top 1 of the season
};

// The progress of one champion in a fold.
struct ChampionProgress {
  uint32_t champion_id = 0;
  bool validated = false;
  int64_t first_top1_ms = 0;  // meaningful once validated
  uint64_t attempts = 0;
  uint64_t games = 0;
  uint64_t wins = 0;
  std::optional<uint8_t> best_placement;

  bool operator==(const ChampionProgress&) const = default;
};

struct ProgressFold {
  std::unordered_map<uint32_t, ChampionProgress> entries;  // by champion id
  std::vector<uint32_t> validation_order;
  LatestOutcome latest;
};

// The code of a queue class: 0 Arena 3x6, 1 Bravery Arena, 2 Arena 16 players, 3 other queue.
uint8_t queue_kind_code(const QueueKind& kind);

// Code ascending; two code-3 values by queue number; two values of one code 0, 1 or 2 are
// equivalent.
std::weak_ordering queue_kind_order(const QueueKind& a, const QueueKind& b);

// Whether a format filter keeps a match of the given queue id: same code, and for code 3 the
// same queue number.
bool format_filter_keeps(const QueueKind& filter, uint32_t queue_id);

// The statistics of one account. `matches` are in time order (ascending start, then match id,
// as load_account_matches gives them) and only read. Without a window every match counts and
// there is no season summary.
Statistics compute_statistics(std::vector<Champion> champions,
                              std::span<const MatchSummary> matches,
                              std::optional<SeasonWindow> window, std::optional<QueueKind> format);

// One chronological pass over the matches, in the order given.
ProgressFold fold_champion_progress(std::span<const MatchSummary* const> matches);
ProgressFold fold_champion_progress(std::span<const MatchSummary> matches);

// The season progress of a fold entry; an absent entry gives zero games and nothing else.
SeasonProgress season_progress_of(const std::optional<ChampionProgress>& entry);

struct ProgressFlags {
  bool played = false;
  bool won = false;  // a win or a top 1
  bool validated = false;

  bool operator==(const ProgressFlags&) const = default;
};

// The flags of a list of one champion's matches.
ProgressFlags champion_progress_flags(std::span<const MatchSummary* const> matches);
ProgressFlags champion_progress_flags(std::span<const MatchSummary> matches);

// What the match of that id brings among one champion's matches of one season, in time order;
// None for an id not in the list.
MatchMilestone match_milestone(std::span<const MatchSummary> matches, std::string_view match_id);

// The UTC calendar date of an instant in milliseconds since 1970-01-01 00:00 UTC.
CalendarDate utc_date_of_ms(int64_t ms);

// The sort key of a row name: full lower-casing, then the accents of U+00E0..U+00FF removed.
std::string champion_sort_key(std::string_view name);

}  // namespace th
