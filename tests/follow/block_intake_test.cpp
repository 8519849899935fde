// Blocks stored by the client watcher (the real client link over WSS to the fake League client)
// while the watch thread runs a pass: stored while a block pass reads the open blocks, stored
// during a pass that outlasts the block's 30-minute window, and end-of-game events that are not
// blocks at all.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/capture/intake.h"
#include "core/league_client/watcher/watcher.h"
#include "tests/follow/watch_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::arena_block;
using test::arena_session;
using test::kMe;
using test::signed_in;
using Phase = ClientPhase;

constexpr int64_t kNow = 1'700'000'000'000;
constexpr int64_t kMinute = 60'000;
constexpr int64_t kWeek = 604'800'000;
constexpr uint64_t kGame = 7'100'000'077;
constexpr char kMatchId[] = "EUW1_7100000077";
constexpr char kMatchPath[] = "/lol/match/v5/matches/EUW1_7100000077";

// The watch pass's sleeper: the manual clock, whose first sleep runs `on_first_sleep` (another
// thread's work while the pass waits) before the time passes.
class SleepSeam final : public Clock {
 public:
  SleepSeam(ManualClock& clock, std::function<void()> on_first_sleep)
      : clock_(clock), on_first_sleep_(std::move(on_first_sleep)) {}
  int64_t wall_ms() const override { return clock_.wall_ms(); }
  MonoTime monotonic() const override { return clock_.monotonic(); }
  void sleep_for(Millis d) override {
    if (auto run = std::exchange(on_first_sleep_, nullptr)) run();
    clock_.sleep_for(d);
  }

 private:
  ManualClock& clock_;
  std::function<void()> on_first_sleep_;
};

class BlockIntake : public test::WatchStore {
 protected:
  // Signed in and active, with the client watcher's event socket connected and subscribed.
  void connect_watcher() {
    signed_in_and_active();
    league->set_json(test::kSummonerPath,
                     R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
    ASSERT_TRUE(store->league_client->current_summoner().ok());
    ASSERT_TRUE(pump_client_events(*store, clock));  // connects and subscribes
    ASSERT_TRUE(league->wait_for_event_frames(7, 60s));
  }

  // The client pushes the block of `game` and the client watcher stores it.
  void watcher_stores_block(uint64_t game, uint32_t placement = 1) {
    const auto before = rows("SELECT count(*) FROM end_of_game_blocks");
    league->push_event(test::kEndOfGameEvent, arena_block(game, placement));
    ASSERT_TRUE(pump_client_events(*store, clock));
    ASSERT_NE(rows("SELECT count(*) FROM end_of_game_blocks"), before);
  }

  bool pass_with(const ClientStatus& status, int64_t now_ms, Clock& sleeper) {
    return run_watch_step(
        *store, now_ms, std::nullopt, status, [](uint64_t, uint64_t) {},
        [this](RecordedMatch r) { records.push_back(std::move(r)); }, sleeper);
  }
};

TEST_F(BlockIntake, BlockStoredWhileTheBlockPassReadsTheOpenBlocksIsResolvedAtTheNextPass) {
  connect_watcher();
  store->state.lock()->block_pass_requested = true;  // a block pass runs and finds no block
  bool stored = false;
  store->after_open_block_query = [&] {
    if (std::exchange(stored, true)) return;
    watcher_stores_block(kGame);
  };

  pass(signed_in(), kNow);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(rows("SELECT match_id FROM matches").empty());
  {
    auto state = store->state.lock();
    EXPECT_FALSE(state->no_open_blocks);
    EXPECT_EQ(state->block_expiry_due, kNow + kWeek);
  }

  // The next pass (the watcher published a status after storing) resolves it.
  EXPECT_TRUE(pass(signed_in(), kNow + 1000));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|1|1"});
  EXPECT_EQ(block_rows(), std::vector<std::string>{fill("{}|{}|1|1", kGame, kMatchId)});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].match_id, kMatchId);
}

TEST_F(BlockIntake, BlockStoredDuringAPassLongerThanItsWindowIsResolvedWhenThePassEnds) {
  connect_watcher();
  set_meta("platform:puuid-me", "EUW1");
  pass(signed_in(arena_session(Phase::InGame, kGame)), kNow - 30 * kMinute);

  // The game ends; its import waits twice 20 minutes for Riot's limits, and the block arrives on
  // the event socket during the first wait.
  fakes::FakeReply limited = fakes::reply_of(429);
  limited.headers.emplace_back("Retry-After", "1200");
  riot.fail_next(kMatchPath, limited, 2);
  SleepSeam sleeper(clock, [&] { watcher_stores_block(kGame, 2); });
  ASSERT_EQ(clock.wall_ms(), kNow);
  pass_with(signed_in(arena_session(Phase::EndOfGame, kGame)), kNow, sleeper);
  ASSERT_GE(clock.wall_ms(), kNow + 40 * kMinute);
  EXPECT_TRUE(rows("SELECT match_id FROM matches").empty());

  // The pass that follows, well after the block's 30 minutes, gives the provisional match.
  const int64_t ended = clock.wall_ms();
  EXPECT_TRUE(pass(signed_in(arena_session(Phase::EndOfGame, kGame)), ended));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|2|1"});
  EXPECT_TRUE(store->state.lock()->watched_games.empty());

  // Riot serves the game: its pending fetch makes it the one final match.
  serve({kMatchId, kNow - 1'600'000, 1750, 103, "Ahri", 2});
  EXPECT_TRUE(pass(signed_in(arena_session(Phase::None, std::nullopt)), ended + 20'000));
  EXPECT_EQ(rows("SELECT match_id, placement, provisional FROM matches"),
            std::vector<std::string>{std::string(kMatchId) + "|2|0"});
  EXPECT_EQ(rows("SELECT count(*) FROM matches"), std::vector<std::string>{"1"});
  EXPECT_TRUE(store->state.lock()->pending_fetches.empty());
}

TEST_F(BlockIntake, EventsThatAreNotBlocksLeaveAtTheirSevenDays) {
  connect_watcher();
  set_meta("platform:puuid-me", "EUW1");
  const std::vector<std::string> junk = {
      R"([1,2,3])",
      R"("a text")",
      R"({"gameId":0,"statsBlock":{}})",
      R"({"statsBlock":{"players":[]}})",
  };
  for (const std::string& data : junk) {
    league->push_event(test::kEndOfGameEvent, data);
    ASSERT_TRUE(pump_client_events(*store, clock)) << data;
  }
  // And a deeply nested body asked of the client at the end of a game.
  league->set_json(test::kEndOfGamePath, std::string(5000, '[') + std::string(5000, ']'));
  pass(signed_in(arena_session(Phase::InGame, kGame)), kNow - kMinute);
  pass(signed_in(arena_session(Phase::EndOfGame, kGame)), kNow);
  ASSERT_EQ(league->request_count(test::kEndOfGamePath), 1u);

  // What does not parse is kept as it came, without a game id, and stays open.
  const std::vector<std::string> open = {fill("{}", junk.size() + 1)};
  EXPECT_EQ(rows("SELECT count(*) FROM end_of_game_blocks WHERE game_id IS NULL AND done = 0"),
            open);
  pass(signed_in(), kNow + 20'000);
  pass(signed_in(), kNow + 31 * kMinute);
  EXPECT_EQ(rows("SELECT count(*) FROM end_of_game_blocks WHERE done = 0"), open);
  EXPECT_EQ(store->state.lock()->block_expiry_due, kNow + kWeek);

  // Seven days on, they are done and the block passes stop.
  pass(signed_in(), kNow + kWeek);
  pass(signed_in(), kNow + kWeek + 1);
  EXPECT_EQ(rows("SELECT count(*) FROM end_of_game_blocks WHERE done = 0"),
            std::vector<std::string>{"0"});
  {
    auto state = store->state.lock();
    EXPECT_TRUE(state->no_open_blocks);
    EXPECT_EQ(state->block_expiry_due, std::nullopt);
  }
  EXPECT_TRUE(rows("SELECT match_id FROM matches").empty());
}

}  // namespace
}  // namespace th
