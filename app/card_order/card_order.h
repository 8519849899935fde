#pragma once
// The order in which the champion cards (and the challenge ring's ticks) are shown: a permutation
// of row indices into the statistics rows, so the rows themselves never move.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/statistics/statistics.h"

namespace th {

// Sort bytes of the champion sort preference; any non-zero byte sorts by name.
inline constexpr std::uint8_t kCardSortMastery = 0;
inline constexpr std::uint8_t kCardSortName = 1;

// Mastery order: rows with mastery points first, by points descending, equal points in row order,
// rows without points last in row order. Name order is the row order (the statistics rows come
// sorted by name). Exactly one index per row.
std::vector<std::size_t> order_cards(std::span<const ChampionStats> rows, std::uint8_t sort);

}  // namespace th
