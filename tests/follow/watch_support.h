#pragma once
// A real store in a temporary folder whose Riot web API is the Riot client over HTTPS to the fake
// Riot web API and whose League client is the real client link over HTTPS and WSS to the fake
// League client (found through PROGRAMDATA), both on 127.0.0.1; one manual clock for the pacing,
// the rate-limit sleeps and the event waits. Helpers build client statuses and end-of-game blocks.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/capture/block/block.h"
#include "core/follow/watch/watch.h"
#include "core/league_client/league_client.h"
#include "core/store/status.h"
#include "core/util/unicode.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/riot/import_support.h"

namespace th::test {

inline constexpr char kSummonerPath[] = "/lol-summoner/v1/current-summoner";
inline constexpr char kGameflowPath[] = "/lol-gameflow/v1/session";
inline constexpr char kEndOfGamePath[] = "/lol-end-of-game/v1/gameclient-eog-stats-block";
inline constexpr std::string_view kEndOfGameEvent =
    "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block";

inline GameflowStatus arena_session(ClientPhase phase, std::optional<uint64_t> game_id,
                                    bool is_arena = true) {
  return GameflowStatus{game_id, is_arena ? std::optional<uint32_t>(1750) : 420, std::nullopt,
                        is_arena, phase};
}

inline ClientStatus signed_in(std::optional<GameflowStatus> session = std::nullopt,
                              SummonerName name = {kMyName, kMyTag}) {
  ClientStatus status;
  status.session = std::move(session);
  status.summoner = std::move(name);
  return status;
}

inline ClientStatus signed_out(std::optional<GameflowStatus> session = std::nullopt) {
  ClientStatus status;
  status.session = std::move(session);
  status.summoner = err(ClientError::no_client());
  return status;
}

// An Arena 3x6 block of `game_id` on EUW1 lasting 1500 s: the account at `placement` in
// subteam 1, five other subteams.
inline std::string arena_block(uint64_t game_id, uint32_t placement = 2) {
  std::vector<std::string> players{block_player(kMe, kMyName, 103, 1, placement)};
  for (uint32_t s = 2; s <= 6; ++s) {
    players.push_back(block_player(fill("puuid-{}", s), fill("Autre{}", s), 200 + s, s, s));
  }
  return block_text(game_id,
                    R"("queueId":1750,"gameMode":"CHERRY","platformId":"EUW1","gameLength":1500)",
                    players);
}

class WatchStore : public ImportStore {
 protected:
  void SetUp() override {
    ImportStore::SetUp();
    if (HasFatalFailure()) return;
    league_root_ = fakes::fresh_temp_dir("watch");
    league = std::make_unique<fakes::FakeLeagueClient>(league_root_);
    ::setenv("PROGRAMDATA", league->program_data().c_str(), 1);
    league->start();
    LeagueClientSettings settings;
    settings.root_pem = fakes::test_pki().root_pem;
    settings.request_limit = std::chrono::seconds(30);  // sanitizer builds on a busy machine
    settings.clock = &clock;
    store = with_league_client(std::move(store), new_league_client(std::move(settings)));
  }
  void TearDown() override {
    store.reset();
    league.reset();
    ::unsetenv("PROGRAMDATA");
    std::filesystem::remove_all(league_root_);
  }

  // One watch pass.
  bool pass(const ClientStatus& status, int64_t now_ms,
            const std::optional<std::string>& configured = std::nullopt) {
    return run_watch_step(
        *store, now_ms, configured, status,
        [this](uint64_t done, uint64_t total) {
          progress.emplace_back(done, total);
          busy_during_progress = store->state.lock()->busy_passes;
        },
        [this](RecordedMatch r) { records.push_back(std::move(r)); }, clock);
  }

  // "Moi#EUW" stored, signed in to the client and activated already.
  void signed_in_and_active() {
    add_account(kMe, kMyName, kMyTag);
    auto state = store->state.lock();
    state->client_riot_id = "Moi#EUW";
    state->client_account = std::make_shared<const std::string>("moi#euw");
    state->refreshed_riot_id = "Moi#EUW";
    state->active_account = AccountRow{kMe, kMyName, kMyTag};
  }

  // An open block as the client watcher stores it.
  void insert_open_block(const std::string& raw, int64_t received_at_ms,
                         const std::string& riot_id = "Moi#EUW") {
    auto db = store->connection.lock();
    auto block = parse_end_of_game_block(raw);
    auto done = db->execute(
        "INSERT INTO end_of_game_blocks (game_id, received_at_ms, client_puuid, "
        "signed_in_riot_id, raw) VALUES (?1, ?2, ?3, ?4, ?5)",
        block ? std::optional<uint64_t>(block->game_id) : std::nullopt, received_at_ms,
        std::string(kMe), riot_id, raw);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  std::vector<std::string> block_rows() {
    return rows("SELECT game_id, match_id, done, raw != '' FROM end_of_game_blocks ORDER BY id");
  }

  std::unique_ptr<fakes::FakeLeagueClient> league;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  uint64_t busy_during_progress = 0;
  std::vector<RecordedMatch> records;

 private:
  std::filesystem::path league_root_;
};

}  // namespace th::test
