// The window's long-running threads on real transports: start_workers over a real store whose
// Riot web API is the fake Riot web API and whose League client is the real client link to the
// fake League client (HTTPS and its event socket over WSS). The test plays the client's part
// (gameflow replies, pushed events) and reads what the threads post on the worker channel.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/worker/game_data_thread.h"
#include "app/worker/threads.h"
#include "core/store/store.h"
#include "tests/app/worker/worker_support.h"
#include "tests/follow/watch_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::kMe;

constexpr uint64_t kGame = 7'200'000'123;
constexpr char kMatchId[] = "EUW1_7200000123";
constexpr std::string_view kGameflowEvent = "OnJsonApiEvent_lol-gameflow_v1_session";
constexpr std::string_view kChampSelectEvent = "OnJsonApiEvent_lol-champ-select_v1_session";
constexpr char kChampSelectPath[] = "/lol-champ-select/v1/session";
constexpr char kMeJson[] = R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})";

std::string gameflow(const char* phase, uint32_t queue = 1750) {
  return fill(
      R"({{"phase":"{}","gameData":{{"gameId":{},"queue":{{"id":{},"gameMode":"CHERRY"}}}}}})",
      phase, kGame, queue);
}

// The gameflow of a running Arena game that names the account's champion.
std::string gameflow_playing(const char* phase, uint32_t champion) {
  return fill(
      R"({{"phase":"{}","gameData":{{"gameId":{},"queue":{{"id":1750,"gameMode":"CHERRY"}},)"
      R"("playerChampionSelections":[{{"puuid":"{}","championId":{}}}]}}}})",
      phase, kGame, kMe, champion);
}

std::string champ_select_session(uint32_t pick_intent) {
  return fill(R"({{"localPlayerCellId":1,"myTeam":[{{"cellId":1,"championId":0,)"
              R"("championPickIntent":{}}}],"actions":[]}})",
              pick_intent);
}

class WorkerScenario : public test::WatchStore {
 protected:
  void SetUp() override {
    test::WatchStore::SetUp();
    if (HasFatalFailure()) return;
    shared = StoreHandle(std::move(store));
    league->set_json(test::kSummonerPath, kMeJson);
    league->set_json(test::kGameflowPath, R"({"phase":"Lobby"})");
    riot.set_masteries("euw1", kMe, R"([{"championId":103,"championPoints":1000}])");
  }

  void TearDown() override {
    if (shared) {
      end_every_thread();
      EXPECT_TRUE(test::threads_ended(shared)) << "a thread still holds the store";
    }
    shared.reset();
    test::WatchStore::TearDown();
  }

  // The window goes: the receiver is dropped; the client watcher sees it at the end of its
  // event wait (an event cuts that short) and the fetcher at the end of its queue wait.
  void end_every_thread() {
    inbox.close();
    league->push_event(kGameflowEvent, R"({"phase":"Lobby"})");
    test::eventually([&] {
      shared->death_recap_ready.notify_all();
      return shared.use_count() == 1;
    });
  }

  void start(std::shared_ptr<GameDataWorker> game_data = nullptr) {
    start_workers(shared, "   ", std::move(game_data), sender, clock);
    sender = make_worker_channel().first;  // only the threads hold senders of the channel now
  }

  // The client changes its gameflow and says so on its event socket.
  void gameflow_becomes(const std::string& body) {
    league->set_json(test::kGameflowPath, body);
    league->push_event(kGameflowEvent, body);
  }

  // The first watch state, then the watcher's event socket open and subscribed.
  void first_pass() {
    auto first = inbox.next<msg::WatchState>();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->changed);
    EXPECT_EQ(first->status.active_account, (AccountRow{kMe, "Moi", "EUW"}));
    ASSERT_TRUE(league->wait_for_event_frames(7, 60s));
  }

  StoreHandle shared;
  std::pair<WorkerSender, WorkerReceiver> channel = make_worker_channel();
  WorkerSender sender = std::move(channel.first);
  test::Inbox inbox{std::move(channel.second)};
};

TEST_F(WorkerScenario, AGameEndingArrivesAsSessionChangesThenAWatchStateWithItsMatch) {
  start();
  first_pass();

  gameflow_becomes(gameflow("InProgress"));
  auto playing = inbox.next<msg::GameSession>();
  ASSERT_TRUE(playing.has_value());
  EXPECT_EQ(playing->session.kind, ClientSession::Kind::Known);
  EXPECT_EQ(playing->session.game_id, kGame);
  EXPECT_EQ(playing->session.riot_id, "Moi#EUW");
  clock.advance(25min);

  // The game ends: the gameflow says so and the client pushes the stats block.
  league->set_json(test::kGameflowPath, gameflow("EndOfGame"));
  league->push_event(test::kEndOfGameEvent, test::arena_block(kGame, 2));
  std::optional<msg::WatchState> recorded;
  for (int i = 0; i < 20 && !recorded; ++i) {
    auto state = inbox.next<msg::WatchState>();
    ASSERT_TRUE(state.has_value()) << "no watch state recorded the game";
    if (!state->recorded.empty()) recorded = std::move(state);
  }
  ASSERT_TRUE(recorded.has_value());
  ASSERT_EQ(recorded->recorded.size(), 1u);
  EXPECT_EQ(recorded->recorded[0].match_id, kMatchId);
  EXPECT_EQ(recorded->recorded[0].game_id, kGame);
  EXPECT_EQ(recorded->recorded[0].puuid, kMe);
  EXPECT_TRUE(recorded->recorded[0].provisional);
  EXPECT_TRUE(recorded->changed);

  gameflow_becomes(R"({"phase":"Lobby"})");
  auto after = inbox.next<msg::GameSession>();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->session, ClientSession::nothing());

  // One post per change of the session: none at the start (nothing known), none at the end of
  // the same game.
  EXPECT_EQ(inbox.count<msg::GameSession>(), 2u);
  // The champion art job had nothing to do but still said the data may have changed.
  EXPECT_EQ(inbox.count<msg::DataChanged>(), 1u);
  EXPECT_EQ(inbox.count<msg::BackgroundFailed>(), 0u);
}

TEST_F(WorkerScenario, ChampSelectIsPostedOnlyWhenTheSnapshotChanged) {
  league->set_json(kChampSelectPath, champ_select_session(86));
  league->set_json("/lol-champ-select/v1/pickable-champion-ids", "[86, 103]");
  league->set_json("/lol-champ-select/v1/disabled-champion-ids", "[]");
  start();
  first_pass();
  EXPECT_EQ(inbox.count<msg::ChampSelect>(), 0u);  // no champion select: nothing posted

  gameflow_becomes(gameflow("ChampSelect", 1700));
  auto picking = inbox.next<msg::ChampSelect>();
  ASSERT_TRUE(picking.has_value());
  ASSERT_TRUE(picking->session.has_value());
  EXPECT_EQ(picking->session->riot_id, "Moi#EUW");
  EXPECT_EQ(picking->session->snapshot.local_champion, 86u);

  // The same session again, then a changed pick: only the change is posted.
  league->push_event(kChampSelectEvent, champ_select_session(86));
  league->push_event(kChampSelectEvent, champ_select_session(103));
  auto changed = inbox.next<msg::ChampSelect>();
  ASSERT_TRUE(changed.has_value());
  ASSERT_TRUE(changed->session.has_value());
  EXPECT_EQ(changed->session->snapshot.local_champion, 103u);
  EXPECT_EQ(inbox.count<msg::ChampSelect>(), 2u);

  // Champion select ends: none, posted once.
  gameflow_becomes(R"({"phase":"Lobby"})");
  auto ended = inbox.next<msg::ChampSelect>();
  ASSERT_TRUE(ended.has_value());
  EXPECT_FALSE(ended->session.has_value());
  gameflow_becomes(R"({"phase":"Lobby","gameData":{}})");
  gameflow_becomes(gameflow("InProgress"));
  ASSERT_TRUE(inbox.next<msg::GameSession>().has_value());  // posted after any later snapshot
  EXPECT_EQ(inbox.count<msg::ChampSelect>(), 3u);
}

TEST_F(WorkerScenario, ASummonerWhoComesBackAsksForOneMoreGameDataRun) {
  std::atomic<int> runs{0};
  GameDataWorker* raw = nullptr;
  auto game_data = std::shared_ptr<GameDataWorker>(
      new GameDataWorker{folder.path() / "game-data",
                         GameDataSource{},
                         sender,
                         [&runs, &raw](std::function<void()>) {
                           ++runs;  // the run is not made: it ends at once
                           std::lock_guard lock(raw->mutex);
                           raw->running = false;
                           return true;
                         },
                         {},
                         false,
                         false});
  raw = game_data.get();
  start(game_data);
  first_pass();
  EXPECT_EQ(runs.load(), 1);

  // The client closes the account's session, then the summoner is back.
  league->set_json(test::kSummonerPath, "{}", 404);
  league->push_event(kGameflowEvent, R"({"phase":"None"})");
  for (int i = 0; i < 20; ++i) {
    auto state = inbox.next<msg::WatchState>();
    ASSERT_TRUE(state.has_value());
    if (!state->status.client_riot_id_known) break;
  }
  EXPECT_EQ(runs.load(), 1);
  league->set_json(test::kSummonerPath, kMeJson);
  league->push_event(kGameflowEvent, R"({"phase":"Lobby"})");
  EXPECT_TRUE(test::eventually([&] { return runs.load() == 2; }));

  end_every_thread();
  EXPECT_TRUE(test::threads_ended(shared));
  game_data.reset();
}

// A client answering an internal error tells nothing of the game session: out of game and
// during a game nothing is posted, and a game whose end-of-game phase is the first reading after
// the failures keeps its session and the champion seen before. A client that no longer names a
// summoner is in no game.
TEST_F(WorkerScenario, AClientAnsweringErrorsLeavesTheSessionAsItWas) {
  start();
  first_pass();
  constexpr char kInternalError[] = R"({"httpStatus":500,"message":"Internal error"})";
  // The client reads its summoner twice more, waking at each of our events: whatever the watcher
  // posted after the first of these readings is in the channel before the second one.
  auto read_twice_more = [&] {
    const size_t asked = league->request_count(test::kSummonerPath);
    ASSERT_TRUE(test::eventually([&] {
      league->push_event(kGameflowEvent, R"({"phase":"Lobby"})");
      return test::eventually(
          [&] { return league->request_count(test::kSummonerPath) >= asked + 2; }, 500ms);
    }));
    inbox.take_waiting();
  };

  league->set_json(test::kSummonerPath, kInternalError, 500);
  read_twice_more();
  EXPECT_EQ(inbox.count<msg::GameSession>(), 0u);

  league->set_json(test::kSummonerPath, kMeJson);
  gameflow_becomes(gameflow_playing("InProgress", 103));
  auto playing = inbox.next<msg::GameSession>();
  ASSERT_TRUE(playing.has_value());
  EXPECT_EQ(playing->session.kind, ClientSession::Kind::Known);
  EXPECT_TRUE(playing->session.champion_known);
  EXPECT_EQ(playing->session.champion_id, 103u);

  // The summoner fails, then the gameflow; the game ends meanwhile, and the client's end-of-game
  // phase no longer names the champion.
  league->set_json(test::kSummonerPath, kInternalError, 500);
  read_twice_more();
  league->set_json(test::kSummonerPath, kMeJson);
  league->set_json(test::kGameflowPath, kInternalError, 500);
  read_twice_more();
  league->set_json(test::kGameflowPath, gameflow("EndOfGame"));
  read_twice_more();
  EXPECT_EQ(inbox.count<msg::GameSession>(), 1u);

  // The client signs out: its summoner is answered 404.
  league->set_json(test::kSummonerPath, "{}", 404);
  std::optional<msg::GameSession> ended;
  ASSERT_TRUE(test::eventually([&] {
    league->push_event(kGameflowEvent, gameflow("EndOfGame"));
    ended = inbox.next<msg::GameSession>(500ms);
    return ended.has_value();
  }));
  EXPECT_EQ(ended->session, ClientSession::nothing());
  EXPECT_EQ(inbox.count<msg::GameSession>(), 2u);
}

TEST_F(WorkerScenario, TheWindowGoingEndsTheWatcherAndThroughItTheWatchThread) {
  start();
  first_pass();
  inbox.close();
  // The watcher is waiting for events; a change of the client wakes it, and its next look at
  // the channel (or its next post) ends it. The watch thread then loses its wake-up sender.
  gameflow_becomes(gameflow("InProgress"));
  test::eventually([&] {
    shared->death_recap_ready.notify_all();
    return shared.use_count() == 1;
  });
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace th
