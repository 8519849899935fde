// Statistics refresh of the window: load_statistics for one account with 5,000 Arena matches over
// 170 champions and the three shipped seasons, from a real SQLite file in WAL mode, with mastery
// stored and the portrait, card and splash caches filled. Each iteration is one whole call: the
// champion list, the matches, the computation, the mastery and the three folder listings. The
// goal is under 8 ms for the page's reload (reload_statistics_now), since the window runs it
// within a frame when the season or format changes. Each match row carries a raw payload of
// 30 kB, about the size of a real Arena match: a summary read that reached the rows themselves
// would walk past it, so the figure shows the summary index answers those reads alone.
//
// The store answers a read of an account's summaries from the previous one while nothing was
// written: the "_AfterAWrite" figures write one row before each iteration (outside the timing)
// so the rows come from SQLite, the others show the repeated read of a filter change.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/page/page.h"
#include "core/champions/card_image.h"
#include "core/splash/splash.h"
#include "core/statistics/loading.h"
#include "core/store/queries.h"
#include "core/store/store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMatches = 5000;
constexpr int kChampions = 170;
constexpr const char* kPuuid = "bench-puuid";
// 2025-03-05 00:00 UTC (the first shipped season) and 2026-07-01 00:00 UTC: the matches are
// spread over all three seasons.
constexpr int64_t kFirst = 1'741'132'800'000;
constexpr int64_t kLast = 1'782'864'000'000;

class NoRiot final : public th::RiotApi {
 public:
  th::RiotResult<th::models::Account> account_by_riot_id(std::string_view,
                                                         std::string_view) override {
    return th::err(none());
  }
  th::RiotResult<std::vector<std::string>> match_ids(std::string_view, uint32_t, uint64_t, uint64_t,
                                                     std::optional<int64_t>) override {
    return th::err(none());
  }
  th::RiotResult<std::string> match_by_id(std::string_view) override { return th::err(none()); }
  th::RiotResult<std::string> match_timeline(std::string_view) override { return th::err(none()); }
  th::RiotResult<th::ChampionMasteries> champion_masteries(std::string_view,
                                                           std::string_view) override {
    return th::err(none());
  }
  th::RiotResult<th::models::ActiveRegion> active_region(std::string_view) override {
    return th::err(none());
  }
  th::RiotResult<std::vector<std::string>> match_ids_with_hook(std::string_view, uint32_t, uint64_t,
                                                               uint64_t, std::optional<int64_t>,
                                                               const th::AttemptHook&) override {
    return th::err(none());
  }
  th::RiotResult<std::string> match_by_id_with_hook(std::string_view,
                                                    const th::AttemptHook&) override {
    return th::err(none());
  }
  th::RiotResult<th::ChampionMasteries> champion_masteries_with_hook(
      std::string_view, std::string_view, const th::AttemptHook&) override {
    return th::err(none());
  }
  bool platform_in_region(std::string_view) const override { return false; }

 private:
  static th::RiotError none() { return th::RiotError::other("no Riot web API in the benchmark"); }
};

void touch(const fs::path& path) {
  std::ofstream(path) << "x";
}

void check(const th::CoreResult<uint64_t>& r) {
  if (!r.ok()) {
    std::fprintf(stderr, "fixture: %s\n", r.error().text.c_str());
    std::abort();
  }
}

// The store file, its caches and the account, built once for every benchmark of the run.
struct Fixture {
  fs::path folder;
  std::shared_ptr<th::MatchStore> store;

  Fixture() {
    char tmpl[] = "/tmp/th-bench-statistics-XXXXXX";
    folder = mkdtemp(tmpl);
    auto opened = th::open_store(folder / "tallyhorn.db", std::make_unique<NoRiot>());
    if (!opened.ok()) {
      std::fprintf(stderr, "open_store: %s\n", opened.error().text.c_str());
      std::abort();
    }
    const fs::path portraits = folder / "portraits";
    fs::create_directories(th::cards_folder(portraits));
    fs::create_directories(th::splash_folder(portraits));
    store =
        th::StoreHandle(th::with_champion_source(std::move(opened).value(), nullptr, portraits));

    std::mt19937_64 random(42);
    auto db = store->connection.lock();
    check(db->execute("BEGIN"));
    check(db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'B', 'EUW')",
                      kPuuid));
    check(db->execute("INSERT INTO meta (name, value) VALUES (?1, '1')",
                      std::string("mastery:") + kPuuid));
    for (int i = 0; i < kChampions; ++i) {
      const uint32_t id = static_cast<uint32_t>(1 + i * 5);
      const std::string key = "Champion" + std::to_string(id);
      check(db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?3)", id, key,
                        "Champïon " + std::to_string(kChampions - i)));
      check(db->execute("INSERT INTO mastery (puuid, champion_id, points) VALUES (?1, ?2, ?3)",
                        kPuuid, id, static_cast<int64_t>(random() % 500'000)));
      touch(portraits / (key + ".png"));
      if (i % 3 != 0) touch(th::card_image_path(portraits, key));
      if (i % 2 == 0) touch(th::splash_folder(portraits) / (key + ".50.30.jpg"));
    }
    constexpr uint32_t kQueues[] = {1750, 1750, 1750, 1740, 1700, 1710};
    for (int i = 0; i < kMatches; ++i) {
      const int64_t start = kFirst + (kLast - kFirst) / kMatches * i;
      const uint32_t champion = static_cast<uint32_t>(1 + (random() % kChampions) * 5);
      const auto placement = static_cast<uint8_t>(1 + random() % 8);
      check(db->execute(
          "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
          " win, started_at_ms, raw, provisional) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)",
          kPuuid, "EUW1_" + std::to_string(7'000'000'000 + i), kQueues[random() % 6], champion,
          "Champion" + std::to_string(champion), placement, placement <= 4, start,
          std::string(30000, 'r')));
    }
    check(db->execute("COMMIT"));
  }
  ~Fixture() {
    store.reset();
    fs::remove_all(folder);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One row written outside the timing, so the next summary read goes to SQLite.
void write_one_row(benchmark::State& state) {
  state.PauseTiming();
  auto db = fixture().store->connection.lock();
  check(db->execute("UPDATE meta SET value = value || '' WHERE name = ?1",
                    std::string("mastery:") + kPuuid));
  state.ResumeTiming();
}

void run(benchmark::State& state, th::StatisticsQuery query) {
  th::MatchStore& store = *fixture().store;
  for (auto _ : state) {
    write_one_row(state);
    auto stats = th::load_statistics(store, kPuuid, query);
    if (!stats.ok()) {
      state.SkipWithError(stats.error().text.c_str());
      break;
    }
    benchmark::DoNotOptimize(stats->rows.data());
  }
  state.counters["matches"] = kMatches;
  state.counters["champions"] = kChampions;
}

void BM_LoadStatistics_Season(benchmark::State& state) {
  run(state, {std::string("Saison 1 2026"), std::nullopt});
}
void BM_LoadStatistics_SeasonAndFormat(benchmark::State& state) {
  run(state, {std::string("Saison 2025"), th::QueueKind{th::QueueKind::Kind::Arena3x6, 0}});
}
void BM_LoadStatistics_AllSeasons(benchmark::State& state) {
  run(state, {});
}

BENCHMARK(BM_LoadStatistics_Season)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStatistics_SeasonAndFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStatistics_AllSeasons)->Unit(benchmark::kMillisecond);

// The page's own reload after a change of the season or format select, which the window runs
// within a frame: the page statistics, the card season's when they differ, and the match count,
// then the push into the views. The page starts on the season in force of its clock (Saison 1
// 2026); with a format chosen the cards need a second computation of every format.
class NoJobs final : public th::PageJobs {
 public:
  void start_account_refresh() override {}
};

void reload(benchmark::State& state, th::FormatFilter format, bool after_write) {
  th::ManualClock clock(1'770'000'000'000);  // 2026-02-02
  {
    auto s = fixture().store->state.lock();
    s->active_account = th::AccountRow{kPuuid, "B", "EUW"};
  }
  auto [sender, receiver] = th::make_worker_channel();
  auto page = th::build_page(fixture().store, {}, sender, std::make_unique<NoJobs>(), clock);
  page->format_filter = format;
  for (auto _ : state) {
    if (after_write) write_one_row(state);
    // The cards' statistics are kept while their key matches; a waiting celebration makes the
    // reload compute them again.
    page->ring_highlight_pending = !page->home_season.own;
    page->reload_statistics_now();
    if (!page->statistics) {
      state.SkipWithError(page->statistics_error.value_or("no statistics").c_str());
      break;
    }
  }
  state.counters["computations"] = page->home_season.own ? 1 : 2;
}

void BM_ReloadStatisticsNow_SeasonInForce(benchmark::State& state) {
  reload(state, {}, false);
}
void BM_ReloadStatisticsNow_SeasonInForceAndFormat(benchmark::State& state) {
  reload(state, {0, 0}, false);
}
void BM_ReloadStatisticsNow_SeasonInForce_AfterAWrite(benchmark::State& state) {
  reload(state, {}, true);
}
void BM_ReloadStatisticsNow_SeasonInForceAndFormat_AfterAWrite(benchmark::State& state) {
  reload(state, {0, 0}, true);
}
BENCHMARK(BM_ReloadStatisticsNow_SeasonInForce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadStatisticsNow_SeasonInForceAndFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadStatisticsNow_SeasonInForce_AfterAWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadStatisticsNow_SeasonInForceAndFormat_AfterAWrite)->Unit(benchmark::kMillisecond);

// The computation alone, on the matches already in memory.
void BM_ComputeStatistics(benchmark::State& state) {
  th::MatchStore& store = *fixture().store;
  auto matches = th::load_account_matches(store, kPuuid);
  std::vector<th::Champion> champions;
  for (int i = 0; i < kChampions; ++i) {
    const uint32_t id = static_cast<uint32_t>(1 + i * 5);
    champions.push_back({"Champion" + std::to_string(id), "Champïon " + std::to_string(i), id});
  }
  const auto window = th::season_range(store.seasons, "Saison 1 2026");
  for (auto _ : state) {
    auto stats = th::compute_statistics(champions, *matches,
                                        th::SeasonWindow{window->first, window->second}, {});
    benchmark::DoNotOptimize(stats.rows.data());
  }
}
BENCHMARK(BM_ComputeStatistics)->Unit(benchmark::kMillisecond);

// The store's read of the account's matches alone, from SQLite.
void BM_LoadAccountMatches(benchmark::State& state) {
  th::MatchStore& store = *fixture().store;
  for (auto _ : state) {
    write_one_row(state);
    auto matches = th::load_account_matches(store, kPuuid);
    benchmark::DoNotOptimize(matches->data());
  }
}
BENCHMARK(BM_LoadAccountMatches)->Unit(benchmark::kMillisecond);

}  // namespace
