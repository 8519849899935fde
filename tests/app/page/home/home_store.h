#pragma once
// A store for the home page's tests and benchmark: one account, a champion list and its Arena
// matches in one season, the first `validated` champions validated by one first place each and
// every other game placed from 2 to 8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/store/store.h"

namespace th::test {

// 2023-01-01 00:00 UTC, the start of the season; the manual clock's default instant (2023-11-14)
// lies inside it.
inline constexpr int64_t kHomeSeasonStartMs = 1'672'531'200'000;
inline constexpr const char* kHomeSeasonName = "Saison 1 2023";

struct HomeStoreShape {
  std::string puuid = "puuid-me";
  uint32_t champions = 172;
  uint32_t matches = 5000;
  uint32_t validated = 12;
};

inline void home_store_check(const CoreResult<uint64_t>& r) {
  if (!r.ok()) {
    std::fprintf(stderr, "home store: %s\n", r.error().text.c_str());
    std::abort();
  }
}

// Champion i (from 0) has the id 1 + i, the key "Champion{id}" and the name "Champion {id}".
inline std::string home_champion_name(uint32_t id) {
  return "Champion " + std::to_string(id);
}

inline void fill_home_store(MatchStore& store, const HomeStoreShape& shape) {
  auto db = store.connection.lock();
  home_store_check(db->execute("BEGIN"));
  home_store_check(db->execute(
      "INSERT OR IGNORE INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'Moi', 'EUW')",
      shape.puuid));
  for (uint32_t i = 0; i < shape.champions; ++i) {
    const uint32_t id = 1 + i;
    home_store_check(db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?3)", id,
                                 "Champion" + std::to_string(id), home_champion_name(id)));
  }
  const int64_t hour = 3'600'000;
  for (uint32_t i = 0; i < shape.matches; ++i) {
    const uint32_t id = 1 + i % shape.champions;
    // The first game of each of the first `validated` champions is a first place.
    const bool validating = id <= shape.validated && i < shape.champions;
    const auto placement = static_cast<uint8_t>(validating ? 1 : 2 + i % 7);
    home_store_check(db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, ?2, 1750, ?3, ?4, ?5, ?6, ?7, '{}', 0)",
        shape.puuid, "EUW1_" + std::to_string(1'000'000 + i), id, "Champion" + std::to_string(id),
        placement, placement <= 4, kHomeSeasonStartMs + hour + static_cast<int64_t>(i) * hour));
  }
  home_store_check(db->execute("COMMIT"));
}

}  // namespace th::test
