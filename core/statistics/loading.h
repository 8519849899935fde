#pragma once
// The statistics of an account as the window and the watch pass ask for them: `load_statistics`
// reads the champion list and the account's matches from the store, computes the statistics and
// completes the rows with mastery points and cached image paths; `report_recorded_match` tells
// the caller what a match that was just stored changed for its champion in its season.
//
// Both run on the calling thread and block it while the store works; the connection lock is
// taken inside each store read and released at its end, never held across two of them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/riot/platforms.h"
#include "core/statistics/statistics.h"
#include "core/store/records.h"

namespace th {

class MatchStore;

struct StatisticsQuery {
  std::optional<std::string> season;  // a season name of the store's table; none: every match
  std::optional<QueueKind> format;    // none: every format

  bool operator==(const StatisticsQuery&) const = default;
};

// The statistics of one account. `UnknownSeason` with the name when the table has no season of
// that name (checked before any read); a failure to read the champion list or the matches is
// returned. Mastery that cannot be read is left out; image paths are set only when the store
// has a portraits folder and the files are there.
CoreResult<Statistics> load_statistics(MatchStore& store, std::string_view puuid,
                                       const StatisticsQuery& query);

// The statistics of one account for two queries from one read of the store: each result is
// what `load_statistics` gives for its query (an unknown season fails that query alone), and a
// failed read fails both.
struct StatisticsPair {
  CoreResult<Statistics> first;
  CoreResult<Statistics> second;
};
StatisticsPair load_statistics_pair(MatchStore& store, std::string_view puuid,
                                    const StatisticsQuery& first, const StatisticsQuery& second);

// Compares the client's progression counter with the `validated_count` of the statistics of
// the active account for the counter's season, and records the outcome in the store's
// `progress_check`: none (0) without a counter, without an active account or when those
// statistics fail (an unknown season among others), else the same (1) or another count (2). The
// statistics are computed with the state lock released.
void check_progress_counter(MatchStore& store);

// The notice of one freshly stored match.
struct RecordedMatch {
  std::optional<uint64_t> game_id;  // the number after the last "_" of the match id
  std::string puuid;
  std::string match_id;
  std::optional<std::string> season;  // none when no season had started at the match's start
  QueueKind queue;
  int64_t started_at_ms = 0;
  uint32_t champion_id = 0;
  bool provisional = false;
  MatchMilestone milestone = MatchMilestone::None;  // None without a season

  bool operator==(const RecordedMatch&) const = default;
};

using RecordedMatchCallback = std::function<void(RecordedMatch)>;

// Calls `on_record` at most once, before returning, on the calling thread. The match is already
// stored and this is only a notice, so nothing is reported when it fails: a match that cannot
// be read (or is no longer stored), or season matches that cannot be read, give no call.
void report_recorded_match(MatchStore& store, std::string_view puuid, std::string_view match_id,
                           const RecordedMatchCallback& on_record);

// The game number of a match id: the text after its last "_", an optional "+" and then only
// decimal digits (at least one) within 64 bits; none for anything else.
std::optional<uint64_t> game_id_of_match_id(std::string_view match_id);

// At most `count` matches of that account and champion within the named season, newest first
// (equal starts by match id descending). `UnknownSeason` for a name not in the table; storage
// failures are passed through.
CoreResult<std::vector<MatchSummary>> recent_champion_matches(MatchStore& store,
                                                              std::string_view puuid,
                                                              uint32_t champion_id,
                                                              std::string_view season,
                                                              uint64_t count);

}  // namespace th
