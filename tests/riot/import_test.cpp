// The account import against a real store and the fake Riot web API over HTTPS: id pages per
// queue, the outcome of storing one fetched match (a provisional row replaced in place), the
// rate-limit retry, the start times of an import, progress, the wait for idle, an account
// deleted meanwhile, and a 250-match history within the client's pacing.

#include "core/riot/import/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "core/capture/mastery/mastery.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "tests/riot/import_support.h"
#include "tests/test_main/thread_wait.h"

namespace th {
namespace {

using test::ArenaGame;
using test::exec;
using test::kMe;

constexpr int64_t kNow = 1'700'000'000'000;  // the manual clock's wall time (2023-11-14)
constexpr int64_t kHour = 3'600'000;

// Every id carries the same number of digits for the n used here, so the ids sort as text in the
// order of n; for example n = 5 gives "EUW1_7000000005".
std::string match_id_of(int n) {
  return fill("EUW1_{}", 7'000'000'000 + n);
}

// A reply whose account participant holds the four values and then `extra` members.
std::string repeated_key_payload(std::string_view match_id, std::string_view extra) {
  // Doubled braces are literal braces of the format string, and the two {} take the match id and
  // `extra`. A key in `extra` that the participant already has therefore appears twice in the
  // reply's text. The reply has a single participant and no gameCreation.
  return fill(R"({{"metadata":{{"matchId":"{}"}},"info":{{"queueId":1750,"gameMode":"CHERRY",)"
              R"("gameStartTimestamp":1700000000000,"participants":[{{"puuid":"puuid-me",)"
              R"("championId":103,"championName":"Ahri","placement":1,"win":true,{}}}]}}}})",
              match_id, extra);
}

// Adds kMe to the store's accounts on top of Riot knowing the account, so that the import's
// account checks pass until a test deletes the row.
class Import : public test::ImportStore {
 protected:
  void SetUp() override {
    ImportStore::SetUp();
    // A fatal failure in the base SetUp leaves no usable store, so registering the account is
    // skipped.
    if (HasFatalFailure()) return;
    add_account(kMe, test::kMyName, test::kMyTag);
  }

  // Every progress call is kept as a (done, total) pair. The manual clock takes the pacing and
  // rate-limit sleeps, so clock.slept() can be checked afterwards.
  CoreResult<AccountRefresh> sync() {
    return sync_account_matches(
        *store, kMe, [this](uint64_t done, uint64_t total) { progress.emplace_back(done, total); },
        clock);
  }

  // Stores one match outside a full import, as used by the outcome, replacement and retry tests.
  CoreResult<StoreOutcome> fetch(const std::string& match_id) {
    return store_fetched_match(*store, kMe, match_id, no_attempt_hook(), clock);
  }

  // Columns come joined by '|'. The ordering is by text, so "EUW1_11" sorts between "EUW1_1" and
  // "EUW1_2".
  std::vector<std::string> match_rows() {
    return rows(
        "SELECT match_id, queue_id, placement, win, started_at_ms, provisional "
        "FROM matches ORDER BY match_id");
  }

  // Filled by sync() in call order; cleared by hand before a second import.
  std::vector<std::pair<uint64_t, uint64_t>> progress;
};

TEST_F(Import, IdPagesRunUntilAPageIsShortQueueByQueue) {
  // 100 ids cost a second, empty page; 99 one page; 250 three.
  for (int i = 0; i < 100; ++i) serve({match_id_of(i), kNow - i * kHour, 1700});
  // Ids 100 to 198: 99 games of queue 1710, one short page.
  for (int i = 100; i < 199; ++i) serve({match_id_of(i), kNow - i * kHour, 1710});
  // Ids 200 to 449: 250 games of queue 1750, pages at starts 0, 100 and 200, the last holding 50.
  for (int i = 200; i < 450; ++i) serve({match_id_of(i), kNow - i * kHour, 1750});
  serve({match_id_of(900), kNow, 1720});  // not an Arena queue of the listing

  auto ids = fetch_match_id_pages(*store, kMe, std::nullopt, PageHook::Import, clock);
  ASSERT_TRUE(ids.ok()) << core_error_message(ids.error());
  // The listed queues are asked in the order 1700, 1710, 1740, 1750, and each moves on after a
  // page shorter than 100. Queue 1740 has no games, yet its empty page is still asked. No since
  // value was given, so every startTime is "-".
  EXPECT_EQ(id_pages(), (std::vector<std::string>{"1700 0 100 -", "1700 100 100 -", "1710 0 100 -",
                                                  "1740 0 100 -", "1750 0 100 -", "1750 100 100 -",
                                                  "1750 200 100 -"}));
  // 100 + 99 + 250 = 449; the queue 1720 game is not among them.
  ASSERT_EQ(ids->size(), 449u);
  EXPECT_EQ(ids->front(), match_id_of(0));  // queue 1700 first, newest first
  // Queue 1700 contributes exactly 100 ids, so index 100 is the first id of queue 1710.
  EXPECT_EQ((*ids)[100], match_id_of(100));
  // The last id is the oldest game of the last queue, started 449 hours before kNow.
  EXPECT_EQ(ids->back(), match_id_of(449));

  riot.clear_requests();
  // The since value is in seconds and goes out as the startTime parameter unchanged.
  auto since = fetch_match_id_pages(*store, kMe, 1'699'000'000, PageHook::None, clock);
  ASSERT_TRUE(since.ok());
  EXPECT_EQ(id_pages().front(), "1700 0 100 1699000000");
}

TEST_F(Import, IdPagesOfTheImportStopWhenTheAccountIsGone) {
  exec(*store, "DELETE FROM accounts");
  auto ids = fetch_match_id_pages(*store, kMe, std::nullopt, PageHook::Import, clock);
  ASSERT_FALSE(ids.ok());
  EXPECT_EQ(ids.error().kind, CoreError::Kind::AccountNotRegistered);
  // The account check comes before the first page, so not a single request reaches Riot.
  EXPECT_EQ(riot.request_count(), 0u);

  // Without the import's hook there is no account check.
  EXPECT_TRUE(fetch_match_id_pages(*store, kMe, std::nullopt, PageHook::None, clock).ok());
  // One empty page for each of the four listed queues, since no games are served.
  EXPECT_EQ(riot.request_count(), 4u);
}

TEST_F(Import, OutcomeOfStoringOneFetchedMatch) {
  struct Case {
    const char* name;
    ArenaGame game;
    std::optional<std::string> body;  // served instead of the game's payload
    StoreOutcome expected;
  };
  // ArenaGame fields fill in order: id, start, queue, champion id, champion name, placement, mode,
  // puuid. Queue 1720 is stored while 1704 is not. The mode must match "CHERRY" exactly. Placement
  // 256 is rejected, and a reply without info is not storable.
  const std::vector<Case> cases = {
      {"arena 3x6", {"EUW1_1", kNow, 1750}, std::nullopt, StoreOutcome::Inserted},
      {"other arena queue", {"EUW1_2", kNow, 1720}, std::nullopt, StoreOutcome::Inserted},
      {"queue 1704", {"EUW1_3", kNow, 1704}, std::nullopt, StoreOutcome::NotStorable},
      {"not arena",
       {"EUW1_4", kNow, 1750, 103, "Ahri", 1, "CLASSIC"},
       std::nullopt,
       StoreOutcome::NotStorable},
      {"mode in lower case",
       {"EUW1_5", kNow, 1750, 103, "Ahri", 1, "cherry"},
       std::nullopt,
       StoreOutcome::NotStorable},
      {"account not playing",
       {"EUW1_6", kNow, 1750, 103, "Ahri", 1, "CHERRY", "puuid-x"},
       std::nullopt,
       StoreOutcome::NotStorable},
      {"placement out of range",
       {"EUW1_7", kNow, 1750, 103, "Ahri", 256},
       std::nullopt,
       StoreOutcome::NotStorable},
      {"unreadable",
       {"EUW1_8"},
       std::string(R"({"metadata":{"matchId":"EUW1_8"}})"),
       StoreOutcome::NotStorable},
      // The account's participant names a value twice: which one holds is not known.
      {"win given twice",
       {"EUW1_9"},
       repeated_key_payload("EUW1_9", R"("win":false,"win":true)"),
       StoreOutcome::NotStorable},
      {"champion given twice",
       {"EUW1_10"},
       repeated_key_payload("EUW1_10", R"("win":true,"championId":266)"),
       StoreOutcome::NotStorable},
      // A repeated key of another player's participant is never looked at.
      {"other player with a repeated key",
       {"EUW1_11"},
       std::string(R"({"metadata":{"matchId":"EUW1_11"},"info":{"queueId":1750,)"
                   R"("gameMode":"CHERRY","gameStartTimestamp":1700000000000,"participants":[)"
                   R"({"puuid":"puuid-x","win":false,"win":true},)"
                   R"({"puuid":"puuid-me","championId":103,"championName":"Ahri",)"
                   R"("placement":1,"win":true}]}})"),
       StoreOutcome::Inserted},
  };
  // Each case serves its match before fetching it; an error stops the loop at the failing case.
  for (const Case& c : cases) {
    fakes::FakeMatch m = test::fake_match(c.game);
    if (c.body) m.payload = *c.body;
    riot.add_match("europe", m);
    auto outcome = fetch(c.game.match_id);
    ASSERT_TRUE(outcome.ok()) << c.name << ": " << core_error_message(outcome.error());
    EXPECT_EQ(*outcome, c.expected) << c.name;
  }
  // Only the three Inserted cases leave rows. win is 1 because placement 1 is at most 3 in
  // match_payload. provisional is 0 for fetched rows.
  EXPECT_EQ(match_rows(), (std::vector<std::string>{"EUW1_1|1750|1|1|1700000000000|0",
                                                    "EUW1_11|1750|1|1|1700000000000|0",
                                                    "EUW1_2|1720|1|1|1700000000000|0"}));

  // Stored already; unknown to Riot; a Riot failure is an error.
  EXPECT_EQ(*fetch("EUW1_1"), StoreOutcome::Ignored);
  // EUW1_404 was never served, so Riot has no such match.
  EXPECT_EQ(*fetch("EUW1_404"), StoreOutcome::UnknownToRiot);
  // The empty path makes the next request fail with 403, which surfaces as the key-refused error.
  riot.fail_next("", fakes::reply_of(403));
  auto refused = fetch("EUW1_1");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), CoreError::from_riot(RiotError::key_refused()));
  // Inserts, ignored fetches and errors leave the finalized counter and the death recap queue
  // untouched; only the replacement of a provisional row changes them.
  EXPECT_EQ(store->finalized_matches.load(), 0u);
  EXPECT_TRUE(store->death_recap_queue.lock()->empty());
}

TEST_F(Import, ProvisionalRowIsReplacedInPlace) {
  // The provisional row has placement 2 and starts 5 seconds before kNow, while Riot's game has
  // placement 4 and starts 1'500'000 ms before kNow.
  insert_provisional("EUW1_77", 2, kNow - 5000);
  exec(*store,
       "INSERT INTO end_of_game_blocks (game_id, received_at_ms, raw, done, match_id) "
       "VALUES (77, 1, '{\"block\":1}', 1, 'EUW1_77'), (78, 1, '{\"other\":1}', 1, 'EUW1_78')");
  serve({"EUW1_77", kNow - 1'500'000, 1750, 103, "Ahri", 4});

  auto outcome = fetch("EUW1_77");
  ASSERT_TRUE(outcome.ok()) << core_error_message(outcome.error());
  EXPECT_EQ(*outcome, StoreOutcome::Replaced);
  // The row takes Riot's values: placement 4, win 0 since 4 > 3, start 1'700'000'000'000 −
  // 1'500'000 = 1'699'998'500'000, and provisional 0.
  EXPECT_EQ(match_rows(), std::vector<std::string>{"EUW1_77|1750|4|0|1699998500000|0"});
  // Replaced in place: still one row, not a second.
  EXPECT_EQ(rows("SELECT count(*) FROM matches"), std::vector<std::string>{"1"});
  EXPECT_EQ(store->finalized_matches.load(), 1u);
  EXPECT_EQ(*store->death_recap_queue.lock(), std::deque<std::string>{"EUW1_77"});
  // The block tied to EUW1_77 has its raw emptied, shown as nothing after the bar, while EUW1_78's
  // block keeps its own.
  EXPECT_EQ(rows("SELECT match_id, raw FROM end_of_game_blocks ORDER BY id"),
            (std::vector<std::string>{"EUW1_77|", "EUW1_78|{\"other\":1}"}));

  // A second fetch finds the final row.
  EXPECT_EQ(*fetch("EUW1_77"), StoreOutcome::Ignored);
  // The ignored second fetch does not count as another finalization.
  EXPECT_EQ(store->finalized_matches.load(), 1u);
}

TEST_F(Import, RateLimitedFetchIsRetriedUpToSixCalls) {
  serve({"EUW1_1", kNow});
  // Five 429 replies with Retry-After 2, so the sixth call succeeds.
  riot.fail_next("/lol/match/v5/matches/EUW1_1", test::rate_limited("2"), 5);
  auto outcome = fetch("EUW1_1");
  ASSERT_TRUE(outcome.ok()) << core_error_message(outcome.error());
  EXPECT_EQ(*outcome, StoreOutcome::Inserted);
  EXPECT_EQ(riot.request_count(), 6u);
  // Each of the five retries sleeps the Retry-After on the manual clock: 5 × 2 s = 10 s.
  EXPECT_EQ(clock.slept(), Millis(5 * 2000));

  serve({"EUW1_2", kNow});
  // All six calls are limited, so the error carries the last Retry-After, 3 seconds.
  riot.fail_next("/lol/match/v5/matches/EUW1_2", test::rate_limited("3"), 6);
  auto sixth = fetch("EUW1_2");
  ASSERT_FALSE(sixth.ok());
  EXPECT_EQ(sixth.error(), CoreError::from_riot(RiotError::rate_limited(3)));
}

TEST_F(Import, StartTimes) {
  const CalendarDate season_start{2023, 11, 1};
  // Id pages take startTime in seconds, so the season start is converted from milliseconds.
  const int64_t season_s = start_ms(season_start) / 1000;
  struct Case {
    const char* name;
    std::optional<std::string> synced_until;
    std::vector<Season> seasons;
    std::vector<std::string> first_pages;  // the 1700 page of each round
  };
  // Synced case: 1'699'990'000'123 ms truncates to 1'699'990'000 s, minus 172'800 s (48 hours), in
  // one round. S2 is the season in force at kNow because S3 begins later, so its start opens the
  // first round and a second round asks everything. With no season begun, a single round asks
  // everything.
  const std::vector<Case> cases = {
      {"synced until T", "1699990000123", {}, {fill("1700 0 100 {}", 1'699'990'000 - 172'800)}},
      {"current season, then everything",
       std::nullopt,
       {Season{"S1", {2023, 1, 10}, std::nullopt}, Season{"S2", season_start, std::nullopt},
        Season{"S3", {2024, 1, 9}, std::nullopt}},
       {fill("1700 0 100 {}", season_s), "1700 0 100 -"}},
      {"every season in the future",
       std::nullopt,
       {Season{"S9", {2030, 1, 1}, std::nullopt}},
       {"1700 0 100 -"}},
  };
  for (const Case& c : cases) {
    // Each case starts with empty meta and matches and a fresh request log, so an earlier case's
    // sync time or rows cannot shape its start times.
    exec(*store, "DELETE FROM meta; DELETE FROM matches");
    riot.clear_requests();
    if (c.synced_until) set_meta("synced_until_ms:puuid-me", *c.synced_until);
    set_seasons(c.seasons);
    ASSERT_TRUE(sync().ok()) << c.name;
    std::vector<std::string> first_pages;
    for (const std::string& page : id_pages()) {
      if (page.starts_with("1700")) first_pages.push_back(page);
    }
    EXPECT_EQ(first_pages, c.first_pages) << c.name;
    // Riot has no games here, so each round asks one page for each of four queues.
    EXPECT_EQ(id_pages().size(), 4 * c.first_pages.size()) << c.name;
  }
}

TEST_F(Import, IdsOfTheSeasonAreNotFetchedAgainAndProvisionalOnesAre) {
  set_seasons({Season{"S2", {2023, 11, 1}, std::nullopt}});
  serve({"EUW1_10", kNow - kHour, 1750, 103, "Ahri", 1});              // this season
  serve({"EUW1_11", kNow - 60 * 24 * kHour, 1700, 266, "Aatrox", 5});  // before it
  serve({"EUW1_12", kNow - 2 * kHour, 1750, 1, "Annie", 2});           // provisional here
  // Placement 6 and a start one minute later than Riot's, so the replacement is visible in the
  // rows.
  insert_provisional("EUW1_12", 6, kNow - 2 * kHour + 60'000);
  insert_provisional("EUW1_13", 3,
                     kNow - 3 * kHour);  // Riot does not list it; fetched anyway, still unknown
  riot.set_masteries("euw1", kMe, R"([{"championId":103,"championPoints":4200}])");

  auto refresh = sync();
  ASSERT_TRUE(refresh.ok()) << core_error_message(refresh.error());
  EXPECT_EQ(refresh->account, (AccountRow{kMe, "Moi", "EUW"}));
  // EUW1_10 and EUW1_11 are new. EUW1_12 only replaces its provisional row. The four stored rows
  // include EUW1_13, which is still provisional.
  EXPECT_EQ(refresh->new_matches, 2u);
  EXPECT_EQ(refresh->stored_matches, 4u);

  // Round one: 10 and 12 listed, 12 and 13 provisional; round two adds 11 alone.
  std::vector<std::string> fetched = targets("/lol/match/v5/matches/EUW1_");
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, (std::vector<std::string>{
                         "/lol/match/v5/matches/EUW1_10", "/lol/match/v5/matches/EUW1_11",
                         "/lol/match/v5/matches/EUW1_12", "/lol/match/v5/matches/EUW1_13"}));
  // Round one totals 3 (10, 12, 13) and reports each step from 0. Round two adds EUW1_11 and
  // raises the total to 4.
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{
                          {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 4}, {4, 4}}));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches ORDER BY match_id"),
            (std::vector<std::string>{"EUW1_10|1|0", "EUW1_11|5|0", "EUW1_12|2|0", "EUW1_13|3|1"}));
  EXPECT_EQ(rows("SELECT value FROM meta WHERE name = 'synced_until_ms:puuid-me'"),
            std::vector<std::string>{std::to_string(kNow - kHour)});
  auto mastery = load_mastery(*store, kMe);
  ASSERT_TRUE(mastery.ok());
  EXPECT_EQ(*mastery, (MasteryPoints{{103, 4200}}));

  // A repeated import asks 48 hours before the newest match and fetches nothing final again.
  riot.clear_requests();
  progress.clear();
  auto again = sync();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->new_matches, 0u);
  EXPECT_EQ(targets("/lol/match/v5/matches/EUW1_"),
            std::vector<std::string>{"/lol/match/v5/matches/EUW1_13"});
  // (1'699'996'400'000 / 1000) − 172'800 = 1'699'823'600, in a single round since the account is
  // now synced.
  EXPECT_EQ(id_pages().front(), fill("1700 0 100 {}", (kNow - kHour) / 1000 - 172'800));
}

TEST_F(Import, FailuresEndTheImportAndKeepWhatWasStored) {
  serve({"EUW1_1", kNow - 2 * kHour});
  serve({"EUW1_2", kNow - kHour});
  // A past sync time gives a single round that lists both games.
  set_meta("synced_until_ms:puuid-me", "1600000000000");

  // A sixth rate limit on the second match (newest first: EUW1_2 is fetched first).
  riot.fail_next("/lol/match/v5/matches/EUW1_1", test::rate_limited("1"), 6);
  auto limited = sync();
  ASSERT_FALSE(limited.ok());
  EXPECT_EQ(limited.error(), CoreError::from_riot(RiotError::rate_limited(1)));
  // EUW1_2 was stored before the failure and is kept.
  EXPECT_EQ(rows("SELECT match_id FROM matches"), std::vector<std::string>{"EUW1_2"});
  EXPECT_EQ(rows("SELECT value FROM meta WHERE name = 'synced_until_ms:puuid-me'"),
            std::vector<std::string>{"1600000000000"});

  // The account deleted while the import runs: the next account check ends it.
  exec(*store, "DELETE FROM matches");
  auto deleted = sync_account_matches(
      *store, kMe,
      [this](uint64_t done, uint64_t) {
        // The account disappears right after the first stored match, and the next check ends the
        // import.
        if (done == 1) exec(*store, "DELETE FROM accounts");
      },
      clock);
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error(), CoreError::account_not_registered(kMe));
  // Seven calls of the first import, then EUW1_2 alone: EUW1_1 is not tried again.
  EXPECT_EQ(targets("/lol/match/v5/matches/EUW1_").size(), 7u + 1u);
}

TEST_F(Import, EveryRequestWaitsUntilTheStoreIsIdle) {
  serve({"EUW1_1", kNow});
  set_meta("synced_until_ms:puuid-me", "1600000000000");
  // A refresh pass and a watched game each keep the store busy.
  enter_refresh_pass(*store);
  store->state.lock()->watched_games.push_back(WatchedGame{});

  std::atomic<bool> finished{false};
  std::promise<pid_t> import_thread;
  // The thread reports its id so the test can tell when that thread is blocked.
  std::thread import([&] {
    import_thread.set_value(test::current_thread_id());
    EXPECT_TRUE(sync().ok());
    finished = true;
  });
  EXPECT_TRUE(test::wait_until_blocked(import_thread.get_future().get())) << "the import waits";
  EXPECT_EQ(riot.request_count(), 0u);

  leave_refresh_pass(*store);  // a watched game still waits
  // Gives the import time to send a request if it were free to.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(riot.request_count(), 0u);
  EXPECT_FALSE(finished.load());

  { store->state.lock()->watched_games.clear(); }
  // With no game watched, an empty pass is entered and left, so the store turns idle on leaving a
  // pass. join then returns once the import has finished.
  enter_refresh_pass(*store);
  leave_refresh_pass(*store);
  import.join();
  EXPECT_EQ(rows("SELECT match_id FROM matches"), std::vector<std::string>{"EUW1_1"});
}

TEST_F(Import, LongHistoryWithinThePacing) {
  // 250 Arena games of the last 250 days, a third of them in 16-player Arena.
  set_seasons({Season{"S", {2023, 9, 1}, std::nullopt}});
  for (int i = 0; i < 250; ++i) {
    // i % 3 == 0 gives queue 1700 for 84 games and 1750 for 166. Champions cycle from 1 to 160 and
    // placements from 1 to 8, and game i starts i + 1 days before kNow.
    serve({match_id_of(i), kNow - (i + 1) * 24 * kHour, i % 3 == 0 ? 1700u : 1750u,
           static_cast<uint32_t>(1 + i % 160), fill("Champ{}", 1 + i % 160),
           static_cast<uint32_t>(1 + i % 8)});
  }
  // An empty mastery list still costs the one mastery request counted in the log.
  riot.set_masteries("euw1", kMe, "[]");

  auto refresh = sync();
  ASSERT_TRUE(refresh.ok()) << core_error_message(refresh.error());
  EXPECT_EQ(refresh->new_matches, 250u);
  EXPECT_EQ(refresh->stored_matches, 250u);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<uint64_t, uint64_t>{250, 250}));
  for (size_t i = 1; i < progress.size(); ++i) {
    // done never exceeds total and never decreases between reports.
    EXPECT_LE(progress[i].first, progress[i].second);
    EXPECT_GE(progress[i].first, progress[i - 1].first);
  }
  // One opening report per round plus one per stored match.
  EXPECT_EQ(progress.size(), 2u + 250u);

  // Every request took its turn: never more than 20 in a second nor 100 in two minutes.
  const std::vector<fakes::FakeRequest> log = riot.requests();
  // Pages: one per queue this season; then 1750 needs two. Then the matches and the mastery.
  EXPECT_EQ(log.size(), 4u + 5u + 250u + 1u);
  // If request i is at least `window` after request i − count, then no window of that length holds
  // more than `count` requests.
  for (const auto& [count, window] :
       {std::pair{20u, std::chrono::seconds(1)}, std::pair{100u, std::chrono::seconds(120)}}) {
    for (size_t i = count; i < log.size(); ++i) {
      EXPECT_GE(log[i].arrived - log[i - count].arrived, window) << i;
    }
  }
  // 260 requests at 100 per 120 s put request 201 at least 240 s after the first, and all of it is
  // manual-clock sleep.
  EXPECT_GE(clock.slept(), std::chrono::seconds(2 * 120));
}

}  // namespace
}  // namespace th
