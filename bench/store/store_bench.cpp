// Reading an account's history from a real database file: 5,000 stored Arena matches of one
// account over 170 champions, listed whole and looked up one by one, as the match list and the
// statistics do.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>

#include "core/models/account.h"
#include "core/store/queries.h"
#include "core/store/store.h"

namespace th {
namespace {

constexpr int kMatches = 5000;
constexpr int kChampions = 170;
constexpr char kPuuid[] = "bench-puuid";

class NoRiot final : public RiotApi {
 public:
  RiotResult<models::Account> account_by_riot_id(std::string_view, std::string_view) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<std::vector<std::string>> match_ids(std::string_view, uint32_t, uint64_t, uint64_t,
                                                 std::optional<int64_t>) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<std::string> match_by_id(std::string_view) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<std::string> match_timeline(std::string_view) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<ChampionMasteries> champion_masteries(std::string_view, std::string_view) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<models::ActiveRegion> active_region(std::string_view) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<std::vector<std::string>> match_ids_with_hook(std::string_view, uint32_t, uint64_t,
                                                           uint64_t, std::optional<int64_t>,
                                                           const AttemptHook&) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<std::string> match_by_id_with_hook(std::string_view, const AttemptHook&) override {
    return err(RiotError::no_api_key());
  }
  RiotResult<ChampionMasteries> champion_masteries_with_hook(std::string_view, std::string_view,
                                                             const AttemptHook&) override {
    return err(RiotError::no_api_key());
  }
  bool platform_in_region(std::string_view) const override { return true; }
};

std::string match_id(int i) {
  return "EUW1_" + std::to_string(7'000'000'000 + i);
}

// One store for the whole run, in a temporary folder removed at exit.
struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<MatchStore> store;

  Fixture() {
    char tmpl[] = "/tmp/th-store-bench-XXXXXX";
    folder = mkdtemp(tmpl);
    auto opened = open_store(folder / "tallyhorn.db", std::make_unique<NoRiot>());
    if (!opened) std::abort();
    store = std::move(opened).value();
    auto db = store->connection.lock();
    if (!db->execute(
            "INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'Bench', 'EUW')",
            kPuuid))
      std::abort();
    // A raw payload of a realistic size, so that the listing shows it never reads `raw`.
    const std::string raw(20'000, 'x');
    std::mt19937 random(42);
    auto tx = sqlite::Transaction::begin(*db);
    if (!tx) std::abort();
    for (int i = 0; i < kMatches; ++i) {
      const auto placement = static_cast<uint8_t>(1 + random() % 8);
      const MatchRow row{match_id(i),
                         "Champion" + std::to_string(i % kChampions),
                         1'741'132'800'000 + int64_t{i} * 3'600'000,
                         static_cast<uint32_t>(1 + random() % kChampions),
                         placement <= 4,
                         false,
                         placement};
      auto written = write_match_row(*db, kPuuid, row, i % 7 == 0 ? 1700 : 1750, raw);
      if (!written || *written != WriteOutcome::Inserted) std::abort();
    }
    if (!tx->commit()) std::abort();
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_LoadAccountMatches(benchmark::State& state) {
  MatchStore& store = *fixture().store;
  for (auto _ : state) {
    auto matches = load_account_matches(store, kPuuid);
    if (!matches || matches->size() != kMatches) std::abort();
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches_per_second"] = benchmark::Counter(
      double(kMatches) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadAccountMatches)->Unit(benchmark::kMillisecond);

void BM_LoadMatchSummary(benchmark::State& state) {
  MatchStore& store = *fixture().store;
  int i = 0;
  for (auto _ : state) {
    auto summary = load_match_summary(store, kPuuid, match_id(i));
    if (!summary || !summary->has_value()) std::abort();
    benchmark::DoNotOptimize(summary);
    i = (i + 7919) % kMatches;
  }
  state.counters["matches_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadMatchSummary)->Unit(benchmark::kMicrosecond);

void BM_CountAccountMatches(benchmark::State& state) {
  MatchStore& store = *fixture().store;
  for (auto _ : state) {
    auto count = count_account_matches(store, kPuuid);
    if (!count || *count != kMatches) std::abort();
  }
  state.counters["matches_per_second"] = benchmark::Counter(
      double(kMatches) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CountAccountMatches)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
