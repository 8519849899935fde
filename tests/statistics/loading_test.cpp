// Statistics loading and the recorded-match report on a real store file, with the image caches in
// a temporary portraits folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/champions/card_image.h"
#include "core/splash/splash.h"
#include "core/statistics/loading.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kDay = 86'400'000;
// The shipped seasons: "Saison 2025" from 2025-03-05, "Saison 1 2026" from 2026-01-08 and
// "Saison 2 2026" from 2026-04-29.
constexpr int64_t kSeason2025 = 1'741'132'800'000;
// These starts line up with the season names that load_statistics and the other loaders resolve:
// "Saison 2025", "Saison 1 2026" and "Saison 2 2026".
constexpr int64_t kSeason1_2026 = 1'767'830'400'000;
constexpr int64_t kSeason2_2026 = 1'777'420'800'000;

// The main account, which owns every added match unless a test names another puuid.
constexpr const char* kPuuid = "puuid-main";

// Each test gets a new store file in its own temporary folder, with two accounts and three
// champions (ids 103, 86 and 238) already inserted.
class StatisticsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = test::open_test_store(folder_.path() / "tallyhorn.db");
    // A fatal failure in SetUp stops the test body from running, so the tests never use a null
    // store.
    ASSERT_NE(store_, nullptr);
    test::exec(*store_,
               "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('puuid-main', 'Main', "
               "'EUW'), ('puuid-other', 'Other', 'EUW');"
               "INSERT INTO champions (id, key, name) VALUES (103, 'Ahri', 'Ahri'), "
               "(86, 'Garen', 'Garen'), (238, 'Zed', 'Zed');");
  }

  // Writes one match row straight into the matches table with an empty raw payload. The champion
  // name is derived from the id, so tests that need another name update it afterwards.
  void add_match(const std::string& match_id, uint32_t champion, uint8_t placement, bool win,
                 int64_t start, uint32_t queue = 1750, bool provisional = false,
                 const std::string& puuid = kPuuid) {
    auto db = store_->connection.lock();
    auto done = db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '{}', ?9)",
        puuid, match_id, queue, champion, "Name" + std::to_string(champion), placement, win, start,
        provisional);
    // This ASSERT only returns from the helper, and the calling test carries on.
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // Creates the parent folders first; the one-byte content does not matter, only the file's name
  // and kind.
  void write_file(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  // Collects every RecordedMatch that report_recorded_match passes to the callback, and checks
  // that each call arrives on the calling thread.
  std::vector<RecordedMatch> report(const std::string& match_id,
                                    const std::string& puuid = kPuuid) {
    std::vector<RecordedMatch> calls;
    const auto caller = std::this_thread::get_id();
    report_recorded_match(*store_, puuid, match_id, [&](RecordedMatch r) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      calls.push_back(std::move(r));
    });
    return calls;
  }

  test::TempFolder folder_;
  std::unique_ptr<MatchStore> store_;
};

const ChampionStats& row_of(const Statistics& s, uint32_t id) {
  for (const ChampionStats& r : s.rows) {
    if (r.id == id) return r;
  }
  ADD_FAILURE() << "no row for " << id;
  static const ChampionStats none;
  return none;
}

TEST_F(StatisticsStore, UnknownSeasonFailsBeforeTheStoreIsRead) {
  // Once the champions table is gone, any read of it fails. Getting UnknownSeason therefore shows
  // that the season name is checked before the store is read.
  test::exec(*store_, "DROP TABLE champions;");
  auto unknown = load_statistics(*store_, kPuuid, {std::string("Saison 9"), std::nullopt});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().kind, CoreError::Kind::UnknownSeason);
  // The French error text is compared exactly.
  EXPECT_EQ(core_error_message(unknown.error()), "Saison inconnue : « Saison 9 ».");
  // Names compare exactly.
  EXPECT_EQ(
      load_statistics(*store_, kPuuid, {std::string("saison 2025"), std::nullopt}).error().kind,
      CoreError::Kind::UnknownSeason);

  // A known season goes on to the champion list, whose failure is returned.
  auto known = load_statistics(*store_, kPuuid, {std::string("Saison 2025"), std::nullopt});
  ASSERT_FALSE(known.ok());
  EXPECT_EQ(known.error().kind, CoreError::Kind::Storage);
}

TEST_F(StatisticsStore, MatchesThatCannotBeReadFailTheCall) {
  test::exec(*store_, "DROP TABLE matches;");
  // Even with no season, an unreadable matches table fails the whole load.
  auto stats = load_statistics(*store_, kPuuid, {});
  ASSERT_FALSE(stats.ok());
  EXPECT_EQ(stats.error().kind, CoreError::Kind::Storage);
}

TEST_F(StatisticsStore, SeasonWindowsOfTheTableAndTheAccountsOwnMatches) {
  add_match("EUW1_1", 86, 1, true, kSeason2025 + kDay);
  add_match("EUW1_2", 86, 3, false, kSeason1_2026 - 1);
  add_match("EUW1_3", 103, 2, true, kSeason1_2026);
  // A match 3650 days after the last season's start still falls in that season, because the last
  // season has no end.
  add_match("EUW1_4", 238, 1, true, kSeason2_2026 + 3650 * kDay);  // years ahead
  add_match("EUW1_5", 238, 4, false, kSeason2_2026, 1740);
  // The other account's top 1 for 103 must not count for the main account.
  add_match("EUW1_6", 103, 1, true, kSeason2025 + kDay, 1750, false, "puuid-other");

  auto s2025 = load_statistics(*store_, kPuuid, {std::string("Saison 2025"), std::nullopt});
  ASSERT_TRUE(s2025.ok()) << s2025.error().text;
  // The two 2025 games of 86 are the one a day in and the one in the last millisecond before the
  // next season.
  EXPECT_EQ(row_of(*s2025, 86).games, 2u);
  EXPECT_EQ(row_of(*s2025, 86).status, ChampionStatus::Validated);
  EXPECT_EQ(row_of(*s2025, 103).status, ChampionStatus::NotPlayed);  // the other account's top 1
  EXPECT_EQ(s2025->season->validated_count, 1u);
  EXPECT_EQ(s2025->season->champion_count, 3u);

  auto last = load_statistics(*store_, kPuuid, {std::string("Saison 2 2026"), std::nullopt});
  ASSERT_TRUE(last.ok());
  // In time order the placement 4 game comes years before the top 1, which makes two attempts for
  // 238.
  EXPECT_EQ(row_of(*last, 238).games, 2u);
  EXPECT_EQ(row_of(*last, 238).attempts, 2u);
  EXPECT_EQ(row_of(*last, 238).status, ChampionStatus::Validated);

  auto bravery = load_statistics(
      *store_, kPuuid, {std::string("Saison 2 2026"), QueueKind{QueueKind::Kind::BraveryArena, 0}});
  ASSERT_TRUE(bravery.ok());
  // The Bravery filter keeps only the 1740 game, while status still comes from all formats.
  EXPECT_EQ(row_of(*bravery, 238).games, 1u);
  EXPECT_EQ(row_of(*bravery, 238).status, ChampionStatus::Validated);

  auto all = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(all.ok());
  EXPECT_FALSE(all->season.has_value());
  EXPECT_EQ(row_of(*all, 86).status, ChampionStatus::NoSeason);
  // formats gathers the queues of the main account's matches: 1750 first, then 1740.
  EXPECT_EQ(all->formats, (std::vector<QueueKind>{{QueueKind::Kind::Arena3x6, 0},
                                                  {QueueKind::Kind::BraveryArena, 0}}));
}

// The progression counter check compares the client's counter with what the statistics of the
// counter's season count as validated.
TEST_F(StatisticsStore, ProgressCounterCheckComparesTheSeasonsValidatedCount) {
  add_match("EUW1_1", 86, 1, true, kSeason2025);
  // A second top 1 of the same champion adds no second validation.
  add_match("EUW1_2", 86, 1, true, kSeason2025 + 1);                  // the same champion again
  add_match("EUW1_3", 103, 1, true, kSeason2025 + kDay, 1700, true);  // provisional counts
  add_match("EUW1_4", 238, 2, true, kSeason2025 + kDay);
  add_match("EUW1_5", 238, 1, true, kSeason1_2026);    // the next season
  // 266 is before the first season, so only the other account's top 1 for it counts in 2025, and
  // only for that account.
  add_match("EUW1_6", 266, 1, true, kSeason2025 - 1);  // before the first season
  add_match("EUW1_7", 266, 1, true, kSeason2025 + kDay, 1750, false, "puuid-other");
  // 777 is missing from the champion list but still counts in season 1 2026, which makes two with
  // 238.
  add_match("EUW1_8", 777, 1, true, kSeason1_2026 + kDay);  // not in the champion list

  const AccountRow main{kPuuid, "Main", "EUW"};
  const AccountRow other{"puuid-other", "Other", "EUW"};
  struct Case {
    std::optional<ProgressionCounter> counter;
    std::optional<AccountRow> account;
    ProgressCheck expected;
  };
  // The last two fields hold the counter's value and the validated count found, which stays 0
  // without an account or with an unknown season name. For the main account in 2025 that count is
  // two: 86, counted once, and the provisional 103.
  const Case cases[] = {
      {std::nullopt, main, {0, 0, 0}},
      {ProgressionCounter{"Saison 2025", 2}, std::nullopt, {0, 2, 0}},
      {ProgressionCounter{"saison 2025", 2}, main, {0, 2, 0}},  // no season of that name
      {ProgressionCounter{"Saison 2025", 2}, main, {1, 2, 2}},
      {ProgressionCounter{"Saison 2025", 3}, main, {2, 3, 2}},
      {ProgressionCounter{"Saison 1 2026", 2}, main, {1, 2, 2}},
      {ProgressionCounter{"Saison 2 2026", 0}, main, {1, 0, 0}},
      {ProgressionCounter{"Saison 2025", 1}, other, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    {
      auto state = store_->state.lock();
      state->progression_counter = c.counter;
      state->active_account = c.account;
      // A sentinel is stored before each call, so each case shows that check_progress_counter
      // overwrote the check.
      state->progress_check = ProgressCheck{ProgressCheck::Differ, 99, 99};
    }
    check_progress_counter(*store_);
    EXPECT_EQ(store_->state.lock()->progress_check, c.expected)
        << (c.counter ? c.counter->season : "no counter") << " "
        << (c.account ? c.account->puuid : "no account");
  }
}

TEST_F(StatisticsStore, MasteryPoints) {
  add_match("EUW1_1", 86, 2, true, kSeason2025 + kDay);
  // Never fetched: no points at all, even with stray rows.
  test::exec(*store_, "INSERT INTO mastery VALUES ('puuid-main', 86, 1234);");
  auto never = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(never.ok());
  for (const ChampionStats& r : never->rows) EXPECT_EQ(r.mastery_points, std::nullopt) << r.name;

  // Fetched: stored points, 0 for a champion without a row.
  test::exec(*store_, "INSERT INTO meta VALUES ('mastery:puuid-main', '1');");
  auto fetched = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(fetched.ok());
  EXPECT_EQ(row_of(*fetched, 86).mastery_points, 1234);
  // Once fetched, a champion without a stored row gets 0 rather than no value.
  EXPECT_EQ(row_of(*fetched, 103).mastery_points, 0);
  EXPECT_EQ(row_of(*fetched, 238).mastery_points, 0);

  // Fetched with an empty reply: every row at 0.
  test::exec(*store_, "DELETE FROM mastery;");
  auto empty = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(empty.ok());
  for (const ChampionStats& r : empty->rows) EXPECT_EQ(r.mastery_points, 0) << r.name;

  // Unreadable: ignored, the rest of the statistics stand.
  test::exec(*store_, "DROP TABLE mastery;");
  auto unreadable = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(unreadable.ok()) << unreadable.error().text;
  EXPECT_EQ(row_of(*unreadable, 86).games, 1u);
  for (const ChampionStats& r : unreadable->rows) EXPECT_EQ(r.mastery_points, std::nullopt);
}

TEST_F(StatisticsStore, ImagePathsFromTheCachedFiles) {
  // A champion missing from the list but named like a listed key gets a row of the same key.
  add_match("EUW1_1", 999, 3, false, kSeason2025 + kDay);
  // Champion 999 now shares the key of 103, and the row order puts it right after 103.
  test::exec(*store_, "UPDATE matches SET champion_name = 'Ahri' WHERE match_id = 'EUW1_1';");

  const fs::path portraits = folder_.path() / "portraits";
  write_file(portraits / "Ahri.png");
  write_file(portraits / "Garen.png");
  // A lowercase "zed" does not match the key "Zed".
  write_file(portraits / "zed.png");  // names compare exactly
  write_file(portraits / "cards" / "Ahri.jpg");
  // A card with an uppercase ".JPG" suffix is not picked up.
  write_file(portraits / "cards" / "Zed.JPG");
  fs::create_directories(portraits / "Zed.png");  // a folder is not a portrait
  write_file(portraits / "splashes" / "Ahri.40.20.jpg");
  write_file(portraits / "splashes" / "Garen.50.30.jpg");

  // Without a portraits folder nothing is listed.
  auto bare = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(bare.ok());
  for (const ChampionStats& r : bare->rows) {
    EXPECT_EQ(r.portrait_path, std::nullopt);
    EXPECT_EQ(r.card_path, std::nullopt);
    EXPECT_EQ(r.splash, std::nullopt);
  }

  // with_champion_source takes the store by move and returns the store used from here on, which is
  // why store_ is reassigned. portraits is passed as the folder the image lookups read.
  store_ = with_champion_source(std::move(store_), nullptr, portraits);
  auto stats = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(stats.ok());
  ASSERT_EQ(stats->rows.size(), 4u);
  // Taking these rows by index relies on the row order: id 103 comes before 999 under the shared
  // name.
  const ChampionStats& ahri = stats->rows[0];
  const ChampionStats& twin = stats->rows[1];
  ASSERT_EQ(ahri.id, 103u);
  ASSERT_EQ(twin.id, 999u);
  EXPECT_EQ(ahri.portrait_path, portraits / "Ahri.png");
  EXPECT_EQ(ahri.card_path, card_image_path(portraits, "Ahri"));
  EXPECT_EQ(ahri.splash, (SplashArt{"Ahri", portraits / "splashes" / "Ahri.40.20.jpg", 40, 20}));
  // Portraits go by key, so both rows get the same file, while the splash goes only to the first
  // row of the key.
  EXPECT_EQ(twin.portrait_path, portraits / "Ahri.png");
  EXPECT_EQ(twin.splash, std::nullopt);  // a listed splash goes to one row only

  const ChampionStats& garen = row_of(*stats, 86);
  EXPECT_EQ(garen.portrait_path, portraits / "Garen.png");
  EXPECT_EQ(garen.card_path, std::nullopt);
  // Garen.50.30.jpg is in the splashes folder, so this row gets a splash.
  EXPECT_TRUE(garen.splash.has_value());

  const ChampionStats& zed = row_of(*stats, 238);
  EXPECT_EQ(zed.portrait_path, std::nullopt);
  EXPECT_EQ(zed.card_path, std::nullopt);
  EXPECT_EQ(zed.splash, std::nullopt);

  // Missing folders count as empty.
  fs::remove_all(portraits);
  // Once the folders are removed the load still succeeds, with no portrait paths.
  auto gone = load_statistics(*store_, kPuuid, {});
  ASSERT_TRUE(gone.ok());
  for (const ChampionStats& r : gone->rows) EXPECT_EQ(r.portrait_path, std::nullopt);
}

// One read for two queries gives what two separate loads give, images and mastery included; an
// unknown season fails its own query only, a failed read fails both.
TEST_F(StatisticsStore, PairOfQueriesFromOneRead) {
  add_match("EUW1_1", 86, 1, true, kSeason2025 + kDay);
  add_match("EUW1_2", 103, 2, true, kSeason1_2026 + kDay, 1740);
  add_match("EUW1_3", 238, 1, true, kSeason2_2026 + kDay);
  add_match("EUW1_4", 103, 1, true, kSeason2_2026 + 2 * kDay, 1750, true);
  test::exec(*store_,
             "INSERT INTO meta VALUES ('mastery:puuid-main', '1');"
             "INSERT INTO mastery VALUES ('puuid-main', 86, 1234);"
             // A second row of the key Ahri: the splash goes to the first only, in each result.
             "INSERT INTO champions (id, key, name) VALUES (999, 'Ahri', 'Ahri bis');");
  const fs::path portraits = folder_.path() / "portraits";
  write_file(portraits / "Ahri.png");
  write_file(portraits / "cards" / "Garen.jpg");
  write_file(portraits / "splashes" / "Ahri.40.20.jpg");
  store_ = with_champion_source(std::move(store_), nullptr, portraits);

  const StatisticsQuery arena{std::string("Saison 2 2026"),
                              QueueKind{QueueKind::Kind::Arena3x6, 0}};
  const StatisticsQuery season{std::string("Saison 2 2026"), std::nullopt};
  const StatisticsQuery all{};
  const StatisticsQuery bravery{std::string("Saison 1 2026"),
                                QueueKind{QueueKind::Kind::BraveryArena, 0}};
  // The pairs include one query twice, and an unfiltered query next to a filtered one.
  const std::pair<StatisticsQuery, StatisticsQuery> cases[] = {
      {arena, season}, {season, season}, {all, season}, {bravery, all}};
  for (const auto& [first, second] : cases) {
    StatisticsPair pair = load_statistics_pair(*store_, kPuuid, first, second);
    auto one = load_statistics(*store_, kPuuid, first);
    auto two = load_statistics(*store_, kPuuid, second);
    ASSERT_TRUE(pair.first.ok() && pair.second.ok() && one.ok() && two.ok());
    // Each result of the pair must equal the separate load of the same query in every field.
    EXPECT_EQ(*pair.first, *one);
    EXPECT_EQ(*pair.second, *two);
    EXPECT_TRUE(row_of(*pair.second, 103).splash.has_value());
    EXPECT_FALSE(row_of(*pair.second, 999).splash.has_value());
    EXPECT_EQ(row_of(*pair.first, 86).mastery_points, 1234);
  }

  StatisticsPair unknown =
      load_statistics_pair(*store_, kPuuid, {std::string("Saison 9"), std::nullopt}, season);
  ASSERT_FALSE(unknown.first.ok());
  EXPECT_EQ(unknown.first.error().kind, CoreError::Kind::UnknownSeason);
  // The unknown season fails only its own half, and the other half matches a separate load.
  ASSERT_TRUE(unknown.second.ok());
  EXPECT_EQ(*unknown.second, *load_statistics(*store_, kPuuid, season));

  test::exec(*store_, "DROP TABLE matches;");
  StatisticsPair failed = load_statistics_pair(*store_, kPuuid, season, all);
  // A failed read of the matches fails both halves, each with the Storage kind.
  ASSERT_FALSE(failed.first.ok() || failed.second.ok());
  EXPECT_EQ(failed.first.error().kind, CoreError::Kind::Storage);
  EXPECT_EQ(failed.second.error().kind, CoreError::Kind::Storage);
}

TEST_F(StatisticsStore, ReportedMilestones) {
  // Garen: a top 1 in "Saison 2025", then in "Saison 1 2026" a loss, a win and two top 1s, each
  // reported right after it is stored.
  const int64_t t = kSeason1_2026 + kDay;
  // This earlier-season top 1 does not count for season 1 2026.
  add_match("EUW1_100", 86, 1, true, kSeason2025 + kDay);

  add_match("EUW1_101", 86, 5, false, t, 1720, true);
  const auto first = report("EUW1_101");
  ASSERT_EQ(first.size(), 1u);
  // The game id is parsed from the match id, the season is named from the match's start, and queue
  // 1720 becomes an OtherQueue entry. FirstGameOrWin comes from being the champion's first game of
  // the season.
  EXPECT_EQ(first[0], (RecordedMatch{101, kPuuid, "EUW1_101", std::string("Saison 1 2026"),
                                     QueueKind{QueueKind::Kind::OtherQueue, 1720}, t, 86, true,
                                     MatchMilestone::FirstGameOrWin}));

  add_match("EUW1_102", 86, 2, true, t + 1000);
  // The placement 2 win is the first win of the season, which again gives FirstGameOrWin.
  EXPECT_EQ(report("EUW1_102").at(0).milestone, MatchMilestone::FirstGameOrWin);

  add_match("EUW1_103", 86, 1, true, t + 2000);
  const auto validating = report("EUW1_103");
  ASSERT_EQ(validating.size(), 1u);
  EXPECT_EQ(validating[0].milestone, MatchMilestone::Validation);
  EXPECT_EQ(validating[0].queue, (QueueKind{QueueKind::Kind::Arena3x6, 0}));
  EXPECT_FALSE(validating[0].provisional);
  // Reporting the same match again, with nothing new stored, gives the same milestone.
  EXPECT_EQ(report("EUW1_103").at(0).milestone, MatchMilestone::Validation);  // reported again

  add_match("EUW1_104", 86, 1, true, t + 3000);
  // A second top 1 in the season brings nothing.
  EXPECT_EQ(report("EUW1_104").at(0).milestone, MatchMilestone::None);

  // Each report compares with all the season's other matches, whatever their order.
  EXPECT_EQ(report("EUW1_101").at(0).milestone, MatchMilestone::None);
  const auto earlier = report("EUW1_100");
  ASSERT_EQ(earlier.size(), 1u);
  // EUW1_100 is the only 2025 match of 86, so it keeps Validation however late it is reported.
  EXPECT_EQ(earlier[0].milestone, MatchMilestone::Validation);
  EXPECT_EQ(earlier[0].season, std::string("Saison 2025"));
}

TEST_F(StatisticsStore, ReportedMatchBeforeTheFirstSeason) {
  add_match("NA1_7", 103, 1, true, kSeason2025 - 1);
  const auto calls = report("NA1_7");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].season, std::nullopt);
  EXPECT_EQ(calls[0].milestone, MatchMilestone::None);
  // The game id comes from the digits after the underscore of "NA1_7".
  EXPECT_EQ(calls[0].game_id, 7u);
}

TEST_F(StatisticsStore, NoReportWithoutAReadableMatch) {
  add_match("EUW1_1", 86, 1, true, kSeason2025 + kDay);
  // Neither an unknown id nor another account's match gives a callback.
  EXPECT_TRUE(report("EUW1_2").empty());                 // not stored
  EXPECT_TRUE(report("EUW1_1", "puuid-other").empty());  // another account's id

  // The season's other matches cannot be read: a stored value out of range.
  add_match("EUW1_3", 86, 2, true, kSeason2025 + 2 * kDay);
  // 300 does not fit in the uint8_t placement, so reading the season's matches fails and the valid
  // EUW1_1 is not reported either.
  test::exec(*store_, "UPDATE matches SET placement = 300 WHERE match_id = 'EUW1_3';");
  EXPECT_TRUE(report("EUW1_1").empty());

  test::exec(*store_, "DROP TABLE matches;");
  EXPECT_TRUE(report("EUW1_1").empty());
}

TEST(GameIds, OfMatchIds) {
  struct Case {
    const char* match_id;
    std::optional<uint64_t> game_id;
  };
  // Only the digits after the last underscore are read, as an unsigned decimal number with at most
  // one '+'. Empty digits, a minus, a space, trailing characters, a value above the uint64_t
  // maximum and a string without an underscore all give no id.
  const std::vector<Case> cases = {
      {"EUW1_7123456789", 7'123'456'789},
      {"EUW1_+42", 42},
      {"A_B_12", 12},  // only the part after the last "_"
      {"EUW1_0", 0},
      {"EUW1_18446744073709551615", std::numeric_limits<uint64_t>::max()},
      {"EUW1_18446744073709551616", std::nullopt},
      {"EUW1_", std::nullopt},
      {"EUW1_+", std::nullopt},
      {"EUW1_-", std::nullopt},
      {"EUW1_-5", std::nullopt},
      {"EUW1_12a", std::nullopt},
      {"EUW1_ 12", std::nullopt},
      {"EUW1_1_x", std::nullopt},
      {"12345", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(game_id_of_match_id(c.match_id), c.game_id) << c.match_id;
}

TEST_F(StatisticsStore, RecentChampionMatchesNewestFirst) {
  add_match("EUW1_1", 86, 3, false, kSeason2025 + kDay);
  add_match("EUW1_3", 86, 2, true, kSeason2025 + 2 * kDay);
  // EUW1_3 and EUW1_2 share one start, and the expected order puts EUW1_3 first.
  add_match("EUW1_2", 86, 4, false, kSeason2025 + 2 * kDay);
  // Matches of the next season are left out.
  add_match("EUW1_4", 86, 1, true, kSeason1_2026);  // next season
  // Matches of another champion are left out.
  add_match("EUW1_5", 103, 1, true, kSeason2025 + 3 * kDay);

  auto ids = [](const std::vector<MatchSummary>& matches) {
    std::vector<std::string> out;
    for (const MatchSummary& m : matches) out.push_back(m.match_id);
    return out;
  };
  auto all = recent_champion_matches(*store_, kPuuid, 86, "Saison 2025", 10);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(ids(*all), (std::vector<std::string>{"EUW1_3", "EUW1_2", "EUW1_1"}));
  // A limit of 2 keeps the two newest matches.
  EXPECT_EQ(ids(*recent_champion_matches(*store_, kPuuid, 86, "Saison 2025", 2)),
            (std::vector<std::string>{"EUW1_3", "EUW1_2"}));
  // A limit of 0 gives an empty list, not a failure.
  EXPECT_TRUE(recent_champion_matches(*store_, kPuuid, 86, "Saison 2025", 0)->empty());
  auto unknown = recent_champion_matches(*store_, kPuuid, 86, "Saison 9", 5);
  ASSERT_FALSE(unknown.ok());
  // An unknown season fails with the same message as load_statistics.
  EXPECT_EQ(core_error_message(unknown.error()), "Saison inconnue : « Saison 9 ».");
}

}  // namespace
}  // namespace th
