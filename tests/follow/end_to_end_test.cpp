// The capture road on real transports: the fake League client (HTTPS and its WAMP event socket
// over WSS) and the fake Riot web API (HTTPS) on 127.0.0.1, a real store in a temporary data
// folder, driven the way the application's client watcher and watch thread drive them. A signed-
// in account plays an Arena game; the client pushes the end-of-game block; a watch pass stores a
// provisional match; once Riot serves the match a later pass replaces the row in place.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "core/follow/watch/watch.h"
#include "core/league_client/watcher/watcher.h"
#include "tests/follow/watch_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::kMe;

constexpr uint64_t kGame = 7'200'000'123;
constexpr char kMatchId[] = "EUW1_7200000123";

std::string gameflow(const char* phase) {
  return fill(
      R"({{"phase":"{}","gameData":{{"gameId":{},"queue":{{"id":1750,"gameMode":"CHERRY"}}}}}})",
      phase, kGame);
}

class CaptureRoad : public test::WatchStore {
 protected:
  // One turn of the watch thread on the status the client watcher publishes.
  bool watch_turn() { return pass(client_status(*store), clock.wall_ms()); }

  std::vector<std::string> match_rows() {
    return rows(
        "SELECT match_id, queue_id, champion_name, placement, win, provisional, "
        "coalesce(json_extract(raw, '$.metadata.matchId'), 'block') FROM matches");
  }
};

TEST_F(CaptureRoad, ArenaGameBecomesOneFinalMatchReportedOnce) {
  league->set_json(test::kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  league->set_json(test::kGameflowPath, R"({"phase":"Lobby"})");
  riot.set_masteries("euw1", kMe, R"([{"championId":103,"championPoints":1000}])");

  // The client is signed in: the first pass registers and activates the account.
  EXPECT_TRUE(watch_turn());
  EXPECT_EQ(store->state.lock()->active_account, (AccountRow{kMe, "Moi", "EUW"}));
  ASSERT_TRUE(pump_client_events(*store, clock));  // opens the event socket
  ASSERT_TRUE(league->wait_for_event_frames(7, 20s));

  // The Arena game runs for 25 minutes.
  league->set_json(test::kGameflowPath, gameflow("InProgress"));
  watch_turn();
  clock.advance(25min);

  // It ends: the client pushes the stats block, which the watcher stores as an open row.
  league->set_json(test::kGameflowPath, gameflow("EndOfGame"));
  league->push_event(test::kEndOfGameEvent, test::arena_block(kGame, 2));
  ASSERT_TRUE(pump_client_events(*store, clock));
  ASSERT_EQ(rows("SELECT done FROM end_of_game_blocks"), std::vector<std::string>{"0"});

  // The next pass sees the game end and resolves the block into a provisional match.
  EXPECT_TRUE(watch_turn());
  EXPECT_EQ(match_rows(),
            std::vector<std::string>{std::string(kMatchId) + "|1750|Champ103|2|1|1|block"});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].match_id, kMatchId);
  EXPECT_EQ(records[0].game_id, kGame);
  {
    auto state = store->state.lock();
    EXPECT_TRUE(state->watched_games.empty());  // linked to its block
    ASSERT_EQ(state->pending_fetches.size(), 1u);
    EXPECT_EQ(state->pending_fetches[0].match_id, kMatchId);
  }

  // Riot does not have the match yet: the fetch is tried again 20 s later.
  clock.advance(20s);
  league->set_json(test::kGameflowPath, R"({"phase":"Lobby"})");
  EXPECT_FALSE(watch_turn());
  EXPECT_EQ(store->state.lock()->pending_fetches.at(0).attempts, 1u);

  // Riot serves it now: the provisional row is replaced in place with Riot's record.
  test::ArenaGame riot_game{kMatchId, clock.wall_ms() - 26 * 60'000, 1750, 103, "Ahri", 2};
  serve(riot_game);
  clock.advance(20s);
  EXPECT_TRUE(watch_turn());

  EXPECT_EQ(rows("SELECT count(*) FROM matches"), std::vector<std::string>{"1"});
  EXPECT_EQ(match_rows(),
            std::vector<std::string>{fill("{}|1750|Ahri|2|1|0|{}", kMatchId, kMatchId)});
  EXPECT_EQ(rows("SELECT started_at_ms FROM matches"),
            std::vector<std::string>{std::to_string(riot_game.start_ms)});
  EXPECT_EQ(rows("SELECT match_id, done, raw FROM end_of_game_blocks"),
            std::vector<std::string>{std::string(kMatchId) + "|1|"});
  EXPECT_EQ(records.size(), 1u);  // reported once, when the game was recorded
  EXPECT_EQ(store->finalized_matches.load(), 1u);
  EXPECT_TRUE(store->state.lock()->pending_fetches.empty());
  EXPECT_EQ(*store->death_recap_queue.lock(), std::deque<std::string>{kMatchId});

  // Nothing is left to do.
  clock.advance(20s);
  EXPECT_FALSE(watch_turn());
  EXPECT_EQ(store->state.lock()->busy_passes, 0u);
}

TEST_F(CaptureRoad, ABodyThatIsNotUtf8StallsNoLaterBlock) {
  league->set_json(test::kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  league->set_json(test::kGameflowPath, R"({"phase":"Lobby"})");
  // An open row left by an earlier run, whose text is not UTF-8: the store cannot read it back.
  insert_open_block("{\"gameId\":7200000001,\"x\":\"\xff\"}", clock.wall_ms() - 60'000);

  EXPECT_TRUE(watch_turn());  // activates the account; its block pass sets the row aside
  ASSERT_TRUE(pump_client_events(*store, clock));
  ASSERT_TRUE(league->wait_for_event_frames(7, 20s));
  league->set_json(test::kGameflowPath, gameflow("InProgress"));
  watch_turn();
  clock.advance(25min);

  // The game ends before its block is pushed: the pass asks the client, whose body is not UTF-8.
  league->set_json(test::kGameflowPath, gameflow("EndOfGame"));
  league->set_json(test::kEndOfGamePath, fill(R"({{"gameId":{},"x":")", kGame) + "\xff" + R"("})");
  watch_turn();
  EXPECT_EQ(league->request_count(test::kEndOfGamePath), 1u);
  EXPECT_EQ(block_rows(), std::vector<std::string>{"NULL|NULL|1|0"});  // nothing stored

  // The block pushed on the event socket afterwards is resolved by the next block pass.
  league->push_event(test::kEndOfGameEvent, test::arena_block(kGame, 2));
  ASSERT_TRUE(pump_client_events(*store, clock));
  clock.advance(1s);
  EXPECT_TRUE(watch_turn());
  EXPECT_EQ(match_rows(),
            std::vector<std::string>{std::string(kMatchId) + "|1750|Champ103|2|1|1|block"});
  EXPECT_EQ(block_rows(),
            (std::vector<std::string>{"NULL|NULL|1|0", fill("{}|{}|1|1", kGame, kMatchId)}));
  EXPECT_EQ(records.size(), 1u);
  EXPECT_TRUE(store->state.lock()->watched_games.empty());
}

}  // namespace
}  // namespace th
