// The retry queues of the watch against a real store and the fake Riot web API over HTTPS:
// watched games imported straight by match id or through a refresh of the account, found on the
// first try, found after retries, given up at the 90th try; pending fetches of provisional
// matches with the watch's own issue; the attempt bookkeeping of repeated keys.

#include "core/follow/watch/pending.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/capture/mastery/mastery.h"
#include "core/store/status.h"
#include "tests/riot/import_support.h"

namespace th {
namespace {

using test::exec;
using test::kMe;

constexpr int64_t kNow = 1'700'000'000'000;
constexpr int64_t kHour = 3'600'000;
constexpr int64_t kGame = 7'100'000'042;
constexpr char kMatchId[] = "EUW1_7100000042";
const AccountRow kAccount{kMe, "Moi", "EUW"};

SyncIssue issue(SyncIssue::Kind kind) {
  return SyncIssue{kind, {}};
}
const SyncIssue kNotYet = issue(SyncIssue::Kind::LastGameNotYetAvailable);

class Pending : public test::ImportStore {
 protected:
  void SetUp() override {
    ImportStore::SetUp();
    if (HasFatalFailure()) return;
    add_account(kMe, "Moi", "EUW");
  }

  // The account's platform, known before it has any match.
  void know_platform() { set_meta("platform:puuid-me", "EUW1"); }

  void watch(std::vector<WatchedGame> games) { store->state.lock()->watched_games = games; }
  std::vector<WatchedGame> watched() { return store->state.lock()->watched_games; }
  std::optional<SyncIssue> last_issue() { return store->state.lock()->last_issue; }
  void set_issue(std::optional<SyncIssue> i) { store->state.lock()->last_issue = std::move(i); }

  uint64_t import_games(int64_t now, const std::optional<AccountRow>& active = kAccount) {
    return import_watched_games(*store, active, now, 0, nullptr, report, clock);
  }

  std::vector<std::string> reported;
  RecordedMatchCallback report = [this](RecordedMatch r) { reported.push_back(r.match_id); };
};

TEST(BumpRefreshAttempts, CountsDueEntriesOfTheKeyAndGivesUpAtNinety) {
  std::vector<WatchedGame> games{
      {5, std::nullopt, 0, 100},  // due
      {5, 1, 3, 100},             // due, same key
      {5, 2, 0, 101},             // not due
      {{}, 3, 0, 0},              // another key
  };
  EXPECT_FALSE(bump_refresh_attempts(games, 5, 100, false));
  EXPECT_EQ(games,
            (std::vector<WatchedGame>{
                {5, std::nullopt, 1, 20'100}, {5, 1, 4, 20'100}, {5, 2, 0, 101}, {{}, 3, 0, 0}}));

  // Done: every due entry of the key goes.
  std::vector<WatchedGame> done = games;
  EXPECT_FALSE(bump_refresh_attempts(done, 5, 20'100, true));
  EXPECT_EQ(done, (std::vector<WatchedGame>{{{}, 3, 0, 0}}));

  // The try that brings the attempts to 90 removes the entry and reports it given up.
  std::vector<WatchedGame> last{{{}, 3, 89, 0}, {{}, 4, 88, 0}};
  EXPECT_TRUE(bump_refresh_attempts(last, std::nullopt, 0, false));
  EXPECT_EQ(last, (std::vector<WatchedGame>{{{}, 4, 89, 20'000}}));

  // A next try further ahead than one interval (the clock was set back) is due.
  std::vector<WatchedGame> ahead{{7, 1, 0, 20'100}, {7, 2, 0, 20'101}, {7, 3, 0, 86'400'100}};
  EXPECT_FALSE(bump_refresh_attempts(ahead, 7, 100, false));
  EXPECT_EQ(ahead,
            (std::vector<WatchedGame>{{7, 1, 0, 20'100}, {7, 2, 1, 20'100}, {7, 3, 1, 20'100}}));
}

TEST_F(Pending, DirectWayFoundOnTheFirstTry) {
  know_platform();
  serve({kMatchId, kNow - 1'800'000, 1750, 103, "Ahri", 2});
  riot.set_masteries("euw1", kMe, R"([{"championId":103,"championPoints":10}])");
  watch({{kGame, kNow - 2 * kHour, 0, kNow}});
  set_issue(kNotYet);

  EXPECT_EQ(import_games(kNow), 1u);
  EXPECT_TRUE(watched().empty());
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|2|0"});
  EXPECT_EQ(reported, std::vector<std::string>{kMatchId});
  EXPECT_EQ(*store->death_recap_queue.lock(), std::deque<std::string>{kMatchId});
  EXPECT_EQ(last_issue(), std::nullopt);  // a new match withdraws every issue
  EXPECT_EQ(*load_mastery(*store, kMe), (MasteryPoints{{103, 10}}));
}

TEST_F(Pending, DirectWayFoundAfterRetries) {
  know_platform();
  watch({{kGame, std::nullopt, 0, kNow}});
  int64_t now = kNow;
  for (int attempt = 1; attempt <= 3; ++attempt, now += kRetryIntervalMs) {
    EXPECT_EQ(import_games(now), 0u);  // Riot answers 404
    ASSERT_EQ(watched(),
              (std::vector<WatchedGame>{
                  {kGame, std::nullopt, static_cast<uint64_t>(attempt), now + kRetryIntervalMs}}));
    // A pass before the next try asks nothing.
    const size_t asked = riot.request_count();
    EXPECT_EQ(import_games(now + kRetryIntervalMs - 1), 0u);
    EXPECT_EQ(riot.request_count(), asked);
  }
  serve({kMatchId, kNow});
  EXPECT_EQ(import_games(now), 1u);
  EXPECT_TRUE(watched().empty());
  EXPECT_EQ(reported, std::vector<std::string>{kMatchId});
  EXPECT_EQ(targets(std::string("/lol/match/v5/matches/") + kMatchId).size(), 4u);
}

TEST_F(Pending, AClockSetBackDelaysARetryByAtMostOneInterval) {
  constexpr int64_t kDay = 24 * kHour;
  know_platform();
  insert_provisional("EUW1_1", 4, kNow);
  watch({{kGame, std::nullopt, 0, kNow}});
  store->state.lock()->pending_fetches = {{kMe, "EUW1_1", 0, kNow}};
  import_games(kNow);  // Riot answers 404 to both
  fetch_pending_matches(*store, kNow, clock);
  ASSERT_EQ(riot.request_count(), 2u);

  // The clock is set back a day: both entries are tried at the next pass, not a day later.
  const int64_t back = kNow - kDay;
  import_games(back);
  fetch_pending_matches(*store, back, clock);
  EXPECT_EQ(riot.request_count(), 4u);
  EXPECT_EQ(watched(),
            (std::vector<WatchedGame>{{kGame, std::nullopt, 2, back + kRetryIntervalMs}}));
  EXPECT_EQ(store->state.lock()->pending_fetches,
            (std::vector<PendingFetch>{{kMe, "EUW1_1", 2, back + kRetryIntervalMs}}));

  // A try due in one interval or less still waits for it.
  import_games(back + 1);
  fetch_pending_matches(*store, back + 1, clock);
  EXPECT_EQ(riot.request_count(), 4u);
}

TEST_F(Pending, DirectWayGivenUpAfterNinetyTries) {
  know_platform();
  watch({{kGame, std::nullopt, 0, kNow}});
  int64_t now = kNow;
  for (int attempt = 1; attempt < 90; ++attempt, now += kRetryIntervalMs) {
    set_issue(issue(SyncIssue::Kind::RiotUnreachable));
    import_games(now);
    EXPECT_EQ(last_issue(), std::nullopt) << attempt;  // each answer clears the other issues
  }
  ASSERT_EQ(watched().size(), 1u);
  EXPECT_EQ(watched().front().attempts, 89u);
  import_games(now);
  EXPECT_TRUE(watched().empty());
  EXPECT_EQ(last_issue(), kNotYet);
  EXPECT_EQ(riot.request_count(), 90u);
  EXPECT_TRUE(reported.empty());

  // With another issue shown, giving up leaves it.
  watch({{kGame, std::nullopt, 89, now}});
  set_issue(issue(SyncIssue::Kind::RateLimited));
  riot.fail_next("", test::rate_limited("1"), 6);
  import_games(now);
  EXPECT_TRUE(watched().empty());
  EXPECT_EQ(last_issue(), issue(SyncIssue::Kind::RateLimited));
}

TEST_F(Pending, DirectWayOfAMatchStoredAlready) {
  know_platform();
  serve({kMatchId, kNow});
  riot.set_masteries("euw1", kMe, "[]");
  ASSERT_TRUE(store_fetched_match(*store, kMe, kMatchId, no_attempt_hook(), clock).ok());
  riot.clear_requests();
  for (const SyncIssue& shown : {issue(SyncIssue::Kind::ApiKeyRefused), kNotYet}) {
    watch({{kGame, std::nullopt, 0, kNow}});
    set_issue(shown);
    EXPECT_EQ(import_games(kNow), 0u);
    EXPECT_TRUE(watched().empty());
    EXPECT_EQ(last_issue(), shown == kNotYet ? std::optional(kNotYet) : std::nullopt);
  }
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(targets("/lol/champion-mastery").empty());
  EXPECT_TRUE(store->death_recap_queue.lock()->empty());
}

TEST_F(Pending, RepeatedKeysAreHandledOnce) {
  know_platform();
  watch({{kGame, std::nullopt, 0, kNow},
         {kGame, 5, 2, kNow - 1},
         {{}, std::nullopt, 0, kNow},                     // due, no id: through a refresh
         {{}, std::nullopt, 0, kNow + 1}});               // not due
  riot.fail_next("/riot/account", fakes::reply_of(403));  // the refresh fails
  EXPECT_EQ(import_games(kNow), 0u);
  EXPECT_EQ(targets(std::string("/lol/match/v5/matches/") + kMatchId).size(), 1u);
  EXPECT_EQ(targets("/riot/account").size(), 1u);
  EXPECT_EQ(watched(), (std::vector<WatchedGame>{{kGame, std::nullopt, 1, kNow + 20'000},
                                                 {kGame, 5, 3, kNow + 20'000},
                                                 {{}, std::nullopt, 1, kNow + 20'000},
                                                 {{}, std::nullopt, 0, kNow + 1}}));
}

TEST_F(Pending, WithoutAnActiveAccountEveryDueEntryOnlyCountsATry) {
  know_platform();
  watch({{kGame, std::nullopt, 0, kNow}, {{}, std::nullopt, 89, kNow}});
  EXPECT_EQ(import_games(kNow, std::nullopt), 0u);
  EXPECT_EQ(riot.request_count(), 0u);
  EXPECT_EQ(watched(), (std::vector<WatchedGame>{{kGame, std::nullopt, 1, kNow + 20'000}}));
  EXPECT_EQ(last_issue(), kNotYet);
}

// A game without id goes through a refresh of the account. The latest match before the refresh
// started at t0 < t, the game's `since`; the refresh imports a match started at `imported`.
class RefreshWay : public Pending {
 protected:
  static constexpr int64_t t0 = kNow - 5 * kHour;
  static constexpr int64_t t = kNow - 2 * kHour;

  void import_match_started_at(int64_t imported) {
    insert_provisional("EUW1_1", 3, t0);
    exec(*store, "UPDATE matches SET provisional = 0");
    serve({"EUW1_1", t0});
    serve({"EUW1_2", imported});
    watch({{{}, t, 0, kNow}});
    EXPECT_EQ(import_games(kNow), 1u);
  }
};

TEST_F(RefreshWay, MatchStartedSinceTheGameIsReported) {
  import_match_started_at(t + 1000);
  EXPECT_EQ(reported, std::vector<std::string>{"EUW1_2"});
  EXPECT_EQ(*store->death_recap_queue.lock(), std::deque<std::string>{"EUW1_2"});
  EXPECT_TRUE(watched().empty());  // the refresh dropped the game its import covered
}

TEST_F(RefreshWay, MatchStartedBeforeTheGameIsNotReported) {
  import_match_started_at(t - 1000);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(watched(), (std::vector<WatchedGame>{{{}, t, 1, kNow + 20'000}}));
}

TEST_F(Pending, RefreshWayForAGameIdTakesItsMatch) {
  // The platform cannot be known (no match, no meta): the refresh imports the game's match.
  serve({kMatchId, kNow - kHour});
  watch({{kGame, std::nullopt, 0, kNow}});
  EXPECT_EQ(import_games(kNow), 1u);
  EXPECT_EQ(reported, std::vector<std::string>{kMatchId});
  EXPECT_EQ(*store->death_recap_queue.lock(), std::deque<std::string>{kMatchId});
  // Not done on this way: the entry waits for a direct try.
  EXPECT_EQ(watched(), (std::vector<WatchedGame>{{kGame, std::nullopt, 1, kNow + 20'000}}));
  EXPECT_EQ(import_games(kNow + 20'000), 0u);  // now direct: stored already, done
  EXPECT_TRUE(watched().empty());
}

TEST_F(Pending, RefreshWayFailingEveryTryKeepsItsIssue) {
  watch({{{}, std::nullopt, 0, kNow}});
  riot.fail_next("/riot/account", fakes::reply_of(403), 90);
  int64_t now = kNow;
  for (int attempt = 0; attempt < 90; ++attempt, now += kRetryIntervalMs) import_games(now);
  EXPECT_TRUE(watched().empty());
  EXPECT_EQ(last_issue(), issue(SyncIssue::Kind::ApiKeyRefused));
  EXPECT_EQ(riot.request_count(), 90u);
}

class PendingFetches : public Pending {
 protected:
  void fetch(int64_t now) { fetch_pending_matches(*store, now, clock); }
  std::vector<PendingFetch> fetches() { return store->state.lock()->pending_fetches; }
};

TEST_F(PendingFetches, FoundOnTheFirstTry) {
  insert_provisional("EUW1_1", 4, kNow);
  serve({"EUW1_1", kNow, 1750, 103, "Ahri", 1});
  store->state.lock()->pending_fetches = {{kMe, "EUW1_1", 0, kNow}, {kMe, "EUW1_2", 0, kNow + 1}};
  fetch(kNow);
  EXPECT_EQ(fetches(), (std::vector<PendingFetch>{{kMe, "EUW1_2", 0, kNow + 1}}));
  EXPECT_EQ(rows("SELECT placement, provisional FROM matches"), std::vector<std::string>{"1|0"});
  EXPECT_EQ(store->finalized_matches.load(), 1u);
}

TEST_F(PendingFetches, UnknownMatchIsRetriedThenDroppedSilently) {
  store->state.lock()->pending_fetches = {{kMe, "EUW1_9", 0, kNow}};
  int64_t now = kNow;
  for (int attempt = 1; attempt < 90; ++attempt, now += kRetryIntervalMs) {
    fetch(now);
    fetch(now + 1);  // not due
    ASSERT_EQ(fetches(), (std::vector<PendingFetch>{{kMe, "EUW1_9", static_cast<uint64_t>(attempt),
                                                     now + kRetryIntervalMs}}));
  }
  fetch(now);
  EXPECT_TRUE(fetches().empty());
  EXPECT_EQ(last_issue(), std::nullopt);
  EXPECT_EQ(riot.request_count(), 90u);
}

TEST_F(PendingFetches, FailureStopsThePassAndTheNextSuccessWithdrawsItsIssue) {
  insert_provisional("EUW1_1", 4, kNow);
  insert_provisional("EUW1_2", 4, kNow);
  serve({"EUW1_1", kNow});
  serve({"EUW1_2", kNow});
  store->state.lock()->pending_fetches = {{kMe, "EUW1_1", 0, kNow}, {kMe, "EUW1_2", 0, kNow}};
  riot.fail_next("", fakes::reply_of(403));
  fetch(kNow);
  EXPECT_EQ(last_issue(), issue(SyncIssue::Kind::ApiKeyRefused));
  EXPECT_EQ(riot.request_count(), 1u);  // the second was not tried
  EXPECT_EQ(fetches(), (std::vector<PendingFetch>{{kMe, "EUW1_1", 1, kNow + 20'000},
                                                  {kMe, "EUW1_2", 0, kNow}}));

  // The key fixed: the first success clears the watch's issue.
  fetch(kNow + 1);
  EXPECT_EQ(last_issue(), std::nullopt);
  EXPECT_EQ(fetches(), (std::vector<PendingFetch>{{kMe, "EUW1_1", 1, kNow + 20'000}}));

  // An issue recorded by something else meanwhile stays.
  riot.fail_next("", fakes::reply_of(403));
  fetch(kNow + 20'000);
  set_issue(issue(SyncIssue::Kind::NoAccount));
  store->state.lock()->pending_fetches = {{kMe, "EUW1_3", 0, kNow}};
  fetch(kNow + 20'000);
  EXPECT_EQ(last_issue(), issue(SyncIssue::Kind::NoAccount));
  EXPECT_EQ(store->state.lock()->watch_issue, std::nullopt);
}

}  // namespace
}  // namespace th
