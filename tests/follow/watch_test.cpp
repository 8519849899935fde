// Scenarios of the watch pass against a real store, the fake Riot web API and the fake League
// client (HTTPS and WSS on 127.0.0.1): the pass protocol, the stale-identity guard, the client's
// Riot ID and the activation with its wait and fallback, game ends queuing watched games, the
// block pass schedule and expiry, the end-of-game record from the slot, the event socket or the
// client, the finished-game import of the same pass, the progression counter and the result.

#include "core/follow/watch/watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "core/league_client/watcher/watcher.h"
#include "tests/follow/watch_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::arena_block;
using test::arena_session;
using test::exec;
using test::kMe;
using test::signed_in;
using test::signed_out;
using Phase = ClientPhase;

constexpr int64_t kNow = 1'700'000'000'000;
constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 3'600'000;
constexpr int64_t kWeek = 604'800'000;
constexpr uint64_t kGame = 7'100'000'042;
constexpr char kMatchId[] = "EUW1_7100000042";
constexpr char kAccountPath[] = "/riot/account/v1/accounts/by-riot-id/";
const AccountRow kAccount{kMe, "Moi", "EUW"};

SyncIssue issue(SyncIssue::Kind kind) {
  return SyncIssue{kind, {}};
}

class Watch : public test::WatchStore {};

TEST_F(Watch, FirstPassActivatesTheClientsAccountAndResolvesEarlierBlocks) {
  // A block of an earlier run, still open: resolved in the pass whose registration asks for it.
  insert_open_block(arena_block(9001, 3), kNow - 2 * kHour);
  const ClientStatus status = signed_in();

  EXPECT_TRUE(pass(status, kNow));
  EXPECT_EQ(targets(kAccountPath), std::vector<std::string>{std::string(kAccountPath) + "Moi/EUW"});
  EXPECT_EQ(busy_during_progress, 1u);
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->busy_passes, 0u);
    EXPECT_EQ(state->client_riot_id, "Moi#EUW");
    ASSERT_NE(state->client_account, nullptr);
    EXPECT_EQ(*state->client_account, "moi#euw");
    EXPECT_EQ(state->refreshed_riot_id, "Moi#EUW");
    EXPECT_EQ(state->active_account, kAccount);
    EXPECT_FALSE(state->block_pass_requested);
    EXPECT_EQ(state->next_block_pass_at, kNow + 20'000);
    EXPECT_FALSE(state->no_open_blocks);
    EXPECT_EQ(state->block_expiry_due, kNow - 2 * kHour + kWeek);
    EXPECT_EQ(state->pending_fetches,
              (std::vector<PendingFetch>{{kMe, "EUW1_9001", 0, kNow + 20'000}}));
  }
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{"EUW1_9001|3|1"});
  EXPECT_EQ(block_rows(), std::vector<std::string>{"9001|EUW1_9001|1|1"});
  EXPECT_TRUE(records.empty());  // received two hours ago: not reported

  // The same status again: nothing to do.
  riot.clear_requests();
  EXPECT_FALSE(pass(status, kNow + 1000));
  EXPECT_EQ(riot.request_count(), 0u);
  // The pending fetch is tried at its time (Riot does not have the match yet).
  EXPECT_FALSE(pass(status, kNow + 20'000));
  EXPECT_EQ(targets("/lol/match/v5/matches/EUW1_9001").size(), 1u);
  EXPECT_EQ(store->state.lock()->busy_passes, 0u);
}

TEST_F(Watch, ClientRiotIdIsFollowedAndActivatedOncePerChange) {
  signed_in_and_active();
  const auto account_text = store->state.lock()->client_account;
  store->state.lock()->activation_retry_at = kNow + kMinute;

  // The same Riot ID in another letter case: no activation, the texts follow the client.
  EXPECT_FALSE(pass(signed_in(std::nullopt, {"moi", "euw"}), kNow));
  EXPECT_EQ(riot.request_count(), 0u);
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->client_riot_id, "moi#euw");
    EXPECT_EQ(state->client_account, account_text);  // the same lower-case text is kept
    EXPECT_EQ(state->activation_retry_at, kNow + kMinute);
  }

  // Signed out while an account is active: nothing is activated.
  EXPECT_TRUE(pass(signed_out(), kNow + 1000));
  EXPECT_EQ(riot.request_count(), 0u);
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->client_riot_id, std::nullopt);
    EXPECT_EQ(state->client_account, nullptr);
    EXPECT_EQ(state->activation_retry_at, std::nullopt);
    EXPECT_EQ(state->active_account, kAccount);
  }

  // Another account signs in: activated at once.
  riot.add_account("puuid-b", "Bob", "EUW");
  EXPECT_TRUE(pass(signed_in(std::nullopt, {"Bob", "EUW"}), kNow + 2000));
  EXPECT_EQ(store->state.lock()->active_account, (AccountRow{"puuid-b", "Bob", "EUW"}));
}

TEST_F(Watch, FailedActivationWaitsAMinuteUnlessTheClientAccountChanges) {
  riot.fail_next(kAccountPath, fakes::reply_of(403));
  EXPECT_TRUE(pass(signed_in(), kNow));
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->activation_retry_at, kNow + kMinute);
    EXPECT_EQ(state->last_issue, issue(SyncIssue::Kind::ApiKeyRefused));
    EXPECT_EQ(state->active_account, std::nullopt);
  }
  EXPECT_FALSE(pass(signed_in(), kNow + kMinute - 1));
  EXPECT_EQ(targets(kAccountPath).size(), 1u);
  EXPECT_TRUE(pass(signed_in(), kNow + kMinute));
  EXPECT_EQ(targets(kAccountPath).size(), 2u);
  EXPECT_EQ(store->state.lock()->active_account, kAccount);

  // A new failure, then another account signs in: tried at once.
  riot.add_account("puuid-b", "Bob", "EUW");
  riot.fail_next(kAccountPath, fakes::reply_of(403));
  EXPECT_TRUE(pass(signed_in(std::nullopt, {"Bob", "EUW"}), kNow + 2 * kMinute));
  EXPECT_EQ(store->state.lock()->activation_retry_at, kNow + 3 * kMinute);
  pass(signed_in(std::nullopt, {"Moi", "EUW"}), kNow + 2 * kMinute + 1);
  EXPECT_EQ(targets(kAccountPath).size(), 4u);
  EXPECT_EQ(store->state.lock()->activation_retry_at, std::nullopt);
}

TEST_F(Watch, WithoutClientRiotIdTheFallbackIsActivated) {
  // Nothing to fall back on: NoAccount, again at the next pass.
  EXPECT_TRUE(pass(signed_out(), kNow));
  EXPECT_EQ(store->state.lock()->last_issue, issue(SyncIssue::Kind::NoAccount));
  EXPECT_FALSE(pass(signed_out(), kNow + 1000));
  EXPECT_EQ(store->state.lock()->last_issue, issue(SyncIssue::Kind::NoAccount));

  // The Riot ID of the settings is remembered (trimmed) and activated.
  EXPECT_TRUE(pass(signed_out(), kNow + 2000, "  Moi#EUW "));
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->remembered_riot_id, "Moi#EUW");
    EXPECT_EQ(state->active_account, kAccount);
    EXPECT_EQ(state->last_issue, std::nullopt);
  }
  // A blank setting later keeps it.
  pass(signed_out(), kNow + 3000, "  ");
  EXPECT_EQ(store->state.lock()->remembered_riot_id, "Moi#EUW");
}

TEST_F(Watch, DeletedFallbackIsNotActivatedUntilTheClientSignsIn) {
  set_meta("deleted_fallback", "moi#euw");
  EXPECT_TRUE(pass(signed_out(), kNow, "MOI#EUW"));
  EXPECT_EQ(store->state.lock()->last_issue, issue(SyncIssue::Kind::NoAccount));
  EXPECT_EQ(riot.request_count(), 0u);

  EXPECT_TRUE(pass(signed_in(), kNow + 1000));
  EXPECT_TRUE(rows("SELECT value FROM meta WHERE name = 'deleted_fallback'").empty());
  EXPECT_EQ(store->state.lock()->active_account, kAccount);
}

TEST_F(Watch, StaleIdentityAfterADeletionEndsThePass) {
  store->deletion_count = 1;
  league->set_json(test::kSummonerPath, R"({"gameName":"Autre","tagLine":"EUW","puuid":"p"})");
  EXPECT_FALSE(pass(signed_in(arena_session(Phase::InGame, kGame)), kNow, "Moi#EUW"));
  EXPECT_EQ(riot.request_count(), 0u);
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->busy_passes, 0u);
    EXPECT_EQ(state->client_riot_id, std::nullopt);
    EXPECT_EQ(state->remembered_riot_id, std::nullopt);
    EXPECT_EQ(state->last_gameflow, GameflowStatus{});
  }

  // The client confirms the name (in another case): the pass goes on and activates it.
  league->set_json(test::kSummonerPath, R"({"gameName":"moi","tagLine":"euw","puuid":"p"})");
  EXPECT_TRUE(pass(signed_in(arena_session(Phase::InGame, kGame)), kNow + 1000));
  EXPECT_EQ(store->state.lock()->active_account, kAccount);
}

TEST_F(Watch, ArenaGameEndQueuesAWatchedGameTriedInTheSamePass) {
  signed_in_and_active();
  set_meta("platform:puuid-me", "EUW1");
  pass(signed_in(arena_session(Phase::ChampSelect, std::nullopt)), kNow);
  pass(signed_in(arena_session(Phase::InGame, kGame)), kNow + 10 * kMinute);
  EXPECT_EQ(store->state.lock()->out_of_game_seen_at, kNow);
  EXPECT_EQ(store->state.lock()->last_session, arena_session(Phase::InGame, kGame));

  const GameflowStatus ended = arena_session(Phase::EndOfGame, kGame);
  pass(signed_in(ended), kNow + 40 * kMinute);
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->last_game_signal, std::optional<std::optional<uint64_t>>(kGame));
    EXPECT_EQ(state->out_of_game_seen_at, kNow + 40 * kMinute);
    EXPECT_EQ(state->last_gameflow, ended);
    // Queued with since = the last moment seen outside a game minus 5 minutes; tried once.
    EXPECT_EQ(state->watched_games,
              (std::vector<WatchedGame>{{static_cast<int64_t>(kGame), kNow - 5 * kMinute, 1,
                                         kNow + 40 * kMinute + 20'000}}));
  }
  EXPECT_EQ(targets(std::string("/lol/match/v5/matches/") + kMatchId).size(), 1u);
  EXPECT_EQ(league->request_count(test::kEndOfGamePath), 1u);  // asked for the block (404 here)

  // The same game seen ending again: the signal again, no second entry, no second ask.
  pass(signed_in(arena_session(Phase::InGame, kGame)), kNow + 41 * kMinute);
  pass(signed_in(ended), kNow + 42 * kMinute);
  EXPECT_EQ(store->state.lock()->watched_games.size(), 1u);
  EXPECT_EQ(take_pending_result(*store), std::optional<std::optional<uint64_t>>(kGame));
  EXPECT_EQ(league->request_count(test::kEndOfGamePath), 1u);
}

TEST_F(Watch, GameEndsThatQueueNothingOrASinceLessGame) {
  signed_in_and_active();
  struct Case {
    const char* name;
    GameflowStatus in_game;
    std::optional<uint64_t> handled;  // linked to a match while still in progress
    std::vector<WatchedGame> expected;
  };
  const int64_t end = kNow + 1000;
  const std::vector<Case> cases = {
      {"not Arena", arena_session(Phase::InGame, kGame, false), kGame, {}},
      {"handled while in progress", arena_session(Phase::InGame, kGame), kGame, {}},
      {"program started during a game without id",
       arena_session(Phase::InGame, std::nullopt),
       std::nullopt,
       {{std::nullopt, std::nullopt, 1, end + 20'000}}},
  };
  for (const Case& c : cases) {
    {
      auto state = store->state.lock();
      state->watched_games.clear();
      state->out_of_game_seen_at.reset();
      state->last_game_signal.reset();
      state->last_gameflow = GameflowStatus{};
      state->active_account = kAccount;
    }
    pass(signed_in(c.in_game), kNow);  // the first pass sees the game in progress
    store->state.lock()->handled_game = c.handled;
    // An unavailable session changes nothing.
    pass(signed_in(std::nullopt), kNow + 500);
    EXPECT_EQ(store->state.lock()->last_gameflow, c.in_game) << c.name;

    // The game ends; without an active account a queued game only counts a failed try.
    store->state.lock()->active_account.reset();
    pass(signed_in(arena_session(Phase::None, std::nullopt)), end);
    auto state = store->state.lock();
    EXPECT_EQ(state->handled_game, std::nullopt) << c.name;
    EXPECT_EQ(state->watched_games, c.expected) << c.name;
    EXPECT_EQ(state->last_game_signal.has_value(), c.in_game.is_arena) << c.name;
  }
  EXPECT_EQ(riot.request_count(), 0u);
}

TEST_F(Watch, BlockPassesInsideTheWindowFollowTheirSchedule) {
  signed_in_and_active();
  // A block of another account stays open when resolved.
  insert_open_block(arena_block(1), kNow - kHour, "Autre#EUW");
  {
    auto state = store->state.lock();
    state->block_pass_window_end = kNow + 30 * kMinute;
    state->next_block_pass_at = kNow + 5000;
  }
  pass(signed_in(), kNow + 4999);
  EXPECT_EQ(store->state.lock()->next_block_pass_at, kNow + 5000);
  EXPECT_EQ(store->state.lock()->block_expiry_due, std::nullopt);  // no pass ran

  pass(signed_in(), kNow + 5000);
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->next_block_pass_at, kNow + 25'000);
    EXPECT_EQ(state->block_expiry_due, kNow - kHour + kWeek);
    EXPECT_FALSE(state->no_open_blocks);
  }
  pass(signed_in(), kNow + 24'999);
  EXPECT_EQ(store->state.lock()->next_block_pass_at, kNow + 25'000);
  pass(signed_in(), kNow + 25'000);
  EXPECT_EQ(store->state.lock()->next_block_pass_at, kNow + 45'000);
  EXPECT_EQ(block_rows(), std::vector<std::string>{"1|NULL|0|1"});
}

TEST_F(Watch, OpenBlockOfExactlySevenDaysIsKept) {
  signed_in_and_active();
  insert_open_block(arena_block(1), kNow - kWeek - 1, "Autre#EUW");
  insert_open_block(arena_block(2), kNow - kWeek, "Autre#EUW");
  store->state.lock()->block_pass_requested = true;  // after the window: on request
  pass(signed_in(), kNow);
  EXPECT_EQ(rows("SELECT done FROM end_of_game_blocks ORDER BY id"),
            (std::vector<std::string>{"1", "0"}));
  {
    auto state = store->state.lock();
    EXPECT_FALSE(state->block_pass_requested);
    EXPECT_EQ(state->block_expiry_due, kNow);  // the remaining block's 7 days
  }

  // Outside the window a pass runs when the expiry is due.
  store->state.lock()->next_block_pass_at = 0;
  pass(signed_in(), kNow + 1);
  EXPECT_EQ(rows("SELECT done FROM end_of_game_blocks ORDER BY id"),
            (std::vector<std::string>{"1", "1"}));
  {
    auto state = store->state.lock();
    EXPECT_TRUE(state->no_open_blocks);
    EXPECT_EQ(state->block_expiry_due, std::nullopt);
    EXPECT_EQ(state->next_block_pass_at, kNow + 1 + 20'000);
  }

  // No open block: no block pass, even when requested, until a block is stored.
  store->state.lock()->block_pass_requested = true;
  pass(signed_in(), kNow + 2);
  EXPECT_TRUE(store->state.lock()->block_pass_requested);
  EXPECT_EQ(store->state.lock()->next_block_pass_at, kNow + 1 + 20'000);
}

TEST_F(Watch, RecordKeptInTheStoreIsStoredAndResolved) {
  signed_in_and_active();
  store->state.lock()->end_of_game.push_back(HeldEndOfGameRecord{
      EndOfGameRecord{arena_block(kGame, 1), std::string(kMe), std::string("Moi#EUW")}, kNow});
  EXPECT_TRUE(pass(signed_in(), kNow));
  EXPECT_TRUE(store->state.lock()->end_of_game.empty());
  EXPECT_EQ(rows("SELECT match_id, placement, win, started_at_ms, provisional FROM matches"),
            std::vector<std::string>{fill("{}|1|1|{}|1", kMatchId, kNow - 1'500'000)});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].match_id, kMatchId);
  EXPECT_TRUE(records[0].provisional);
  EXPECT_EQ(store->state.lock()->next_block_pass_at, kNow + 20'000);

  // The same block again: dropped.
  store->state.lock()->end_of_game.push_back(HeldEndOfGameRecord{
      EndOfGameRecord{arena_block(kGame, 1), std::string(kMe), std::string("Moi#EUW")}, kNow});
  EXPECT_FALSE(pass(signed_in(), kNow + 1000));
  EXPECT_EQ(rows("SELECT count(*) FROM end_of_game_blocks"), std::vector<std::string>{"1"});
  EXPECT_EQ(records.size(), 1u);
}

TEST_F(Watch, RecordReceivedOnTheEventSocketIsTaken) {
  signed_in_and_active();
  league->set_json(test::kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  ASSERT_TRUE(store->league_client->current_summoner().ok());
  store->league_client->wait_for_events(20s);  // connects and subscribes
  ASSERT_TRUE(league->wait_for_event_frames(7, 20s));
  league->push_event(test::kEndOfGameEvent, arena_block(kGame, 4));
  store->league_client->wait_for_events(20s);

  EXPECT_TRUE(pass(signed_in(), kNow));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|4|1"});
  EXPECT_EQ(rows("SELECT client_puuid, signed_in_riot_id, done FROM end_of_game_blocks"),
            std::vector<std::string>{"puuid-me|Moi#EUW|1"});
}

// A full disk over two games: the client watcher keeps both refused records, a pass while the
// database still refuses keeps them, and the first pass after that stores both games.
TEST_F(Watch, RecordsRefusedOverSeveralGamesAreAllStoredOnceTheDatabaseTakesThem) {
  signed_in_and_active();
  league->set_json(test::kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  ASSERT_TRUE(store->league_client->current_summoner().ok());
  store->league_client->wait_for_events(20s);  // connects and subscribes
  ASSERT_TRUE(league->wait_for_event_frames(7, 20s));
  exec(*store,
       "CREATE TRIGGER full_blocks BEFORE INSERT ON end_of_game_blocks "
       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
       "CREATE TRIGGER full_matches BEFORE INSERT ON matches "
       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");

  for (const uint64_t game : {kGame, kGame + 1}) {
    league->push_event(test::kEndOfGameEvent, arena_block(game, game == kGame ? 4 : 1));
    EXPECT_TRUE(pump_client_events(*store, clock));
  }
  pass(signed_in(), kNow);
  EXPECT_TRUE(rows("SELECT match_id FROM matches").empty());

  exec(*store, "DROP TRIGGER full_blocks; DROP TRIGGER full_matches;");
  EXPECT_TRUE(pass(signed_in(), kNow + 1000));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches ORDER BY match_id"),
            (std::vector<std::string>{std::string(kMatchId) + "|4|1", "EUW1_7100000043|1|1"}));
  EXPECT_EQ(rows("SELECT game_id FROM end_of_game_blocks ORDER BY id"),
            (std::vector<std::string>{std::to_string(kGame), std::to_string(kGame + 1)}));
}

// Two games of 1500 s ended 15 s apart while the database refuses them: each is stored, once the
// database takes rows again, with its own receipt on the event socket, so each provisional row
// starts at that receipt minus the game's length, and a game held more than 30 minutes is not
// reported. The next block pass and the pending fetches follow the pass's time; a newer game
// stored meanwhile keeps its block-pass window.
TEST_F(Watch, RecordsHeldThroughARefusalKeepTheirReceivedTime) {
  struct Case {
    const char* name;
    int64_t back_after_ms;  // from the first game's receipt
    bool newer_game;        // a third game is stored on the event socket before the pass
    std::vector<bool> reported;
  };
  const Case cases[] = {
      {"back a minute later", kMinute, false, {true, true}},
      {"back 30 min 10 s later, after a newer game", 30 * kMinute + 10'000, true, {false, true}},
      {"back 31 min later", 31 * kMinute, false, {false, false}},
      {"back 31 min later, after a newer game", 31 * kMinute, true, {false, false}},
  };
  signed_in_and_active();
  league->set_json(test::kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  ASSERT_TRUE(store->league_client->current_summoner().ok());
  store->league_client->wait_for_events(20s);  // connects and subscribes
  ASSERT_TRUE(league->wait_for_event_frames(7, 20s));

  uint64_t game = kGame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t games[] = {game, game + 1, game + 2};
    const auto match_id = [](uint64_t g) { return fill("EUW1_{}", g); };
    game += 3;
    exec(*store,
         "CREATE TRIGGER full_blocks BEFORE INSERT ON end_of_game_blocks "
         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
         "CREATE TRIGGER full_matches BEFORE INSERT ON matches "
         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    const int64_t first = clock.wall_ms();
    const int64_t received[] = {first, first + 15'000};
    for (size_t i = 0; i < 2; ++i) {
      clock.advance(Millis(received[i] - clock.wall_ms()));
      league->push_event(test::kEndOfGameEvent, arena_block(games[i], 2));
      ASSERT_TRUE(pump_client_events(*store, clock));
    }
    // A pass while the database still refuses keeps both records.
    clock.advance(5s);
    pass(signed_in(), clock.wall_ms());
    ASSERT_EQ(store->state.lock()->end_of_game.size(), 2u);

    exec(*store, "DROP TRIGGER full_blocks; DROP TRIGGER full_matches;");
    const int64_t now = first + c.back_after_ms;
    clock.advance(Millis(now - clock.wall_ms()));
    std::vector<std::string> expected_rows;
    std::vector<std::string> expected_reports;
    if (c.newer_game) {
      league->push_event(test::kEndOfGameEvent, arena_block(games[2], 2));
      ASSERT_TRUE(pump_client_events(*store, clock));
      expected_reports.push_back(match_id(games[2]));
    }
    records.clear();
    EXPECT_TRUE(pass(signed_in(), now));

    for (size_t i = 0; i < 2; ++i) {
      expected_rows.push_back(fill("{}|{}", match_id(games[i]), received[i] - 1'500'000));
      if (c.reported[i]) expected_reports.push_back(match_id(games[i]));
    }
    if (c.newer_game) expected_rows.push_back(fill("{}|{}", match_id(games[2]), now - 1'500'000));
    EXPECT_EQ(rows(fill("SELECT match_id, started_at_ms FROM matches WHERE match_id >= '{}' "
                        "AND provisional = 1 ORDER BY match_id",
                        match_id(games[0]))),
              expected_rows);
    std::vector<std::string> reports;
    for (const RecordedMatch& r : records) reports.push_back(r.match_id);
    EXPECT_EQ(reports, expected_reports);
    auto state = store->state.lock();
    EXPECT_TRUE(state->end_of_game.empty());
    EXPECT_EQ(state->next_block_pass_at, now + 20'000);
    EXPECT_EQ(state->block_pass_window_end, (c.newer_game ? now : received[1]) + 30 * kMinute);
    for (const PendingFetch& fetch : state->pending_fetches) {
      EXPECT_EQ(fetch.next_try, now + 20'000) << fetch.match_id;
    }
    EXPECT_EQ(state->pending_fetches.size(), c.newer_game ? 3u : 2u);
    state->pending_fetches.clear();
  }
}

TEST_F(Watch, BlockAskedOfTheClientAtTheGameEndLinksTheWatchedGame) {
  signed_in_and_active();
  set_meta("platform:puuid-me", "EUW1");
  league->set_json(test::kEndOfGamePath, arena_block(kGame, 2));
  pass(signed_in(arena_session(Phase::InGame, kGame)), kNow - 30 * kMinute);
  EXPECT_TRUE(pass(signed_in(arena_session(Phase::EndOfGame, kGame)), kNow));

  EXPECT_EQ(league->request_count(test::kEndOfGamePath), 1u);
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|2|1"});
  // The link removed the watched game before the import step: no Riot request in this pass,
  // the provisional match waits as a pending fetch.
  EXPECT_EQ(riot.request_count(), 0u);
  {
    auto state = store->state.lock();
    EXPECT_TRUE(state->watched_games.empty());
    EXPECT_EQ(state->pending_fetches,
              (std::vector<PendingFetch>{{kMe, kMatchId, 0, kNow + 20'000}}));
  }

  // Once Riot serves the match, the pending fetch replaces the provisional row: changed.
  serve({kMatchId, kNow - 1'600'000, 1750, 103, "Ahri", 2});
  EXPECT_TRUE(pass(signed_in(arena_session(Phase::None, std::nullopt)), kNow + 20'000));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|2|0"});
  EXPECT_TRUE(store->state.lock()->pending_fetches.empty());
}

TEST_F(Watch, BlockKnownToBeStoredIsNotAskedAgain) {
  signed_in_and_active();
  set_meta("platform:puuid-me", "EUW1");
  store->state.lock()->last_block_game = kGame;
  pass(signed_in(arena_session(Phase::InGame, kGame)), kNow - kMinute);
  pass(signed_in(arena_session(Phase::EndOfGame, kGame)), kNow);
  EXPECT_EQ(league->request_count(test::kEndOfGamePath), 0u);
  EXPECT_EQ(store->state.lock()->watched_games.size(), 1u);
}

TEST_F(Watch, ProgressionCounterOfTheCurrentSeason) {
  set_seasons({Season{"Saison 1", {2023, 1, 1}, std::string("arena_s1")},
               Season{"Saison 2", {2023, 11, 1}, std::string("arena_s2")},
               Season{"Saison 3", {2024, 6, 1}, std::string("arena_s3")}});
  league->set_json("/lol-progression/v1/groups/configuration",
                   R"([{"name":"arena_s2","id":"g-2","counters":[{"id":"c-2"}]}])");
  league->set_json("/lol-progression/v1/groups/g-2/instanceData",
                   R"({"counters":[{"counterId":"c-2","counterValue":12}]})");
  signed_in_and_active();
  // One champion validated in "Saison 2", one in "Saison 1": the statistics of the counter's
  // season count one.
  exec(*store,
       "INSERT INTO matches VALUES ('puuid-me', 'EUW1_1', 1750, 103, 'Ahri', 1, 1, 1699999000000,"
       " '{}', 0), ('puuid-me', 'EUW1_2', 1750, 86, 'Garen', 1, 1, 1690000000000, '{}', 0);");

  EXPECT_TRUE(pass(signed_in(std::nullopt, {"moi", "EUW"}), kNow));
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->progression_counter, (ProgressionCounter{"Saison 2", 12}));
    EXPECT_EQ(state->progress_check, (ProgressCheck{ProgressCheck::Differ, 12, 1}));
  }

  // Signed out: no counter, no comparison.
  EXPECT_TRUE(pass(signed_out(), kNow + 1000));
  EXPECT_EQ(store->state.lock()->progression_counter, std::nullopt);
  EXPECT_EQ(store->state.lock()->progress_check, ProgressCheck{});

  // A current season without an official track: none either.
  set_seasons({Season{"Saison 2", {2023, 11, 1}, std::nullopt}});
  pass(signed_in(), kNow + 2000);
  EXPECT_EQ(store->state.lock()->progression_counter, std::nullopt);
}

TEST_F(Watch, ChangedOnlyWhenWhatTheWindowShowsMayHaveChanged) {
  signed_in_and_active();
  EXPECT_FALSE(pass(signed_in(), kNow));

  // Only a provisional match becoming final: changed.
  insert_provisional(kMatchId, 2, kNow - kHour);
  serve({kMatchId, kNow - kHour});
  store->state.lock()->pending_fetches = {{kMe, kMatchId, 0, kNow}};
  EXPECT_TRUE(pass(signed_in(), kNow + 1000));
  EXPECT_EQ(store->finalized_matches.load(), 1u);
  EXPECT_FALSE(pass(signed_in(), kNow + 2000));

  // A new issue text is a change; the same issue again is not.
  store->state.lock()->pending_fetches = {{kMe, "EUW1_1", 0, kNow}};
  riot.fail_next("", fakes::reply_of(500));
  EXPECT_TRUE(pass(signed_in(), kNow + 3000));
  store->state.lock()->pending_fetches = {{kMe, "EUW1_1", 0, kNow}};
  riot.fail_next("", fakes::reply_of(500));
  EXPECT_FALSE(pass(signed_in(), kNow + 4000));
}

}  // namespace
}  // namespace th
