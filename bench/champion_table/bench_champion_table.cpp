// The champion table of the statistics page with 172 champions: each header click sorts the
// rows again, and each typed character of the champion search filters the statistics rows and
// hands the copies to the table, which sorts them in the order in force. The goal is under 1 ms
// for either.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/champion_table/champion_table.h"
#include "core/search/search.h"

namespace {

// Builds 172 synthetic rows of champion statistics and times two table operations on them:
// re-sorting after a header click, cycling through five columns, and rebuilding the rows after
// each prefix of a typed search word. DoNotOptimize on the table's row data keeps the sort and the
// filter from being optimized away.
constexpr int kChampions = 172;

const char* const kNames[] = {"Ahri",     "Kai'Sa", "Ezreal", "Twisted Fate", "Nunu & Willump",
                              "Bel'Veth", "Renée",  "Élise",  "Lee Sin",      "Miss Fortune"};

// Games are (i*13)%17, so 0 to 16: i=0 gives 0 games (NotPlayed), i=4 gives 1 game with no top-1
// (InProgress), i=1 gives 13 games, 6 wins and 3 top-1s (Validated).
std::vector<th::ChampionStats> statistics_rows() {
  std::vector<th::ChampionStats> rows;
  for (int i = 0; i < kChampions; ++i) {
    th::ChampionStats row;
    row.id = static_cast<uint32_t>(i + 1);
    row.name = std::string(kNames[i % 10]) + " " + std::to_string(i);
    row.key = "Champion" + std::to_string(i);
    row.games = static_cast<uint64_t>((i * 13) % 17);
    row.wins = row.games / 2;
    row.top1_count = row.games / 4;
    // Only played rows get placements and a last-game time; unplayed rows keep their defaults.
    if (row.games > 0) {
      row.best_placement = static_cast<uint8_t>(1 + i % 8);
      row.average_placement = 1.0 + (i % 70) / 10.0;
      // Each champion's last game falls one hour after the previous one's.
      row.last_played_ms = 1'741'390'200'000 + i * 3'600'000LL;
    }
    row.attempts = row.games;
    row.status = row.top1_count > 0 ? th::ChampionStatus::Validated
                 : row.games > 0    ? th::ChampionStatus::InProgress
                                    : th::ChampionStatus::NotPlayed;
    rows.push_back(std::move(row));
  }
  return rows;
}

void BM_HeaderClick(benchmark::State& s) {
  th::ChampionTable table;
  table.set_champion_table_rows(statistics_rows(), true);
  const th::ChampionColumn columns[] = {th::ChampionColumn::Champion, th::ChampionColumn::Wins,
                                        th::ChampionColumn::AveragePlacement,
                                        th::ChampionColumn::LastGame, th::ChampionColumn::State};
  std::size_t i = 0;
  for (auto _ : s) {
    table.click_champion_column(columns[i++ % 5]);
    benchmark::DoNotOptimize(table.rows().data());
  }
}
BENCHMARK(BM_HeaderClick)->Unit(benchmark::kMicrosecond);

void BM_TypedCharacter(benchmark::State& s) {
  const std::vector<th::ChampionStats> statistics = statistics_rows();
  th::ChampionTable table;
  // The sort column is set once, before any rows exist, so each later set of rows is sorted in
  // that order.
  table.click_champion_column(th::ChampionColumn::Champion);
  const std::string typed = "elise";
  std::size_t step = 0;
  for (auto _ : s) {
    // The prefix length runs 0 through 5, so every sixth iteration filters with the empty query.
    const std::string query = th::fold_search_text(typed.substr(0, step++ % (typed.size() + 1)));
    std::vector<th::ChampionStats> rows;
    for (const th::ChampionStats& row : statistics)
      if (th::champion_row_passes_filter(row, 2, query)) rows.push_back(row);
    table.set_champion_table_rows(std::move(rows), true);
    benchmark::DoNotOptimize(table.rows().data());
  }
}
BENCHMARK(BM_TypedCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace
