#pragma once
// A real store in a temporary folder whose Riot web API is the Riot client talking HTTPS to a
// local fake Riot web API, with a manual clock for its pacing; and the blocks the tests store.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/riot/riot_client.h"
#include "core/store/store.h"
#include "core/util/clock.h"
#include "core/util/format.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/riot/fake_setup.h"
#include "tests/store/store_support.h"

namespace th::test {

inline RiotClientSettings riot_settings_for(const fakes::FakeRiotServer& fake, Clock& clock) {
  RiotClientSettings s;
  s.domain = fake.domain();
  s.agent = testing::agent_settings_for(fake);
  s.clock = &clock;
  return s;
}

class StoreWithRiot : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_store(folder.path() / "tallyhorn.db",
                             std::make_unique<RiotClient>("europe", fakes::FakeRiotServer::kApiKey,
                                                          riot_settings_for(riot, clock)));
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    store = std::move(opened).value();
  }

  void add_account(const std::string& puuid, const std::string& game_name,
                   const std::string& tag_line) {
    auto db = store->connection.lock();
    auto done = db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, ?2, ?3)",
                            puuid, game_name, tag_line);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  std::vector<std::string> rows(const std::string& sql) { return rows_of(*store, sql); }

  TempFolder folder;
  fakes::FakeRiotServer riot;
  ManualClock clock;
  std::unique_ptr<MatchStore> store;
};

// One player of a block in camel-case keys.
inline std::string block_player(const std::string& puuid, const std::string& game_name,
                                uint32_t champion_id, uint32_t subteam, uint32_t placement) {
  return fill(R"({{"puuid":"{}","riotIdGameName":"{}","riotIdTagline":"EUW","championId":{},)"
              R"("championName":"Champ{}","subteamId":{},"placement":{}}})",
              puuid, game_name, champion_id, champion_id, subteam, placement);
}

// A block of `game_id` with the given top-level members (each `"key":value`, comma-separated)
// and players.
inline std::string block_text(uint64_t game_id, const std::string& members,
                              const std::vector<std::string>& players) {
  std::string list;
  for (const std::string& p : players) list += (list.empty() ? "" : ",") + p;
  return fill(R"({{"gameId":{}{}{},"statsBlock":{{"players":[{}]}}}})", game_id,
              members.empty() ? "" : ",", members, list);
}

}  // namespace th::test
