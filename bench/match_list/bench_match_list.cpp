// Typing in the search box of the matches screen: 5,000 matches over 172 champions, with a
// season chosen and the lookup of the current statistics. Each iteration is what one typed
// character costs: the query folded, every entry tested, the rows of the visible entries built
// and handed to the match list (which compares them with the rows it holds). The goal is under
// 5 ms per character.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/page/matches/filters/match_filters.h"

namespace {

constexpr int kMatches = 5000;
constexpr int kChampions = 172;

const char* const kNames[] = {"Ahri",     "Kai'Sa", "Ezreal",    "Twisted Fate", "Nunu & Willump",
                              "Bel'Veth", "Renée",  "Jarvan IV", "Lee Sin",      "Miss Fortune"};

struct Fixture {
  th::MatchFilters filters = th::new_match_search_input(th::shipped_seasons());
  th::MatchRowsState state;
  th::MatchScope scope;
  th::ChampionLookup lookup;
  th::MatchList list;

  Fixture() {
    for (int c = 0; c < kChampions; ++c) {
      std::string name = std::string(kNames[c % 10]) + " " + std::to_string(c);
      std::string key = "Champion" + std::to_string(c);
      lookup[static_cast<uint32_t>(c + 1)] = {key, name, "/data/portraits/" + key + ".png", name};
    }
    std::vector<th::MatchListEntry> entries;
    const int64_t first = th::start_ms(filters.seasons.front());
    for (int i = 0; i < kMatches; ++i) {
      th::MatchListEntry e;
      e.match_id = "EUW1_" + std::to_string(7000000000 - i);
      e.champion_id = static_cast<uint32_t>(1 + (i * 37) % kChampions);
      e.champion_name = lookup[e.champion_id].name;
      e.date_text = "5 mars 2025 · 9:07";
      e.queue = {i % 3, 1750};
      e.started_at_ms = first + static_cast<int64_t>(kMatches - i) * 3'600'000;
      e.placement = static_cast<uint8_t>(1 + i % 8);
      e.win = e.placement <= 4;
      entries.push_back(std::move(e));
    }
    state.entries = std::move(entries);
    scope.season = filters.seasons.front().name;
  }
};

void BM_TypeInTheSearchBox(benchmark::State& s) {
  Fixture f;
  const std::string typed = "kaisa";
  std::size_t step = 0;
  th::MatchFilterHooks hooks{[](bool) {}, [] {}};
  for (auto _ : s) {
    // One more character, or back to the empty box after the whole word.
    const std::size_t length = step++ % (typed.size() + 1);
    th::set_match_search_text(f.filters, typed.substr(0, length));
    th::apply_match_filters(f.state, f.filters, f.scope, f.lookup, f.list, hooks);
    benchmark::DoNotOptimize(f.list.rows().data());
  }
}
BENCHMARK(BM_TypeInTheSearchBox)->Unit(benchmark::kMillisecond);

void BM_RefilterWithoutSearch(benchmark::State& s) {
  Fixture f;
  th::MatchFilterHooks hooks{[](bool) {}, [] {}};
  bool top1 = false;
  for (auto _ : s) {
    top1 = !top1;
    f.filters.placement = top1 ? th::PlacementFilter::Top1 : th::PlacementFilter::All;
    th::apply_match_filters(f.state, f.filters, f.scope, f.lookup, f.list, hooks);
    benchmark::DoNotOptimize(f.list.rows().data());
  }
}
BENCHMARK(BM_RefilterWithoutSearch)->Unit(benchmark::kMillisecond);

}  // namespace
