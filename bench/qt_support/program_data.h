#pragma once
// The data folder of a program as the window benchmarks start it: one account with 5,000 Arena
// matches (payloads of a realistic size) over 170 champions and every shipped season, its
// mastery, and optionally the champion art of every champion (card images, portraits and
// splashes) made by the program's own encoders from a synthetic loading art.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/champions/card_image.h"
#include "core/riot/riot_client.h"
#include "core/splash/image.h"
#include "core/splash/splash.h"
#include "core/store/queries.h"
#include "core/store/store.h"

namespace th::bench {

inline constexpr int kBenchMatches = 5000;
inline constexpr int kBenchChampions = 170;
inline constexpr const char* kBenchPuuid = "bench-puuid";

inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fixture: %s\n", what);
  std::abort();
}

inline std::string champion_key(int i) {
  return "Champion" + std::to_string(1 + i * 5);
}

// A loading art of 308 x 560 with a gradient of its own per champion, so no two cards decode
// alike.
inline Image synthetic_art(int i, uint32_t width, uint32_t height) {
  Image art = blank_image(width, height, 3);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* px = &art.pixels[(static_cast<size_t>(y) * width + x) * 3];
      px[0] = static_cast<uint8_t>((x * 255 / width + static_cast<uint32_t>(i) * 37) % 256);
      px[1] = static_cast<uint8_t>((y * 255 / height + static_cast<uint32_t>(i) * 11) % 256);
      px[2] = static_cast<uint8_t>(((x ^ y) + static_cast<uint32_t>(i)) % 256);
    }
  }
  return art;
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The champion art of the portraits folder for every champion of `seed_program_data`.
inline void write_champion_art(const std::filesystem::path& portraits) {
  for (int i = 0; i < kBenchChampions; ++i) {
    const std::string key = champion_key(i);
    auto card = encode_card_image(synthetic_art(i, 308, 560));
    require(card.ok(), "card image");
    write_bytes(card_image_path(portraits, key), *card);
    auto portrait = encode_png(synthetic_art(i, 120, 120));
    require(portrait.ok(), "portrait");
    write_bytes(portraits / (key + ".png"), *portrait);
    auto splash = encode_jpeg(synthetic_art(i, 1215, 717), 85);
    require(splash.ok(), "splash");
    write_bytes(splash_folder(portraits) / (key + ".50.30.jpg"), *splash);
  }
}

// The store of the data folder `data` (the program's "tallyhorn" folder): the account, its
// mastery, the champion list and the matches, spread from 2025-03-05 to 2026-11-01 so every
// shipped season holds some.
inline void seed_program_data(const std::filesystem::path& data, bool with_art) {
  std::filesystem::create_directories(data);
  auto opened = open_store(data / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
  require(opened.ok(), "open_store");
  auto store = std::move(opened).value();
  auto db = store->connection.lock();
  std::mt19937_64 random(42);
  auto tx = sqlite::Transaction::begin(*db);
  require(tx.ok(), "begin");
  require(db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'Bench', "
                      "'EUW')",
                      kBenchPuuid)
              .ok(),
          "account");
  require(db->execute("INSERT INTO meta (name, value) VALUES (?1, '1')",
                      std::string("mastery:") + kBenchPuuid)
              .ok(),
          "mastery marker");
  for (int i = 0; i < kBenchChampions; ++i) {
    const auto id = static_cast<uint32_t>(1 + i * 5);
    require(db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?3)", id,
                        champion_key(i), "Champion " + std::to_string(i))
                .ok(),
            "champion");
    require(db->execute("INSERT INTO mastery (puuid, champion_id, points) VALUES (?1, ?2, ?3)",
                        kBenchPuuid, id, static_cast<int64_t>(random() % 500'000))
                .ok(),
            "mastery");
  }
  constexpr int64_t kFirst = 1'741'132'800'000;
  constexpr int64_t kLast = 1'793'491'200'000;
  const std::string raw(20'000, 'x');
  constexpr uint32_t kQueues[] = {1750, 1750, 1750, 1740, 1700, 1710};
  for (int i = 0; i < kBenchMatches; ++i) {
    const int champion = static_cast<int>(random() % kBenchChampions);
    const auto placement = static_cast<uint8_t>(1 + random() % 8);
    const MatchRow row{"EUW1_" + std::to_string(7'000'000'000 + i),
                       champion_key(champion),
                       kFirst + (kLast - kFirst) / kBenchMatches * i,
                       static_cast<uint32_t>(1 + champion * 5),
                       placement <= 4,
                       false,
                       placement};
    require(write_match_row(*db, kBenchPuuid, row, kQueues[random() % 6], raw).ok(), "match");
  }
  require(tx->commit().ok(), "commit");
  if (with_art) write_champion_art(data / "portraits");
}

}  // namespace th::bench
