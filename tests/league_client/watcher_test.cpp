// The client watcher's operations on a real store: the status and game session it reads, the
// champion-select snapshot it asks for only during an Arena champion select, and the event pump
// that stores a block pushed on the fake client's event socket as an open row.

#include "core/league_client/watcher/watcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/store/store.h"
#include "tests/league_client/client_fixture.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using Phase = ClientPhase;
using Kind = ClientSession::Kind;

constexpr const char* kSummoner = "/lol-summoner/v1/current-summoner";
constexpr const char* kGameflow = "/lol-gameflow/v1/session";
constexpr const char* kChampSelect = "/lol-champ-select/v1/session";
// The pump sorts pushed events by these names: an end-of-game block is stored, while a
// champion-select session makes the wait return false.
constexpr std::string_view kEndOfGameEvent =
    "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block";
constexpr std::string_view kChampSelectEvent = "OnJsonApiEvent_lol-champ-select_v1_session";

// The default summoner "Moi"/"EUW" matches the "Moi#EUW" that known() expects. Passing another
// name models a change of account.
ClientStatus status_of(std::optional<GameflowStatus> session, SummonerName name = {"Moi", "EUW"}) {
  ClientStatus s;
  s.session = std::move(session);
  s.summoner = std::move(name);
  return s;
}

// An Arena session in queue 1700 with is_arena true. The game id defaults to 42, and the champion
// defaults to unknown.
GameflowStatus arena(Phase phase, std::optional<uint64_t> game_id = 42,
                     std::optional<uint32_t> champion = std::nullopt) {
  return GameflowStatus{game_id, 1700, champion, true, phase};
}

// Builds a Known session with the given game id and champion flag. The riot id defaults to the one
// status_of implies.
ClientSession known(std::optional<uint64_t> game_id, bool champion_known, uint32_t champion,
                    std::string riot_id = "Moi#EUW") {
  return ClientSession{Kind::Known, game_id, std::move(riot_id), champion_known, champion, {}};
}

// With no session, a status text or a summoner message error gives failed with that text;
// otherwise the result is nothing. Only an Arena InGame or EndOfGame gives Known. InGame uses the
// session's game id, and its champion or else the fallback. EndOfGame needs a previous Known
// session with the same game id (two nullopt ids match) and the byte-identical riot id. It keeps
// the session's champion, else the previous one if known, else the fallback.
TEST(ClientSessionState, Table) {
  struct Case {
    const char* name;
    ClientStatus status;
    std::optional<ClientSession> previous;
    bool fallback_known;
    uint32_t fallback_champion;
    ClientSession expected;
  };
  // Summoner read fine, but no session and no text.
  ClientStatus unavailable;
  unavailable.summoner = SummonerName{"Moi", "EUW"};
  ClientStatus unavailable_text = unavailable;
  unavailable_text.session_text = "Client injoignable";
  // The session is usable, but the summoner read failed with a message; the failure takes
  // precedence over the session.
  ClientStatus summoner_failed = status_of(arena(Phase::InGame));
  summoner_failed.summoner = err(ClientError::message("Réponse du client illisible : x"));
  ClientStatus summoner_absent = status_of(arena(Phase::InGame));
  summoner_absent.summoner = err(ClientError::no_client());
  // Same session as an Arena one except is_arena is false, so neither phase yields Known.
  GameflowStatus classic = arena(Phase::InGame);
  classic.is_arena = false;
  GameflowStatus classic_end = arena(Phase::EndOfGame);
  classic_end.is_arena = false;

  const Case cases[] = {
      {"unavailable", unavailable, std::nullopt, false, 0, ClientSession::nothing()},
      {"unavailable with a text", unavailable_text, std::nullopt, false, 0,
       ClientSession::failed("Client injoignable")},
      {"summoner failed", summoner_failed, std::nullopt, false, 0,
       ClientSession::failed("Réponse du client illisible : x")},
      {"summoner absent", summoner_absent, std::nullopt, false, 0, ClientSession::nothing()},
      {"no phase", status_of(arena(Phase::None)), std::nullopt, true, 5, ClientSession::nothing()},
      {"champion select", status_of(arena(Phase::ChampSelect)), std::nullopt, true, 5,
       ClientSession::nothing()},
      {"game of another mode", status_of(classic), std::nullopt, true, 5, ClientSession::nothing()},
      {"in game, champion from the snapshot", status_of(arena(Phase::InGame)), std::nullopt, true,
       57, known(42, true, 57)},
      {"in game, champion unknown", status_of(arena(Phase::InGame)), std::nullopt, false, 57,
       known(42, false, 57)},
      {"in game, champion in the session", status_of(arena(Phase::InGame, 42, 12)), std::nullopt,
       true, 57, known(42, true, 12)},
      {"in game, another game before", status_of(arena(Phase::InGame)), known(41, true, 12), false,
       57, known(42, false, 57)},
      {"end of the same game", status_of(arena(Phase::EndOfGame)), known(42, true, 12), true, 57,
       known(42, true, 12)},
      {"end of the same game, champion unknown before", status_of(arena(Phase::EndOfGame)),
       known(42, false, 9), true, 57, known(42, true, 57)},
      {"end of the same game, nothing known", status_of(arena(Phase::EndOfGame)),
       known(42, false, 9), false, 57, known(42, false, 57)},
      {"end of the same game, champion in the session", status_of(arena(Phase::EndOfGame, 42, 3)),
       known(42, true, 12), true, 57, known(42, true, 3)},
      {"end of another game", status_of(arena(Phase::EndOfGame, 43)), known(42, true, 12), true, 57,
       ClientSession::nothing()},
      {"end of a game of another account", status_of(arena(Phase::EndOfGame), {"Autre", "EUW"}),
       known(42, true, 12), true, 57, ClientSession::nothing()},
      {"Riot IDs compared byte for byte", status_of(arena(Phase::EndOfGame), {"moi", "EUW"}),
       known(42, true, 12), true, 57, ClientSession::nothing()},
      {"end without game ids on both sides", status_of(arena(Phase::EndOfGame, std::nullopt)),
       known(std::nullopt, true, 12), false, 0, known(std::nullopt, true, 12)},
      {"end without a game id, one before", status_of(arena(Phase::EndOfGame, std::nullopt)),
       known(42, true, 12), false, 0, ClientSession::nothing()},
      {"end without a previous session", status_of(arena(Phase::EndOfGame)), std::nullopt, true, 57,
       ClientSession::nothing()},
      {"a previous failure is no previous session", status_of(arena(Phase::EndOfGame)),
       ClientSession::failed("x"), true, 57, ClientSession::nothing()},
      {"end of a game of another mode", status_of(classic_end), known(42, true, 12), true, 57,
       ClientSession::nothing()},
  };
  // fallback_known and fallback_champion are what the caller already knows about the champion; the
  // state uses them only where the session and previous state give nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(client_session_state(c.status, c.previous, c.fallback_known, c.fallback_champion),
              c.expected)
        << c.name;
  }
}

// The store is opened without with_league_client, so no client is attached.
class WatcherWithoutClient : public ::testing::Test {
 protected:
  test::TempFolder folder;
  std::unique_ptr<MatchStore> store = test::open_test_store(folder.path() / "tallyhorn.db");
  ManualClock clock;
};

TEST_F(WatcherWithoutClient, NothingIsShownAndThePumpSleepsItsLimit) {
  // Without a client, the summoner error is no_client and there is neither a session nor a text,
  // so the state is nothing and no snapshot is asked for.
  const ClientStatus status = client_status(*store);
  EXPECT_EQ(status.session, std::nullopt);
  EXPECT_EQ(status.session_text, std::nullopt);
  ASSERT_FALSE(status.summoner.ok());
  EXPECT_TRUE(status.summoner.error().is_no_client());
  EXPECT_EQ(client_session_state(status, std::nullopt, true, 5), ClientSession::nothing());
  EXPECT_EQ(champ_select_snapshot(*store, status).kind, ChampSelectFetch::Kind::Nothing);

  // Each pump returns true after sleeping on the manual clock. The reading of slept() changes once
  // watched games, and then a pending fetch, are in the state.
  EXPECT_TRUE(pump_client_events(*store, clock));
  EXPECT_EQ(clock.slept(), 60s);

  store->state.lock()->watched_games = {WatchedGame{}, WatchedGame{}};
  EXPECT_TRUE(pump_client_events(*store, clock));
  EXPECT_EQ(clock.slept(), 80s);

  {
    auto state = store->state.lock();
    state->watched_games.clear();
    state->pending_fetches = {PendingFetch{"p", "EUW1_1", 0, 0}};
  }
  EXPECT_TRUE(pump_client_events(*store, clock));
  EXPECT_EQ(clock.slept(), 100s);

  // With an Arena champion select in the status but no client, still nothing.
  EXPECT_EQ(champ_select_snapshot(*store, status_of(arena(Phase::ChampSelect))).kind,
            ChampSelectFetch::Kind::Nothing);
}

// The client is attached to the store via with_league_client and uses the test's manual clock, so
// receipt times and waits come from that clock.
class WatcherTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    LeagueClientSettings settings = test_settings();
    // clock and folder are declared before store, so the store and its client are destroyed first
    // while the clock they point to still exists.
    settings.clock = &clock;
    store = with_league_client(test::open_test_store(folder.path() / "tallyhorn.db"),
                               make_client(std::move(settings)));
  }

  // The first wait opens the event socket and subscribes, then returns without an event.
  void connect_events() {
    ASSERT_TRUE(pump_client_events(*store, clock));
    // Waits up to 20s until the fake has received seven event frames, so events pushed afterwards
    // reach a subscribed socket.
    ASSERT_TRUE(fake().wait_for_event_frames(7, 20s));
  }

  std::vector<std::string> block_rows() {
    // Each row comes back as one '|'-joined text, with NULL for null columns, in insertion order.
    return test::rows_of(*store,
                         "SELECT game_id, received_at_ms, client_puuid, signed_in_riot_id, raw, "
                         "match_id, done FROM end_of_game_blocks ORDER BY id");
  }

  test::TempFolder folder;
  ManualClock clock;
  std::unique_ptr<MatchStore> store;
};

// A 404 for the summoner means no client, and the gameflow is then never requested.
TEST_F(WatcherTest, SummonerAnswered404IsNoSessionWithoutAsking) {
  fake().set_json(kSummoner, "{}", 404);
  const ClientStatus status = client_status(*store);
  EXPECT_EQ(status.session, std::nullopt);
  EXPECT_EQ(status.session_text, std::nullopt);
  EXPECT_EQ(client_session_state(status, std::nullopt, false, 0), ClientSession::nothing());
  EXPECT_EQ(fake().request_count(kGameflow), 0u);
}

TEST_F(WatcherTest, StatusOfAnArenaGameInProgress) {
  fake().set_json(kSummoner, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  fake().set_json(kGameflow, R"({"phase":"InProgress","gameData":{"gameId":42,
      "queue":{"id":1700,"gameMode":"CHERRY"}}})");
  const ClientStatus status = client_status(*store);
  ASSERT_TRUE(status.summoner.ok());
  EXPECT_EQ(*status.summoner, (SummonerName{"Moi", "EUW"}));
  EXPECT_EQ(status.session, (GameflowStatus{42, 1700, std::nullopt, true, Phase::InGame}));
  // The session names no champion, so the fallback 57 becomes the known champion.
  EXPECT_EQ(client_session_state(status, std::nullopt, true, 57), known(42, true, 57));

  // A gameflow reply that is not JSON: unavailable with the client's text.
  fake().set_json(kGameflow, "<html>");
  const ClientStatus broken = client_status(*store);
  EXPECT_EQ(broken.session, std::nullopt);
  ASSERT_TRUE(broken.session_text.has_value());
  EXPECT_TRUE(broken.session_text->starts_with("Réponse du client illisible : "));
  // The session text turns the state into Failed, and the snapshot carries the same text as its
  // failure.
  EXPECT_EQ(client_session_state(broken, std::nullopt, false, 0).kind, Kind::Failed);
  EXPECT_EQ(champ_select_snapshot(*store, broken).failure_text, broken.session_text);
}

// A snapshot is requested only while the status shows an Arena champion select. A classic one
// leaves the session endpoint unrequested.
TEST_F(WatcherTest, SnapshotOnlyDuringAnArenaChampionSelect) {
  fake().set_json(kSummoner, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  fake().set_json(kChampSelect, R"({"localPlayerCellId":1,
      "myTeam":[{"cellId":1,"championId":0,"championPickIntent":86}],"actions":[]})");
  fake().set_json("/lol-champ-select/v1/pickable-champion-ids", "[86]");
  fake().set_json("/lol-champ-select/v1/disabled-champion-ids", "[]");

  fake().set_json(kGameflow, R"({"phase":"ChampSelect","gameData":{"queue":{"id":420,
      "gameMode":"CLASSIC"}}})");
  EXPECT_EQ(champ_select_snapshot(*store, client_status(*store)).kind,
            ChampSelectFetch::Kind::Nothing);
  EXPECT_EQ(fake().request_count(kChampSelect), 0u);

  fake().set_json(kGameflow, R"({"phase":"ChampSelect","gameData":{"queue":{"id":1700,
      "gameMode":"CHERRY"}}})");
  const ChampSelectFetch fetched = champ_select_snapshot(*store, client_status(*store));
  ASSERT_EQ(fetched.kind, ChampSelectFetch::Kind::Snapshot) << fetched.failure_text.value_or("");
  // The riot id comes from the summoner read made by client_status.
  EXPECT_EQ(fetched.riot_id, "Moi#EUW");
  EXPECT_EQ(fetched.snapshot.local_champion, 86u);

  // The client failing the snapshot: a failure with its text.
  fake().set_json(kChampSelect, "<html>");
  const ChampSelectFetch failed = champ_select_snapshot(*store, client_status(*store));
  // A session reply that is not JSON makes the fetch Failed with a text rather than Nothing.
  EXPECT_EQ(failed.kind, ChampSelectFetch::Kind::Failed);
  ASSERT_TRUE(failed.failure_text.has_value());
}

TEST_F(WatcherTest, PushedBlockBecomesAnOpenRow) {
  fake().set_json(kSummoner, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  ASSERT_TRUE(client_status(*store).summoner.ok());  // the client now knows who plays
  connect_events();

  const std::string block = R"({"gameId":7012345678,"queueId":1700,"gameMode":"CHERRY"})";
  fake().push_event(kEndOfGameEvent, block);
  EXPECT_TRUE(pump_client_events(*store, clock));
  // The clock has not moved, so the row's receipt time is the current wall time. match_id is NULL
  // and done is 0, which makes the row open.
  const std::string received = std::to_string(clock.wall_ms());
  EXPECT_EQ(block_rows(), std::vector<std::string>{"7012345678|" + received + "|puuid-me|Moi#EUW|" +
                                                   block + "|NULL|0"});
  {
    auto state = store->state.lock();
    // Storing a block sets next_block_pass_at to the lowest int64 value and records the game in
    // last_block_game; nothing is held in end_of_game. The value is then set to 5 to see whether
    // the repeated block touches it.
    EXPECT_EQ(state->next_block_pass_at, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(state->last_block_game, 7012345678u);
    EXPECT_TRUE(state->end_of_game.empty());
    state->next_block_pass_at = 5;
  }

  // The same block again: nothing changes.
  clock.advance(1000ms);
  fake().push_event(kEndOfGameEvent, block);
  EXPECT_TRUE(pump_client_events(*store, clock));
  EXPECT_EQ(block_rows().size(), 1u);
  EXPECT_EQ(store->state.lock()->next_block_pass_at, 5);

  // A champion-select event ends the wait with false.
  fake().push_event(kChampSelectEvent, R"({"localPlayerCellId":1,"myTeam":[],"actions":[]})");
  EXPECT_FALSE(pump_client_events(*store, clock));

  // The database refusing the row: the record waits in the store for the watch pass.
  test::exec(*store,
             "CREATE TRIGGER refuse BEFORE INSERT ON end_of_game_blocks "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // Refused again for the next game: both records wait, oldest first, each with its receipt.
  const std::string next = R"({"gameId":7012345679})";
  const std::string last = R"({"gameId":7012345680})";
  // Receipt time of the first refused block. The clock advances 15s after each push, so the second
  // record is held at first + 15000.
  const int64_t first = clock.wall_ms();
  for (const std::string& text : {next, last}) {
    fake().push_event(kEndOfGameEvent, text);
    EXPECT_TRUE(pump_client_events(*store, clock));
    clock.advance(15s);
  }
  // The trigger refused both inserts, so only the earlier row exists and both records wait in
  // end_of_game, oldest first.
  EXPECT_EQ(block_rows().size(), 1u);
  auto state = store->state.lock();
  EXPECT_EQ(state->end_of_game,
            (std::deque<HeldEndOfGameRecord>{
                {EndOfGameRecord{next, std::string("puuid-me"), std::string("Moi#EUW")}, first},
                {EndOfGameRecord{last, std::string("puuid-me"), std::string("Moi#EUW")},
                 first + 15'000}}));
  // The refusals leave next_block_pass_at at 5 and record the storage error with its French prefix
  // as the last issue.
  EXPECT_EQ(state->next_block_pass_at, 5);
  EXPECT_EQ(state->last_issue, SyncIssue::failed("Erreur de stockage : refused"));
}

}  // namespace
}  // namespace th
