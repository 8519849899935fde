#pragma once
// Fixtures of the import tests: Riot match replies of generated Arena games, served by the fake
// Riot web API, and a real store talking to it with a manual clock for the pacing, the rate-limit
// sleeps, the request log and the wall time.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/seasons/seasons.h"
#include "core/store/store.h"
#include "tests/capture/capture_support.h"

namespace th::test {

inline constexpr char kMe[] = "puuid-me";
inline constexpr char kMyName[] = "Moi";
inline constexpr char kMyTag[] = "EUW";

// One generated game as Riot serves it.
struct ArenaGame {
  std::string match_id;
  int64_t start_ms = 1'700'000'000'000;
  uint32_t queue = 1750;
  uint32_t champion_id = 103;
  std::string champion_name = "Ahri";
  uint32_t placement = 1;
  std::string game_mode = "CHERRY";
  std::string puuid = kMe;
};

// The match reply: metadata, info with the game's values, a player of another account before
// the account's own participant.
inline std::string match_payload(const ArenaGame& game) {
  nlohmann::json me = {{"puuid", game.puuid},
                       {"championId", game.champion_id},
                       {"championName", game.champion_name},
                       {"placement", game.placement},
                       {"win", game.placement <= 3},
                       {"kills", 4}};
  nlohmann::json other = {{"puuid", "puuid-other"},
                          {"championId", 1},
                          {"championName", "Annie"},
                          {"placement", 8},
                          {"win", false}};
  nlohmann::json payload = {{"metadata", {{"dataVersion", "2"}, {"matchId", game.match_id}}},
                            {"info",
                             {{"gameCreation", game.start_ms - 30'000},
                              {"gameStartTimestamp", game.start_ms},
                              {"gameMode", game.game_mode},
                              {"queueId", game.queue},
                              {"participants", {other, me}}}}};
  return payload.dump();
}

inline fakes::FakeMatch fake_match(const ArenaGame& game) {
  fakes::FakeMatch m;
  m.id = game.match_id;
  m.payload = match_payload(game);
  m.puuids = {game.puuid, "puuid-other"};
  m.queue = game.queue;
  m.start_time_s = game.start_ms / 1000;
  return m;
}

inline fakes::FakeReply rate_limited(const char* seconds) {
  fakes::FakeReply reply = fakes::reply_of(429);
  reply.headers = {{"Retry-After", seconds}};
  return reply;
}

// The store with the account "Moi#EUW" known to Riot; the request log runs on the manual clock.
class ImportStore : public StoreWithRiot {
 protected:
  void SetUp() override {
    StoreWithRiot::SetUp();
    riot.set_time_source([this] { return clock.monotonic(); });
    riot.add_account(kMe, kMyName, kMyTag);
  }

  void serve(const ArenaGame& game) { riot.add_match("europe", fake_match(game)); }

  void set_seasons(std::vector<Season> seasons) {
    store = with_seasons(std::move(store), std::move(seasons));
  }

  void set_meta(const std::string& name, const std::string& value) {
    auto db = store->connection.lock();
    auto done =
        db->execute("INSERT OR REPLACE INTO meta (name, value) VALUES (?1, ?2)", name, value);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  void insert_provisional(const std::string& match_id, uint32_t placement = 2,
                          int64_t start_ms = 1'700'000'000'000) {
    auto db = store->connection.lock();
    auto done = db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, ?2, 1750, 103, 'Ahri', ?3, 1, ?4,"
        " '{\"block\":1}', 1)",
        std::string(kMe), match_id, placement, start_ms);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // The targets of the logged requests whose path starts with `prefix`.
  std::vector<std::string> targets(const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const auto& r : riot.requests()) {
      if (r.path.starts_with(prefix)) out.push_back(r.target);
    }
    return out;
  }

  // The query parameters of the logged id-page requests, as "queue start count startTime".
  std::vector<std::string> id_pages() {
    std::vector<std::string> out;
    for (const auto& r : riot.requests()) {
      if (!r.path.ends_with("/ids")) continue;
      auto param = [&](const char* key) {
        const auto it = r.query.find(key);
        return it == r.query.end() ? std::string("-") : it->second;
      };
      out.push_back(param("queue") + " " + param("start") + " " + param("count") + " " +
                    param("startTime"));
    }
    return out;
  }
};

}  // namespace th::test
