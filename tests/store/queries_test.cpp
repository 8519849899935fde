/*
 * Checks the match, account and meta queries against a real store holding accounts p1, p2 and p3,
 * with match rows inserted straight into SQL by add_match. The tests cover the order and freshness
 * of an account's summaries, the range checks on each column read, the half-open time window of
 * champion matches, counts, the platform lookup and the three outcomes of write_match_row. They
 * also cover parsing one participant's JSON, the death-recap queue, and the helpers that parse
 * meta integers and compute an import start.
 */
#include "core/store/queries.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/json/json.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using test::exec;
using test::rows_of;

class QueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = test::open_test_store(temp_.path() / "tallyhorn.db");
    ASSERT_TRUE(store_);
    // p2 and p3 differ only in the case of their game name, which AccountsInByteOrder relies on.
    exec(*store_, R"sql(
      INSERT INTO accounts (puuid, game_name, tag_line) VALUES
        ('p1', 'Alpha', 'EUW'), ('p2', 'beta', 'NA1'), ('p3', 'Beta', 'NA1');
    )sql");
  }

  // Inserts a match row directly.
  void add_match(const std::string& puuid, const std::string& match_id, int64_t started,
                 int champion = 266, int placement = 1, int provisional = 0) {
    // Columns go in table order: puuid, match id, queue 1750, champion id, name 'Aatrox',
    // placement, win, start, JSON '{}', provisional. Win is derived from placement: placements 1
    // through 3 give 1, so placement 5 gives 0. Arguments are pasted in unquoted, so ids must
    // contain no single quote.
    exec(*store_, "INSERT INTO matches VALUES ('" + puuid + "', '" + match_id + "', 1750, " +
                      std::to_string(champion) + ", 'Aatrox', " + std::to_string(placement) + ", " +
                      std::to_string(placement <= 3 ? 1 : 0) + ", " + std::to_string(started) +
                      ", '{}', " + std::to_string(provisional) + ");");
  }

  static std::vector<std::string> ids_of(const std::vector<MatchSummary>& matches) {
    std::vector<std::string> ids;
    for (const MatchSummary& m : matches) ids.push_back(m.match_id);
    return ids;
  }

  test::TempFolder temp_;
  std::unique_ptr<MatchStore> store_;
};

TEST_F(QueriesTest, AccountMatchesOldestFirstTiesByMatchId) {
  add_match("p1", "EUW1_3", 2000);
  add_match("p1", "EUW1_2", 1000);
  add_match("p1", "EUW1_1", 2000, 86, 5, 1);
  add_match("p2", "EUW1_9", 500);
  auto matches = load_account_matches(*store_, "p1");
  ASSERT_TRUE(matches.ok());
  // EUW1_2 starts first at 1000. EUW1_1 and EUW1_3 both start at 2000, so the match id breaks the
  // tie. p2's row is left out.
  EXPECT_EQ(ids_of(*matches), (std::vector<std::string>{"EUW1_2", "EUW1_1", "EUW1_3"}));
  // Fields: id, queue, champion 86, name, placement 5, win false since 5 is above 3, start 2000,
  // provisional true.
  EXPECT_EQ((*matches)[1], (MatchSummary{"EUW1_1", 1750, 86, "Aatrox", 5, false, 2000, true}));
  // An unknown account gives an empty list, not an error.
  auto none = load_account_matches(*store_, "nobody");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

// The account's summaries are kept from one read to the next while nothing changed; every
// change, through the store's connection or any other, is seen by the next read and count.
TEST_F(QueriesTest, RepeatedAccountReadsFollowEveryChange) {
  add_match("p1", "EUW1_1", 1000);
  auto first = load_account_matches(*store_, "p1");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(load_account_matches(*store_, "p1").value(), *first);
  EXPECT_EQ(count_account_matches(*store_, "p1").value(), 1u);

  add_match("p1", "EUW1_2", 2000);  // through the store's connection
  EXPECT_EQ(ids_of(load_account_matches(*store_, "p1").value()),
            (std::vector<std::string>{"EUW1_1", "EUW1_2"}));
  EXPECT_EQ(count_account_matches(*store_, "p1").value(), 2u);
  EXPECT_EQ(count_account_matches(*store_, "p2").value(), 0u);  // another account
  EXPECT_TRUE(load_account_matches(*store_, "p2").value().empty());
  ASSERT_EQ(load_account_matches(*store_, "p1").value().size(), 2u);

  // A second connection opened straight on the file. Its writes never pass through the store, yet
  // the next read must reflect them.
  auto other =
      sqlite::Database::open((temp_.path() / "tallyhorn.db").string(), SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(other->execute("UPDATE matches SET placement = 7 WHERE match_id = 'EUW1_2'"));
  ASSERT_TRUE(other->execute("DELETE FROM matches WHERE match_id = 'EUW1_1'"));
  auto after = load_account_matches(*store_, "p1");
  ASSERT_TRUE(after.ok());
  ASSERT_EQ(ids_of(*after), std::vector<std::string>{"EUW1_2"});
  EXPECT_EQ((*after)[0].placement, 7);
  EXPECT_EQ(count_account_matches(*store_, "p1").value(), 1u);

  // A dropped table changes no row: it is reported all the same.
  exec(*store_, "CREATE TABLE kept AS SELECT * FROM matches; DROP TABLE matches;");
  EXPECT_FALSE(load_account_matches(*store_, "p1").ok());
  exec(*store_, "ALTER TABLE kept RENAME TO matches;");
  ASSERT_TRUE(load_account_matches(*store_, "p1").ok());

  // A row that became unreadable is reported, not answered from the earlier read.
  exec(*store_, "UPDATE matches SET placement = 'first';");
  EXPECT_FALSE(load_account_matches(*store_, "p1").ok());
}

TEST_F(QueriesTest, MatchSummaryOfOneAccount) {
  add_match("p1", "EUW1_1", 1000);
  auto found = load_match_summary(*store_, "p1", "EUW1_1");
  ASSERT_TRUE(found.ok());
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->started_at_ms, 1000);
  for (auto [puuid, match_id] : {std::pair{"p2", "EUW1_1"}, std::pair{"p1", "EUW1_2"}}) {
    auto missing = load_match_summary(*store_, puuid, match_id);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
  }
}

TEST_F(QueriesTest, StoredValuesOutsideTheirFieldFailAsStorageErrors) {
  struct Case {
    const char* assignment;
    const char* message;
  };
  // Each index is the column's place in the read: queue 1, champion id 2, name 3, placement 4,
  // start 6. Placement must lie in 0 to 255, and queue and champion id in 0 to 4294967295. The
  // start must be an integer, and the name must be text that is valid UTF-8.
  const Case cases[] = {
      {"placement = 256", "Integer 256 out of range at index 4"},
      {"placement = -1", "Integer -1 out of range at index 4"},
      {"queue_id = -1", "Integer -1 out of range at index 1"},
      {"champion_id = 4294967296", "Integer 4294967296 out of range at index 2"},
      {"placement = 'first'", "Invalid column type Text at index: 4, name: placement"},
      {"started_at_ms = 1.5", "Invalid column type Real at index: 6, name: started_at_ms"},
      {"champion_name = x'00ff'", "Invalid column type Blob at index: 3, name: champion_name"},
      {"champion_name = CAST(x'c328' AS TEXT)", "Invalid UTF-8 text at index 3"},
  };
  for (const Case& c : cases) {
    // Each case starts from one fresh row, so only its own assignment is under test.
    exec(*store_, "DELETE FROM matches;");
    add_match("p1", "EUW1_1", 1000);
    exec(*store_, std::string("UPDATE matches SET ") + c.assignment + ";");
    auto matches = load_account_matches(*store_, "p1");
    ASSERT_FALSE(matches.ok()) << c.assignment;
    EXPECT_EQ(matches.error().kind, CoreError::Kind::Storage);
    EXPECT_EQ(matches.error().text, c.message);
    auto one = load_match_summary(*store_, "p1", "EUW1_1");
    EXPECT_FALSE(one.ok()) << c.assignment;
  }
  // The widest values that fit are read back unchanged.
  exec(*store_, "DELETE FROM matches;");
  add_match("p1", "EUW1_1", 1000);
  // A win of 7 reads back as true.
  exec(*store_,
       "UPDATE matches SET placement = 255, queue_id = 4294967295, champion_id = 4294967295, "
       "started_at_ms = -9223372036854775808, win = 7;");
  auto matches = load_account_matches(*store_, "p1");
  ASSERT_TRUE(matches.ok()) << matches.error().text;
  EXPECT_EQ((*matches)[0], (MatchSummary{"EUW1_1", UINT32_MAX, UINT32_MAX, "Aatrox", 255, true,
                                         INT64_MIN, false}));
}

TEST_F(QueriesTest, ChampionMatchesIncludeTheirFromBoundAndExcludeTheirToBound) {
  add_match("p1", "EUW1_1", 999, 266);
  add_match("p1", "EUW1_2", 1000, 266);
  add_match("p1", "EUW1_3", 1999, 266);
  add_match("p1", "EUW1_4", 2000, 266);
  add_match("p1", "EUW1_5", 1500, 86);
  add_match("p2", "EUW1_6", 1500, 266);
  // The window includes its from bound and excludes its to bound: 999 and 2000 fall outside, while
  // 1000 and 1999 fall inside. Champion 86 and p2's row never match.
  auto matches = load_champion_matches(*store_, "p1", 266, 1000, 2000);
  ASSERT_TRUE(matches.ok());
  EXPECT_EQ(ids_of(*matches), (std::vector<std::string>{"EUW1_2", "EUW1_3"}));
  // The widest bounds return all four champion-266 matches of p1, including the one at start 2000.
  auto all = load_champion_matches(*store_, "p1", 266, INT64_MIN, INT64_MAX);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all->size(), 4u);
}

TEST_F(QueriesTest, CountsLatestStartAndFinalIds) {
  auto empty_latest = latest_match_start(*store_, "p1");
  ASSERT_TRUE(empty_latest.ok());
  EXPECT_FALSE(empty_latest->has_value());
  EXPECT_EQ(*count_account_matches(*store_, "p1"), 0u);

  // This row is provisional and starts last, at 3000. It counts for the latest start and for the
  // count, but final_match_ids leaves it out.
  add_match("p1", "EUW1_1", 3000, 266, 1, 1);
  add_match("p1", "EUW1_2", -5);
  add_match("p1", "EUW1_3", 20);
  add_match("p2", "EUW1_4", 9000);
  EXPECT_EQ(*latest_match_start(*store_, "p1"), std::optional<int64_t>(3000));
  EXPECT_EQ(*count_account_matches(*store_, "p1"), 3u);
  EXPECT_EQ(*final_match_ids(*store_, "p1"), (std::unordered_set<std::string>{"EUW1_2", "EUW1_3"}));
}

TEST_F(QueriesTest, AccountsInByteOrder) {
  auto accounts = list_accounts(*store_);
  ASSERT_TRUE(accounts.ok());
  // Sorted by game name byte by byte, not by puuid: 'B' is 0x42 and 'b' is 0x62, so Beta (p3)
  // comes before beta (p2).
  EXPECT_EQ(*accounts, (std::vector<AccountRow>{
                           {"p1", "Alpha", "EUW"}, {"p3", "Beta", "NA1"}, {"p2", "beta", "NA1"}}));
}

TEST_F(QueriesTest, AccountPlatform) {
  struct Case {
    std::vector<std::pair<std::string, int64_t>> matches;  // of p1
    std::optional<std::string> platform_meta;
    std::optional<std::string> expected;
  };
  // The platform is the part of the newest match id before its first underscore, kept in its case:
  // EUW1 from the match at start 10 over meta KR, na1 when that match is newest, and BR1 from
  // BR1_2_3. With no underscore or no match, the meta value under 'platform:p1' is used; with
  // neither, the answer is nullopt.
  const Case cases[] = {
      {{{"EUW1_7012345678", 10}, {"na1_5", 5}}, "KR", "EUW1"},
      {{{"EUW1_1", 5}, {"na1_5", 10}}, std::nullopt, "na1"},
      {{{"BR1_2_3", 5}}, std::nullopt, "BR1"},
      {{{"nounderscore", 5}}, "KR", "KR"},
      {{{"nounderscore", 5}}, std::nullopt, std::nullopt},
      {{}, "OC1", "OC1"},
      {{}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Both tables are cleared so each case sees only its own rows.
    exec(*store_, "DELETE FROM matches; DELETE FROM meta;");
    for (const auto& [id, started] : c.matches) add_match("p1", id, started);
    if (c.platform_meta) {
      exec(*store_, "INSERT INTO meta VALUES ('platform:p1', '" + *c.platform_meta + "');");
    }
    auto platform = account_platform(*store_, "p1");
    ASSERT_TRUE(platform.ok());
    EXPECT_EQ(*platform, c.expected);
  }
}

TEST_F(QueriesTest, WriteMatchRowOutcomes) {
  add_match("p1", "EUW1_1", 100, 266, 7, 1);  // provisional
  add_match("p2", "EUW1_1", 100, 266, 7, 1);  // the same game of another account
  const MatchRow final_row{"EUW1_1", "Ahri", 90, 103, true, false, 2};
  // The guard is held for the whole test, so every read below goes through *db.
  auto db = store_->connection.lock();

  // p1's provisional row is overwritten with the final values: queue 1700, champion Ahri 103,
  // placement 2, win 1, start 90, provisional 0.
  auto replaced = write_match_row(*db, "p1", final_row, 1700, "{\"riot\":1}");
  ASSERT_TRUE(replaced.ok());
  EXPECT_EQ(*replaced, WriteOutcome::Replaced);
  EXPECT_EQ(rows_of(*db, "SELECT * FROM matches WHERE puuid = 'p1'"),
            std::vector<std::string>{"p1|EUW1_1|1700|103|Ahri|2|1|90|{\"riot\":1}|0"});
  // p2's provisional row for the same game is untouched, because rows are kept per account.
  EXPECT_EQ(rows_of(*db, "SELECT provisional, champion_name FROM matches WHERE puuid = 'p2'"),
            std::vector<std::string>{"1|Aatrox"});

  const MatchRow other{"EUW1_1", "Zed", 1, 238, false, false, 8};
  // A final row already stored is not overwritten by a later write.
  auto again = write_match_row(*db, "p1", other, 1750, "{}");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, WriteOutcome::Ignored);
  EXPECT_EQ(rows_of(*db, "SELECT champion_name FROM matches WHERE puuid = 'p1'"),
            std::vector<std::string>{"Ahri"});

  auto inserted =
      write_match_row(*db, "p1", MatchRow{"EUW1_2", "Zed", 5, 238, false, false, 8}, 1750, "{}");
  ASSERT_TRUE(inserted.ok());
  EXPECT_EQ(*inserted, WriteOutcome::Inserted);

  // An account that is not stored gets no row and no error, just Ignored.
  auto unknown = write_match_row(*db, "nobody", final_row, 1750, "{}");
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(*unknown, WriteOutcome::Ignored);
  EXPECT_EQ(rows_of(*db, "SELECT COUNT(*) FROM matches WHERE puuid = 'nobody'"),
            std::vector<std::string>{"0"});
}

TEST(ParticipantMatchRow, ReadsTheFourValues) {
  auto row = participant_match_row(json::RawValue{
      R"({"puuid": "p1", "championId": 266, "championName": "Aatrox", "placement": 3,
          "win": true, "kills": 4})"});
  ASSERT_TRUE(row.ok());
  // Only championId, championName, placement and win are read. puuid and kills are skipped, and
  // the match id, start and provisional flag stay at their defaults.
  EXPECT_EQ(*row, (MatchRow{"", "Aatrox", 0, 266, true, false, 3}));

  // Rejected in turn: a missing championId, a placement of 300, a numeric win, a negative
  // championId and a duplicated win key.
  for (const char* text : {
           R"({"championName": "A", "placement": 3, "win": true})",
           R"({"championId": 1, "championName": "A", "placement": 300, "win": true})",
           R"({"championId": 1, "championName": "A", "placement": 3, "win": 1})",
           R"({"championId": -1, "championName": "A", "placement": 3, "win": true})",
           R"({"championId": 1, "championName": "A", "placement": 3, "win": false, "win": true})",
       }) {
    EXPECT_FALSE(participant_match_row(json::RawValue{text}).ok()) << text;
  }
}

TEST_F(QueriesTest, DeathRecapQueueKeepsOneEntryPerId) {
  std::string taken;
  // The thread acts as the consumer: it waits on death_recap_ready under the queue's lock and
  // takes one entry.
  std::thread fetcher([&] {
    auto queue = store_->death_recap_queue.lock();
    // The predicate is checked under the lock before waiting, so the test passes whether the
    // thread starts waiting before or after the push below.
    store_->death_recap_ready.wait(queue.lock_object(), [&] { return !queue->empty(); });
    taken = queue->front();
    queue->pop_front();
  });
  queue_death_recap_fetch(*store_, "EUW1_1");
  fetcher.join();
  EXPECT_EQ(taken, "EUW1_1");

  queue_death_recap_fetch(*store_, "EUW1_1");  // taken before, so queued again
  queue_death_recap_fetch(*store_, "EUW1_2");
  // EUW1_1 is still queued, so this request for it is dropped and the queue keeps the order of
  // first arrival.
  queue_death_recap_fetch(*store_, "EUW1_1");
  auto queue = store_->death_recap_queue.lock();
  EXPECT_EQ(std::vector<std::string>(queue->begin(), queue->end()),
            (std::vector<std::string>{"EUW1_1", "EUW1_2"}));
}

TEST_F(QueriesTest, FindAndLastActiveAccount) {
  auto found = find_account(*store_, "p2");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, (AccountRow{"p2", "beta", "NA1"}));
  auto missing = find_account(*store_, "gone");
  ASSERT_FALSE(missing.ok());
  // A missing puuid is an error that carries that puuid, unlike last_active_account.
  EXPECT_EQ(missing.error(), CoreError::account_not_registered("gone"));

  EXPECT_FALSE(last_active_account(*store_)->has_value());
  exec(*store_, "INSERT INTO meta VALUES ('last_active_puuid', 'p3');");
  // The meta key last_active_puuid names the account, and the full row is read from accounts.
  EXPECT_EQ(*last_active_account(*store_), std::optional(AccountRow{"p3", "Beta", "NA1"}));
  exec(*store_, "DELETE FROM accounts WHERE puuid = 'p3';");
  // Once that account is deleted, the stale meta entry gives nullopt, not an error.
  EXPECT_FALSE(last_active_account(*store_)->has_value());
}

TEST(ParseMetaInteger, DecimalWithOptionalSignOnly) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // Accepted: ASCII digits with at most one leading sign and any number of leading zeros, within
  // the int64 range. Rejected: anything one past either end, empty text, a lone or doubled sign,
  // spaces on either side, exponents, decimals and digits outside ASCII.
  const Case cases[] = {
      {"123", 123},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1e3", std::nullopt},
      {"12.0", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // ARABIC-INDIC DIGIT THREE
  };
  for (const Case& c : cases) EXPECT_EQ(parse_meta_integer(c.text), c.value) << c.text;
}

TEST(ImportStartSeconds, FortyEightHoursBeforeTheSyncPoint) {
  EXPECT_EQ(import_start_seconds(std::nullopt), std::nullopt);
  // Milliseconds are cut to whole seconds and 172,800 seconds (48 hours) are taken off:
  // 1,700,000,000,999 ms gives 1,700,000,000 s, and then 1,699,827,200.
  EXPECT_EQ(import_start_seconds(1'700'000'000'999), 1'700'000'000 - 172'800);
  // Exactly 48 hours gives 0. 100,000 ms is 100 s, below 48 hours, and is clamped to 0, as is
  // INT64_MIN.
  EXPECT_EQ(import_start_seconds(172'800'000), 0);
  EXPECT_EQ(import_start_seconds(100'000), 0);
  EXPECT_EQ(import_start_seconds(INT64_MIN), 0);
  // The top of the range does not overflow: the result is INT64_MAX / 1000 minus 172,800.
  EXPECT_EQ(import_start_seconds(INT64_MAX), INT64_MAX / 1000 - 172'800);
}

TEST_F(QueriesTest, SyncedUntilMetaValue) {
  EXPECT_FALSE(read_meta_value(*store_, "p1")->has_value());
  ASSERT_TRUE(set_account_meta(*store_, "p1").ok());  // no match: nothing written
  EXPECT_TRUE(rows_of(*store_, "SELECT * FROM meta").empty());

  // The value written is the latest start among the account's rows, 1,741,132,800,000, not the 5
  // inserted after it.
  add_match("p1", "EUW1_1", 1'741'132'800'000);
  add_match("p1", "EUW1_2", 5);
  ASSERT_TRUE(set_account_meta(*store_, "p1").ok());
  EXPECT_EQ(rows_of(*store_, "SELECT * FROM meta"),
            std::vector<std::string>{"synced_until_ms:p1|1741132800000"});
  EXPECT_EQ(*read_meta_value(*store_, "p1"), std::optional<int64_t>(1'741'132'800'000));

  // Matches left of an account that is no longer stored write nothing.
  add_match("gone", "EUW1_3", 5);
  ASSERT_TRUE(set_account_meta(*store_, "gone").ok());
  EXPECT_EQ(rows_of(*store_, "SELECT COUNT(*) FROM meta"), std::vector<std::string>{"1"});

  // A value that is not an integer reads as nullopt, not as an error.
  exec(*store_, "UPDATE meta SET value = 'garbage';");
  auto unreadable = read_meta_value(*store_, "p1");
  ASSERT_TRUE(unreadable.ok());
  EXPECT_FALSE(unreadable->has_value());
}

}  // namespace
}  // namespace th
