// Champion mastery refresh and loading against a real store and the fake Riot web API: the
// account's platform, one call, the write as one transaction, none versus empty.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/capture/mastery/mastery.h"
#include "core/store/provisional.h"
#include "tests/capture/capture_support.h"

namespace th {
namespace {

// The account every test adds in SetUp, and a reply with two entries: the second has no
// championLevel and zero points, yet tests expect it loaded as {1, 0} next to {266, 12345}.
constexpr char kPuuid[] = "puuid-1";
constexpr char kReply[] = R"([{"championId":266,"championPoints":12345,"championLevel":7},
                              {"championId":1,"championPoints":0}])";

// Each test starts with the kPuuid account already added, so refresh_mastery has an account to
// write for; platforms come only from its matches or from a stored 'platform:' meta entry.
class Mastery : public test::StoreWithRiot {
 protected:
  void SetUp() override {
    StoreWithRiot::SetUp();
    add_account(kPuuid, "Moi", "EUW");
  }

  // Only the id and start time vary; the first test expects the prefix of the newest match's id to
  // pick the host (EUN1_2 at 2000 ms beats EUW1_1, giving eun1).
  void add_match(const std::string& match_id, int64_t started_at_ms) {
    MatchRow row{match_id, "Ahri", started_at_ms, 103, true, true, 1};
    ASSERT_TRUE(insert_provisional_match(*store, kPuuid, row, 1700, "{}").ok());
  }

  // Returns nullopt both for "never stored" and for a failed load; the second case also records a
  // test failure through EXPECT_TRUE.
  std::optional<MasteryPoints> loaded() {
    auto points = load_mastery(*store, kPuuid);
    EXPECT_TRUE(points.ok());
    return points.ok() ? *points : std::nullopt;
  }

  // Lists the host of every request the fake saw, in order, so a one-element comparison checks
  // both the call count and the platform host.
  std::vector<std::string> mastery_hosts() {
    std::vector<std::string> hosts;
    for (const auto& r : riot.requests()) hosts.push_back(r.host);
    return hosts;
  }

  // The hook counts attempts: tests expect one per request sent and none when refresh stops before
  // the network.
  int hook_calls = 0;
  AttemptHook hook = [this] { ++hook_calls; };
};

TEST_F(Mastery, ReplyReplacesTheStoredMasteryOnTheNewestMatchsPlatform) {
  add_match("EUW1_1", 1000);
  add_match("EUN1_2", 2000);  // the newest match names the platform
  riot.set_masteries("eun1", kPuuid, kReply);
  // A mastery row for puuid-1 exists but no 'mastery:puuid-1' meta entry does, and load reports
  // none; the other account's row and marker check that refresh touches only puuid-1.
  test::exec(*store,
             "INSERT INTO mastery VALUES ('puuid-1', 99, 5), ('other', 266, 7);"
             "INSERT INTO meta VALUES ('mastery:other', '1');");
  EXPECT_EQ(loaded(), std::nullopt);  // never stored for this account

  refresh_mastery(*store, kPuuid, hook);
  EXPECT_EQ(loaded(), (MasteryPoints{{1, 0}, {266, 12345}}));
  EXPECT_EQ(mastery_hosts(), std::vector<std::string>{"eun1." + riot.domain()});
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(rows("SELECT puuid, champion_id, points FROM mastery WHERE puuid = 'other'"),
            std::vector<std::string>{"other|266|7"});
  // The marker written by refresh is what lets load report a value rather than nullopt.
  EXPECT_EQ(rows("SELECT value FROM meta WHERE name = 'mastery:puuid-1'"),
            std::vector<std::string>{"1"});
}

// An empty reply still deletes the old row (99, 5) and writes the marker, so load gives an empty
// map, not nullopt.
TEST_F(Mastery, EmptyReplyGivesAnEmptyMapNotNone) {
  add_match("EUW1_1", 1000);
  test::exec(*store, "INSERT INTO mastery VALUES ('puuid-1', 99, 5);");
  riot.set_masteries("euw1", kPuuid, "[]");
  refresh_mastery(*store, kPuuid, hook);
  EXPECT_EQ(loaded(), MasteryPoints{});
  EXPECT_TRUE(rows("SELECT * FROM mastery").empty());
}

// With no matches the platform comes from meta; the stored 'NA1' leads to the host na1.
TEST_F(Mastery, FollowedAccountWithoutMatchesUsesItsStoredPlatform) {
  test::exec(*store, "INSERT INTO meta VALUES ('platform:puuid-1', 'NA1');");
  riot.set_masteries("na1", kPuuid, R"([{"championId":7,"championPoints":70}])");
  refresh_mastery(*store, kPuuid, hook);
  EXPECT_EQ(loaded(), (MasteryPoints{{7, 70}}));
  EXPECT_EQ(mastery_hosts(), std::vector<std::string>{"na1." + riot.domain()});
}

TEST_F(Mastery, NothingHappensWithoutAUsablePlatform) {
  refresh_mastery(*store, kPuuid, hook);  // neither matches nor a stored platform
  EXPECT_EQ(riot.request_count(), 0u);
  EXPECT_EQ(hook_calls, 0);

  // A stored platform containing a space is rejected before any request, so the fake sees nothing
  // and nothing is stored.
  test::exec(*store, "INSERT INTO meta VALUES ('platform:puuid-1', 'EU W1');");
  refresh_mastery(*store, kPuuid, hook);  // "Plateforme invalide : EU W1", nothing sent
  EXPECT_EQ(riot.request_count(), 0u);
  EXPECT_EQ(loaded(), std::nullopt);
}

TEST_F(Mastery, FailuresKeepThePreviousMastery) {
  add_match("EUW1_1", 1000);
  riot.set_masteries("euw1", kPuuid, kReply);
  refresh_mastery(*store, kPuuid, hook);
  const MasteryPoints before{{1, 0}, {266, 12345}};
  ASSERT_EQ(loaded(), before);

  // A rate-limited answer: one call, no retry, nothing written.
  riot.set_masteries("euw1", kPuuid, "[]");
  // Cleared so request_count counts only the rate-limited attempt below.
  riot.clear_requests();
  fakes::FakeReply limited = fakes::reply_of(429);
  limited.headers = {{"Retry-After", "1"}};
  riot.fail_next("/lol/champion-mastery", limited);
  refresh_mastery(*store, kPuuid, hook);
  EXPECT_EQ(riot.request_count(), 1u);
  // Retry-After is 1, yet the fake clock shows no sleep: refresh neither waits nor retries.
  EXPECT_EQ(clock.slept(), Millis(0));
  EXPECT_EQ(loaded(), before);

  // A reply that does not read.
  riot.set_masteries("euw1", kPuuid, R"([{"championId":"x"}])");
  refresh_mastery(*store, kPuuid, hook);
  EXPECT_EQ(loaded(), before);

  // The database refusing a row mid-way: the transaction is rolled back whole.
  riot.set_masteries("euw1", kPuuid, R"([{"championId":5,"championPoints":1},
                                         {"championId":6,"championPoints":2}])");
  // The trigger aborts only the insert of champion 6, after champion 5's row went in, so finding
  // `before` shows that row was undone too.
  test::exec(*store,
             "CREATE TRIGGER refuse BEFORE INSERT ON mastery WHEN NEW.champion_id = 6 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  refresh_mastery(*store, kPuuid, hook);
  EXPECT_EQ(loaded(), before);
}

TEST_F(Mastery, AccountDeletedDuringTheRequestIsNotWritten) {
  add_match("EUW1_1", 1000);
  riot.set_masteries("euw1", kPuuid, kReply);
  // The hook runs during the attempt and removes the account and its matches, so the reply that
  // arrives has nowhere to go: neither rows nor the 'mastery:' marker are written.
  refresh_mastery(*store, kPuuid,
                  [this] { test::exec(*store, "DELETE FROM accounts; DELETE FROM matches;"); });
  EXPECT_EQ(riot.request_count(), 1u);
  EXPECT_TRUE(rows("SELECT * FROM mastery").empty());
  EXPECT_TRUE(rows("SELECT * FROM meta WHERE name LIKE 'mastery:%'").empty());
}

}  // namespace
}  // namespace th
