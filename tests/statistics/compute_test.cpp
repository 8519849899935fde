// The statistics arithmetic on small hand-made match histories.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/statistics/statistics.h"

namespace th {
namespace {

// Millisecond lengths of a day and an hour, used to place matches relative to the season starts.
constexpr int64_t kDay = 86'400'000;
constexpr int64_t kHour = 3'600'000;
// 2025-03-05 00:00 UTC and 2026-01-08 00:00 UTC: the first two shipped seasons.
constexpr int64_t kSeasonA = 1'741'132'800'000;
constexpr int64_t kSeasonB = 1'767'830'400'000;
// kWindowA runs from season A's start up to season B's start. The window test shows the start is
// inside the window and the end is outside it.
constexpr SeasonWindow kWindowA{kSeasonA, kSeasonB};
// The end of kWindowB is the largest int64_t, so every later match falls in season B.
constexpr SeasonWindow kWindowB{kSeasonB, std::numeric_limits<int64_t>::max()};

// The queue filter cases show that compute_statistics maps 1750 to Arena3x6 and 1740 to
// BraveryArena.
constexpr uint32_t kArena3x6 = 1750;
constexpr uint32_t kBravery = 1740;

// Builds a history in time order; each added match starts one hour after the previous one
// unless a start is given.
class History {
 public:
  // The default start is one day into season A, so plain add calls fall inside kWindowA.
  explicit History(int64_t start = kSeasonA + kDay) : next_(start) {}

  // The new match starts one hour after the previously added match, whether add or at placed that
  // one.
  History& add(uint32_t champion, uint8_t placement, bool win, uint32_t queue = kArena3x6) {
    return at(next_, champion, placement, win, queue);
  }
  History& at(int64_t start, uint32_t champion, uint8_t placement, bool win,
              uint32_t queue = kArena3x6) {
    MatchSummary m;
    // Ids run EUW1_1000, EUW1_1001 and so on in insertion order, so they are unique within one
    // history.
    m.match_id = "EUW1_" + std::to_string(1000 + matches_.size());
    m.queue_id = queue;
    m.champion_id = champion;
    // The name comes from the champion id, so a champion missing from the list shows up in the
    // rows as "Champion<id>".
    m.champion_name = "Champion" + std::to_string(champion);
    m.placement = placement;
    m.win = win;
    m.started_at_ms = start;
    matches_.push_back(m);
    // Setting next_ from the given start lets add, after at, continue hourly from that time.
    next_ = start + kHour;
    return *this;
  }
  const std::vector<MatchSummary>& matches() const { return matches_; }

 private:
  int64_t next_;
  std::vector<MatchSummary> matches_;
};

std::vector<Champion> three_champions() {
  // Ids 103, 86 and 238; the no-match test expects rows in exactly this order.
  return {{"Ahri", "Ahri", 103}, {"Garen", "Garen", 86}, {"Zed", "Zed", 238}};
}

// If no row has the id, this records a test failure and returns a static default row, so the
// caller's checks can go on without a dangling reference.
const ChampionStats& row_of(const Statistics& s, uint32_t id) {
  for (const ChampionStats& r : s.rows) {
    if (r.id == id) return r;
  }
  ADD_FAILURE() << "no row for " << id;
  static const ChampionStats none;
  return none;
}

std::vector<uint32_t> row_ids(const Statistics& s) {
  std::vector<uint32_t> ids;
  for (const ChampionStats& r : s.rows) ids.push_back(r.id);
  return ids;
}

// Each case plays only champion 86 in season A. Attempts count the games up to and including the
// first placement of 1, while season games count every game. In the first case, placements 3, 5, 1
// make three attempts, and the 2 and 1 after them add two more games. Its latest is
// AlreadyValidated because the last top 1 came after validation.
TEST(ChampionProgressFold, AttemptsStopAtTheFirstTopOneOfTheSeason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> placements;  // one champion, in time order; wins are placements <= 2
    uint64_t attempts;
    ChampionStatus status;
    uint64_t season_games;
    std::optional<uint8_t> best;
    std::optional<size_t> validating_index;  // the match whose date is first_top1
    // The four fields of latest, as the cases fill them, are the kind, the attempts reached (0
    // once already validated), the champion id and the last placement.
    LatestOutcome latest;
  };
  const std::vector<Case> cases = {
      {"validated by the third game, later games counted as games only",
       {3, 5, 1, 2, 1},
       3,
       ChampionStatus::Validated,
       5,
       1,
       2,
       {LatestKind::AlreadyValidated, 0, 86, 1}},
      {"first try", {1}, 1, ChampionStatus::Validated, 1, 1, 0, {LatestKind::Validated, 1, 86, 1}},
      {"validated by the last game",
       {4, 2, 1},
       3,
       ChampionStatus::Validated,
       3,
       1,
       2,
       {LatestKind::Validated, 3, 86, 1}},
      {"five games without a top 1",
       {4, 4, 6, 2, 8},
       5,
       ChampionStatus::InProgress,
       5,
       2,
       std::nullopt,
       {LatestKind::NotYet, 5, 86, 8}},
      {"placement 0 counts as a game and an attempt",
       {0, 3},
       2,
       ChampionStatus::InProgress,
       2,
       0,
       std::nullopt,
       {LatestKind::NotYet, 2, 86, 3}},
      {"no game", {}, 0, ChampionStatus::NotPlayed, 0, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first game is at 23:00 and the third at 01:00 the following day. first_top1 is therefore
    // checked against the date of the validating match itself, not against the date of the first
    // game.
    History h(kSeasonA + 3 * kDay + 23 * kHour);  // the validating game may fall on the next day
    // A placement of 2 or better is marked as a win, which matches the wins total recomputed
    // below.
    for (const uint8_t p : c.placements) h.add(86, p, p <= 2);
    // The empty last argument means no format filter.
    const Statistics s = compute_statistics(three_champions(), h.matches(), kWindowA, {});
    const ChampionStats& r = row_of(s, 86);
    EXPECT_EQ(r.attempts, c.attempts);
    EXPECT_EQ(r.status, c.status);
    // In a windowed run the season progress is present even for the case without any game.
    ASSERT_TRUE(r.season.has_value());
    EXPECT_EQ(r.season->games, c.season_games);
    EXPECT_EQ(r.season->best_placement, c.best);
    uint64_t wins = 0;
    for (const uint8_t p : c.placements) wins += p <= 2 ? 1 : 0;
    EXPECT_EQ(r.season->wins, wins);
    if (c.validating_index) {
      EXPECT_EQ(r.season->first_top1,
                utc_date_of_ms(h.matches()[*c.validating_index].started_at_ms));
    } else {
      EXPECT_EQ(r.season->first_top1, std::nullopt);
    }
    EXPECT_EQ(s.season->latest, c.latest);
  }
}

TEST(ChampionStatistics, SummaryCountersAndSeries) {
  // Ahri: first try. Garen: validated at the second attempt, then two more games.
  // Zed: seven attempts. Lux (not in the list): four games, no top 1.
  History h(kSeasonA + 10 * kDay);
  h.add(103, 1, true);                        // Ahri validated, day 10
  h.add(86, 3, false).add(86, 1, true);       // Garen validated, day 10
  h.add(99, 5, false).add(99, 6, false);      // Lux
  // at jumps to day 12, and the adds that follow continue hourly from there, so the remaining
  // misses and top 1s also fall on day 12.
  h.at(kSeasonA + 12 * kDay, 238, 4, false);  // Zed, six misses then a top 1 on day 12
  for (int i = 0; i < 5; ++i) h.add(238, 7, false);
  h.add(238, 1, true);
  h.add(86, 2, true).add(86, 8, false);
  h.add(99, 4, false).add(99, 0, false);
  const Statistics s = compute_statistics(three_champions(), h.matches(), kWindowA, {});

  ASSERT_TRUE(s.season.has_value());
  const SeasonSummary& sum = *s.season;
  // champion_count counts every listed champion plus each played champion outside the list.
  EXPECT_EQ(sum.validated_count, 3u);
  EXPECT_EQ(sum.champion_count, 4u);   // three listed champions and Lux
  // The four games of champion 99 count as attempts even though it never placed first.
  EXPECT_EQ(sum.total_attempts, 14u);  // 1 + 2 + 7 + 4
  EXPECT_EQ(sum.first_try_count, 1u);
  ASSERT_TRUE(sum.average_attempts.has_value());
  // Only validated champions enter the average: (1 + 2 + 7) / 3.
  EXPECT_DOUBLE_EQ(*sum.average_attempts, 10.0 / 3.0);
  // The ids follow the times of their first top 1s.
  EXPECT_EQ(sum.validation_order, (std::vector<uint32_t>{103, 86, 238}));
  // latest is the very last match: the fourth attempt of 99, with placement 0.
  EXPECT_EQ(sum.latest, (LatestOutcome{LatestKind::NotYet, 4, 99, 0}));
  // Buckets by attempt count: one champion at 1 attempt, one at 2, and the 7-attempt champion in
  // the last bucket.
  EXPECT_EQ(s.attempt_buckets, (std::array<uint64_t, 5>{1, 1, 0, 0, 1}));

  const CalendarDate day10 = utc_date_of_ms(kSeasonA + 10 * kDay);
  const CalendarDate day12 = utc_date_of_ms(kSeasonA + 12 * kDay);
  // Counts are cumulative: two champions validated by day 10 and three by day 12.
  EXPECT_EQ(s.validated_by_day, (std::vector<ValidatedDay>{{day10, 2}, {day12, 3}}));

  // Placements 0 to 8 among 15 matches; placement 0 is never counted.
  EXPECT_EQ(s.placements, (std::vector<PlacementCount>{
                              {1, 3}, {2, 1}, {3, 1}, {4, 2}, {5, 1}, {6, 1}, {7, 5}, {8, 1}}));

  const ChampionStats& garen = row_of(s, 86);
  EXPECT_EQ(garen.games, 4u);
  EXPECT_EQ(garen.wins, 2u);
  EXPECT_EQ(garen.top1_count, 1u);
  EXPECT_EQ(garen.best_placement, 1);
  // The average covers all four games (3, 1, 2, 8), while attempts stop at the top 1.
  EXPECT_DOUBLE_EQ(*garen.average_placement, (3 + 1 + 2 + 8) / 4.0);
  // Index 13 is the last game of 86, the placement 8 game.
  EXPECT_EQ(garen.last_played_ms, h.matches()[13].started_at_ms);
  EXPECT_EQ(garen.attempts, 2u);
  // The fields are games, wins, the date of the first top 1 and the best placement.
  EXPECT_EQ(garen.season, (SeasonProgress{4, 2, day10, 1}));

  const ChampionStats& lux = row_of(s, 99);
  // A champion outside the list takes both its key and its name from the match's champion_name.
  EXPECT_EQ(lux.key, "Champion99");
  EXPECT_EQ(lux.name, "Champion99");
  EXPECT_EQ(lux.status, ChampionStatus::InProgress);
  // best_placement is the smallest value seen, so placement 0 beats the 4.
  EXPECT_EQ(lux.best_placement, 0);
  EXPECT_EQ(lux.attempts, 4u);
  // compute_statistics never fills mastery, portrait, card or splash data; load_statistics adds
  // those in the loading tests.
  for (const ChampionStats& r : s.rows) {
    EXPECT_EQ(r.mastery_points, std::nullopt);
    EXPECT_EQ(r.portrait_path, std::nullopt);
    EXPECT_EQ(r.card_path, std::nullopt);
    EXPECT_EQ(r.splash, std::nullopt);
  }
}

TEST(ChampionStatistics, SeasonWindowDecidesValidationAndAttempts) {
  // Garen's only top 1 is in season A; in season B he has two games and is not validated.
  History ordered;
  // Being one millisecond early leaves 103 with no match in A, so its row is NotPlayed with empty
  // progress.
  ordered.at(kSeasonA - 1, 103, 1, true);  // the last millisecond before season A
  ordered.at(kSeasonA, 238, 2, true);      // exactly at the start: inside A
  ordered.at(kSeasonA + kDay, 86, 4, false).add(86, 1, true);
  ordered.at(kSeasonB - 1, 238, 5, false);
  // kSeasonB belongs to B only, because a window's start is inclusive and its end exclusive.
  ordered.at(kSeasonB, 86, 3, false);  // exactly at the end of A: inside B
  ordered.add(86, 2, true);
  const auto& m = ordered.matches();

  const Statistics a = compute_statistics(three_champions(), m, kWindowA, {});
  EXPECT_EQ(row_of(a, 86).status, ChampionStatus::Validated);
  EXPECT_EQ(row_of(a, 86).attempts, 2u);
  // The two games of 238 in A are the one exactly at the start and the one in the last
  // millisecond.
  EXPECT_EQ(row_of(a, 238).games, 2u);
  EXPECT_EQ(row_of(a, 103).status, ChampionStatus::NotPlayed);
  EXPECT_EQ(row_of(a, 103).attempts, 0u);
  EXPECT_EQ(row_of(a, 103).season, SeasonProgress{});
  EXPECT_EQ(row_of(a, 103).games, 0u);
  EXPECT_EQ(row_of(a, 103).best_placement, std::nullopt);
  EXPECT_EQ(row_of(a, 103).average_placement, std::nullopt);
  EXPECT_EQ(row_of(a, 103).last_played_ms, std::nullopt);

  // In B, the earlier top 1 of 86 does not carry over; its games with placements 3 and 2 keep it
  // InProgress after two attempts.
  const Statistics b = compute_statistics(three_champions(), m, kWindowB, {});
  const ChampionStats& garen = row_of(b, 86);
  EXPECT_EQ(garen.status, ChampionStatus::InProgress);
  EXPECT_EQ(garen.attempts, 2u);
  EXPECT_EQ(garen.games, 2u);
  EXPECT_EQ(garen.season, (SeasonProgress{2, 1, std::nullopt, 2}));
  EXPECT_EQ(b.season->validated_count, 0u);
  // With no validation there is nothing to average, so average_attempts is empty.
  EXPECT_EQ(b.season->average_attempts, std::nullopt);
  EXPECT_EQ(b.season->latest, (LatestOutcome{LatestKind::NotYet, 2, 86, 2}));
  EXPECT_TRUE(b.validated_by_day.empty());

  // Without a season: no summary, status 255 for every champion played at any time.
  const Statistics all = compute_statistics(three_champions(), m, std::nullopt, {});
  EXPECT_FALSE(all.season.has_value());
  EXPECT_TRUE(all.validated_by_day.empty());
  EXPECT_EQ(all.attempt_buckets, (std::array<uint64_t, 5>{}));
  for (const ChampionStats& r : all.rows) {
    EXPECT_EQ(r.status, ChampionStatus::NoSeason) << r.name;
    EXPECT_EQ(r.attempts, std::nullopt);
    EXPECT_EQ(r.season, std::nullopt);
  }
  // Without a window, the games of 86 from both seasons count, four in all.
  EXPECT_EQ(row_of(all, 86).games, 4u);
  EXPECT_EQ(row_of(all, 86).top1_count, 1u);

  // With no match at all, rows are NotPlayed rather than NoSeason, because NoSeason marks only
  // champions played at some time.
  const Statistics none = compute_statistics(three_champions(), {}, std::nullopt, {});
  for (const ChampionStats& r : none.rows) EXPECT_EQ(r.status, ChampionStatus::NotPlayed);
}

TEST(ChampionStatistics, FormatFilterChangesCountsButNeverStatusOrAttempts) {
  History h;
  // Filter cases show that 1700 and 1710 fall under Arena16Players, while 1720 and 1730 are
  // OtherQueue kinds.
  h.add(86, 3, false, kArena3x6).add(86, 1, true, kBravery).add(86, 2, true, kArena3x6);
  h.add(103, 4, false, 1700).add(103, 5, false, 1710).add(103, 1, true, 1720);
  h.add(238, 6, false, 1720).add(238, 2, true, 1730);

  struct Case {
    const char* name;
    QueueKind filter;
    uint64_t garen_games, garen_top1, ahri_games, zed_games;
    std::vector<PlacementCount> placements;
  };
  // Placement counts run from 1 up to the highest placement among the filtered matches, with zeros
  // in the gaps. Queue 1720 keeps a 1 and a 6, which gives six entries, and a filter that matches
  // nothing gives an empty list.
  const std::vector<Case> cases = {
      {"Arena 3x6", {QueueKind::Kind::Arena3x6, 0}, 2, 0, 0, 0, {{1, 0}, {2, 1}, {3, 1}}},
      {"Bravery", {QueueKind::Kind::BraveryArena, 0}, 1, 1, 0, 0, {{1, 1}}},
      {"code 2 keeps both of its queues",
       {QueueKind::Kind::Arena16Players, 0},
       0,
       0,
       2,
       0,
       {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}},
      {"code 3 compares the queue number",
       {QueueKind::Kind::OtherQueue, 1720},
       0,
       0,
       1,
       1,
       {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}},
      {"a queue without a match", {QueueKind::Kind::OtherQueue, 1799}, 0, 0, 0, 0, {}},
  };
  const Statistics unfiltered = compute_statistics(three_champions(), h.matches(), kWindowA, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Statistics s = compute_statistics(three_champions(), h.matches(), kWindowA, c.filter);
    EXPECT_EQ(row_of(s, 86).games, c.garen_games);
    EXPECT_EQ(row_of(s, 86).top1_count, c.garen_top1);
    EXPECT_EQ(row_of(s, 103).games, c.ahri_games);
    EXPECT_EQ(row_of(s, 238).games, c.zed_games);
    EXPECT_EQ(s.placements, c.placements);
    // Validation, attempts, season progress, the summary and the formats ignore the filter.
    for (size_t i = 0; i < s.rows.size(); ++i) {
      EXPECT_EQ(s.rows[i].status, unfiltered.rows[i].status);
      EXPECT_EQ(s.rows[i].attempts, unfiltered.rows[i].attempts);
      EXPECT_EQ(s.rows[i].season, unfiltered.rows[i].season);
    }
    EXPECT_EQ(s.season, unfiltered.season);
    EXPECT_EQ(s.attempt_buckets, unfiltered.attempt_buckets);
    EXPECT_EQ(s.validated_by_day, unfiltered.validated_by_day);
    EXPECT_EQ(s.formats, unfiltered.formats);
  }
  // A top 1 in an excluded format still validates, with every format's attempts.
  const Statistics s3x6 =
      compute_statistics(three_champions(), h.matches(), kWindowA, cases[0].filter);
  EXPECT_EQ(row_of(s3x6, 86).status, ChampionStatus::Validated);
  EXPECT_EQ(row_of(s3x6, 86).attempts, 2u);
  // A top 1 in queue 1720 validates 103 even though the Arena3x6 filter leaves it no games, and
  // its attempts still count all three formats.
  EXPECT_EQ(row_of(s3x6, 103).status, ChampionStatus::Validated);
  EXPECT_EQ(row_of(s3x6, 103).games, 0u);
  EXPECT_EQ(row_of(s3x6, 103).attempts, 3u);
}

TEST(ChampionStatistics, FormatsOfAllMatchesInQueueOrder) {
  History h(kSeasonA - kDay);  // the first match is before the window
  // The window {kSeasonB, kSeasonB + 1} holds none of these matches and the filter excludes most
  // of them. formats still lists every queue seen, once each, so the second 1730 adds nothing.
  h.add(86, 3, false, 1730).add(86, 3, false, 1710).add(86, 3, false, 1750);
  h.add(86, 3, false, 1700).add(86, 3, false, 1720).add(86, 3, false, 1740);
  h.add(86, 3, false, 1730);
  const Statistics s = compute_statistics({}, h.matches(), SeasonWindow{kSeasonB, kSeasonB + 1},
                                          QueueKind{QueueKind::Kind::BraveryArena, 0});
  // Named kinds come first, with 1700 and 1710 merged into one Arena16Players entry, then
  // OtherQueue entries by queue number.
  EXPECT_EQ(s.formats, (std::vector<QueueKind>{{QueueKind::Kind::Arena3x6, 0},
                                               {QueueKind::Kind::BraveryArena, 0},
                                               {QueueKind::Kind::Arena16Players, 0},
                                               {QueueKind::Kind::OtherQueue, 1720},
                                               {QueueKind::Kind::OtherQueue, 1730}}));
  EXPECT_TRUE(compute_statistics({}, {}, std::nullopt, {}).formats.empty());

  // Arena16Players values are equivalent whatever their number, OtherQueue values compare by
  // number, and OtherQueue sorts after the named kinds.
  EXPECT_EQ(
      queue_kind_order({QueueKind::Kind::Arena16Players, 0}, {QueueKind::Kind::Arena16Players, 5}),
      std::weak_ordering::equivalent);
  EXPECT_EQ(queue_kind_order({QueueKind::Kind::OtherQueue, 1}, {QueueKind::Kind::OtherQueue, 2}),
            std::weak_ordering::less);
  EXPECT_EQ(queue_kind_order({QueueKind::Kind::OtherQueue, 0}, {QueueKind::Kind::Arena3x6, 0}),
            std::weak_ordering::greater);
}

TEST(ChampionStatistics, RowOrderByFoldedNameThenId) {
  // Names equal after lower-casing and accent stripping share one key and go by id; a key that
  // is a prefix of another comes first; bytes above ASCII come after the letters; apostrophes
  // and spaces stay in the key.
  std::vector<Champion> list = {
      {"Viego", "Viego", 234},    {"Vi", "Vi", 254},        {"Elise2", "élise", 60},
      {"Elise", "Elise", 61},     {"EliseUp", "ÉLISE", 59}, {"Oslo", "Øslo", 500},
      {"KSante", "K'Santé", 897}, {"Kaisa", "Kai'Sa", 145}, {"Zed", "Zed", 238},
      {"Twin", "Vi", 254},
  };
  History h;
  h.add(777, 3, false);  // a champion missing from the list, named "Champion777"
  // No window is given, so only the row order is under test.
  const Statistics s = compute_statistics(list, h.matches(), std::nullopt, {});
  std::vector<std::string> keys;
  for (const ChampionStats& r : s.rows) keys.push_back(r.key);
  // "ÉLISE" lower-cases to "élise" (U+00E9) and strips to "elise".
  EXPECT_EQ(keys, (std::vector<std::string>{"Champion777", "EliseUp", "Elise2", "Elise", "KSante",
                                            "Kaisa", "Vi", "Twin", "Viego", "Zed", "Oslo"}));
  // Folding lower-cases and drops the accent of é but keeps ø, the apostrophe and the space.
  EXPECT_EQ(champion_sort_key("K'Santé Ø"), "k'sante ø");

  const Statistics empty = compute_statistics({}, {}, kWindowA, {});
  EXPECT_TRUE(empty.rows.empty());
  // A windowed run still yields a summary when the list and the history are both empty, with zero
  // champions.
  EXPECT_EQ(empty.season->champion_count, 0u);
}

TEST(ChampionStatistics, NoMatchAtAll) {
  const Statistics s = compute_statistics(three_champions(), {}, kWindowA, {});
  EXPECT_EQ(row_ids(s), (std::vector<uint32_t>{103, 86, 238}));
  for (const ChampionStats& r : s.rows) {
    EXPECT_EQ(r.games, 0u);
    EXPECT_EQ(r.status, ChampionStatus::NotPlayed);
    EXPECT_EQ(r.attempts, 0u);
  }
  ASSERT_TRUE(s.season.has_value());
  // Fields in order: validated count, champion count (all three listed champions), total attempts,
  // first tries, average, validation order and latest.
  EXPECT_EQ(*s.season, (SeasonSummary{0, 3, 0, 0, std::nullopt, {}, LatestOutcome{}}));
  EXPECT_TRUE(s.placements.empty());
  EXPECT_TRUE(s.validated_by_day.empty());
  EXPECT_TRUE(s.formats.empty());
}

TEST(ChampionStatistics, ValidationsCountedPerUtcDay) {
  // 2025-06-10 00:30 at UTC+2 is 2025-06-09 22:30 UTC.
  const int64_t june9 = kSeasonA + 96 * kDay;  // 2025-06-09 00:00 UTC
  History h;
  // The first two validations fall at 22:30 and 23:00 on the same UTC day, and the third comes
  // three days later.
  h.at(june9 + 22 * kHour + 30 * 60'000, 86, 1, true);
  h.at(june9 + 23 * kHour, 103, 1, true);
  h.at(june9 + 3 * kDay, 238, 1, true);
  const Statistics s = compute_statistics(three_champions(), h.matches(), kWindowA, {});
  EXPECT_EQ(utc_date_of_ms(june9), (CalendarDate{2025, 6, 9}));
  EXPECT_EQ(s.validated_by_day, (std::vector<ValidatedDay>{{{2025, 6, 9}, 2}, {{2025, 6, 12}, 3}}));
  EXPECT_EQ(row_of(s, 86).season->first_top1, (CalendarDate{2025, 6, 9}));
  // All three champions were validated at their first try, so the first bucket holds 3.
  EXPECT_EQ(s.attempt_buckets, (std::array<uint64_t, 5>{3, 0, 0, 0, 0}));
}

TEST(UtcDates, OfMilliseconds) {
  struct Case {
    int64_t ms;
    CalendarDate date;
  };
  // Negative times round down to the earlier day, so -1 and -kDay both fall on the day before the
  // epoch, and -kDay - 1 two days before. The int64_t extremes still give a valid date.
  const std::vector<Case> cases = {
      {-1, {1969, 12, 31}},
      {0, {1970, 1, 1}},
      {kDay - 1, {1970, 1, 1}},
      {-kDay, {1969, 12, 31}},
      {-kDay - 1, {1969, 12, 30}},
      {951'782'400'000, {2000, 2, 29}},
      {951'868'800'000, {2000, 3, 1}},
      {kSeasonB, {2026, 1, 8}},
      {-62'135'596'800'000, {1, 1, 1}},
      {std::numeric_limits<int64_t>::max(), {292'278'994, 8, 17}},
      {std::numeric_limits<int64_t>::min(), {-292'275'055, 5, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(utc_date_of_ms(c.ms), c.date) << c.ms;
}

TEST(MatchMilestones, WhatEachMatchBrings) {
  // Each match is reported right after it is stored, so it is compared with the matches stored
  // before it.
  History h;
  h.add(86, 5, false).add(86, 2, true).add(86, 6, false).add(86, 1, true).add(86, 1, true);
  const std::vector<MatchSummary>& m = h.matches();
  const std::vector<MatchMilestone> expected = {
      MatchMilestone::FirstGameOrWin,  // first game, a loss
      MatchMilestone::FirstGameOrWin,  // first win
      MatchMilestone::None,
      MatchMilestone::Validation,  // first top 1
      MatchMilestone::None,        // a further top 1
  };
  for (size_t i = 0; i < m.size(); ++i) {
    // stored holds the matches up to and including m[i], as if m[i] had just been written.
    const std::span<const MatchSummary> stored(m.data(), i + 1);
    EXPECT_EQ(match_milestone(stored, m[i].match_id), expected[i]) << i;
  }
  // Against the whole season: the only top 1 stays a validation however late it is reported;
  // the first game no longer brings anything once later games are stored.
  EXPECT_EQ(match_milestone(std::span(m.data(), 4), m[3].match_id), MatchMilestone::Validation);
  EXPECT_EQ(match_milestone(m, m[0].match_id), MatchMilestone::None);
  EXPECT_EQ(match_milestone(m, m[3].match_id), MatchMilestone::None);  // m[4] validates too
  // An id that is not in the span gives None.
  EXPECT_EQ(match_milestone(m, "EUW1_404"), MatchMilestone::None);

  History single;
  single.add(86, 1, false);  // a top 1 flagged as a loss still counts as won
  EXPECT_EQ(match_milestone(single.matches(), single.matches()[0].match_id),
            MatchMilestone::Validation);
  EXPECT_EQ(match_milestone({}, "EUW1_1"), MatchMilestone::None);

  EXPECT_EQ(champion_progress_flags(std::span<const MatchSummary>()), ProgressFlags{});
  // A single top 1 sets all three progress flags, even though the match is marked as a loss.
  EXPECT_EQ(champion_progress_flags(single.matches()), (ProgressFlags{true, true, true}));
  // With no season, the progress is the default SeasonProgress.
  EXPECT_EQ(season_progress_of(std::nullopt), SeasonProgress{});
}

}  // namespace
}  // namespace th
