// Capture latency of the window's threads: from the end-of-game block pushed on the League
// client's event socket to the WatchState on the worker channel that records the provisional
// match of that game, through the real client watcher and watch thread (start_workers) over the
// fake League client (HTTPS and WSS) and the fake Riot web API, with a real store. Each
// iteration is one Arena game: it starts (the watcher posts its session), then the block is
// pushed and the clock runs until the watch state arrives (it is posted once the pass that
// inserted the provisional row has ended, so it bounds the time to the row from above). The goal
// is under 50 ms; the figure to read is the median of the repetitions. The counter
// `client_connections` is the number of TLS connections the fake client accepted for REST
// requests over the whole run (the link keeps its connections open).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/worker/threads.h"
#include "core/league_client/league_client.h"
#include "core/riot/riot_client.h"
#include "core/store/store.h"
#include "core/util/format.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/fakes/tls/test_tls.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kPuuid[] = "puuid-me";
constexpr char kSummonerPath[] = "/lol-summoner/v1/current-summoner";
constexpr char kGameflowPath[] = "/lol-gameflow/v1/session";
constexpr std::string_view kGameflowEvent = "OnJsonApiEvent_lol-gameflow_v1_session";
constexpr std::string_view kEndOfGameEvent =
    "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block";

std::string gameflow(const char* phase, uint64_t game) {
  return th::fill(
      R"({{"phase":"{}","gameData":{{"gameId":{},"queue":{{"id":1750,"gameMode":"CHERRY"}}}}}})",
      phase, game);
}

std::string player(const std::string& puuid, const std::string& name, uint32_t champion,
                   uint32_t subteam) {
  return th::fill(R"({{"puuid":"{}","riotIdGameName":"{}","riotIdTagline":"EUW",)"
                  R"("championId":{},"championName":"Champ{}","subteamId":{},"placement":{}}})",
                  puuid, name, champion, champion, subteam, subteam);
}

// An Arena 3x6 block: the account in first place, five other subteams.
std::string arena_block(uint64_t game) {
  std::string players = player(kPuuid, "Moi", 103, 1);
  for (uint32_t s = 2; s <= 6; ++s) {
    players += "," + player(th::fill("puuid-{}", s), th::fill("Autre{}", s), 200 + s, s);
  }
  return th::fill(
      R"({{"gameId":{},"queueId":1750,"gameMode":"CHERRY","platformId":"EUW1","gameLength":60,)"
      R"("statsBlock":{{"players":[{}]}}}})",
      game, players);
}

// The next message of type M, or none after a minute.
template <class M>
std::optional<M> next(th::WorkerReceiver& receiver, const std::function<bool(const M&)>& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto got = receiver.try_recv();
    if (got.status == th::WorkerReceiver::TryStatus::Ended) return std::nullopt;
    if (got.status == th::WorkerReceiver::TryStatus::Empty) {
      std::this_thread::sleep_for(200us);
      continue;
    }
    if (const M* m = std::get_if<M>(&*got.message); m != nullptr && wanted(*m)) return *m;
  }
  return std::nullopt;
}

void BM_CaptureLatency(benchmark::State& state) {
  char tmpl[] = "/tmp/th-bench-capture-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  th::fakes::FakeRiotServer riot;
  riot.add_account(kPuuid, "Moi", "EUW");
  riot.set_masteries("euw1", kPuuid, "[]");
  th::fakes::FakeLeagueClient league(root / "league");
  ::setenv("PROGRAMDATA", league.program_data().c_str(), 1);
  league.start();
  league.set_json(kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  league.set_json(kGameflowPath, R"({"phase":"Lobby"})");

  th::RiotClientSettings riot_settings;
  riot_settings.domain = riot.domain();
  riot_settings.agent.trusted_root_pem = riot.root_pem();
  riot_settings.agent.use_environment_proxy = false;
  riot_settings.agent.connect_to = {riot.connect_to()};
  auto opened = th::open_store(root / "tallyhorn.db",
                               std::make_unique<th::RiotClient>(
                                   "europe", th::fakes::FakeRiotServer::kApiKey, riot_settings));
  if (!opened.ok()) {
    state.SkipWithError("the store did not open");
    return;
  }
  th::LeagueClientSettings client_settings;
  client_settings.root_pem = th::fakes::test_pki().root_pem;
  th::StoreHandle store(
      th::with_league_client(std::move(opened).value(), th::new_league_client(client_settings)));

  auto [sender, receiver] = th::make_worker_channel();
  th::start_workers(store, "", nullptr, sender, th::system_clock());
  if (!next<th::msg::WatchState>(receiver, [](const auto&) { return true; }) ||
      !league.wait_for_event_frames(7, 60s)) {
    state.SkipWithError("the threads did not start");
    return;
  }

  uint64_t game = 7'300'000'000;
  for (auto _ : state) {
    ++game;
    league.set_json(kGameflowPath, gameflow("InProgress", game));
    league.push_event(kGameflowEvent, gameflow("InProgress", game));
    if (!next<th::msg::GameSession>(receiver,
                                    [&](const auto& s) { return s.session.game_id == game; })) {
      state.SkipWithError("the game session was not posted");
      break;
    }
    league.set_json(kGameflowPath, gameflow("EndOfGame", game));
    const std::string match_id = th::fill("EUW1_{}", game);

    const auto pushed = std::chrono::steady_clock::now();
    league.push_event(kEndOfGameEvent, arena_block(game));
    const auto recorded = next<th::msg::WatchState>(receiver, [&](const auto& w) {
      for (const auto& r : w.recorded) {
        if (r.match_id == match_id) return true;
      }
      return false;
    });
    const auto arrived = std::chrono::steady_clock::now();
    if (!recorded) {
      state.SkipWithError("no watch state recorded the game");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(arrived - pushed).count());

    league.set_json(kGameflowPath, R"({"phase":"Lobby"})");
    league.push_event(kGameflowEvent, R"({"phase":"Lobby"})");
  }
  state.SetLabel("goal: under 50 ms from the pushed block to the recorded match");
  std::set<uint64_t> connections;
  for (const auto& r : league.requests()) {
    if (!r.upgrade) connections.insert(r.connection);
  }
  state.counters["client_connections"] = static_cast<double>(connections.size());

  // The window goes: the threads end and let go of the store before the fakes stop.
  { [[maybe_unused]] auto gone = std::move(receiver); }
  league.push_event(kGameflowEvent, R"({"phase":"Lobby"})");
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (store.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
    store->death_recap_ready.notify_all();
    std::this_thread::sleep_for(1ms);
  }
  store.reset();
  ::unsetenv("PROGRAMDATA");
  fs::remove_all(root);
}

BENCHMARK(BM_CaptureLatency)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
