/*
 * Returns row indices in display order. For name order this is the identity; for mastery order,
 * when at least one row has points, the identity is stably sorted so rows with points lead.
 */
#include "app/card_order/card_order.h"

#include <algorithm>
#include <numeric>

namespace th {

namespace {

// Points are stored signed; a negative count cannot come from the service and sorts as 0.
std::uint64_t points_of(const ChampionStats& row) {
  return row.mastery_points && *row.mastery_points > 0
             ? static_cast<std::uint64_t>(*row.mastery_points)
             : 0;
}

}  // namespace

std::vector<std::size_t> order_cards(std::span<const ChampionStats> rows, std::uint8_t sort) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (sort != kCardSortMastery || rows.empty()) return order;
  const bool any_points = std::any_of(rows.begin(), rows.end(), [](const ChampionStats& r) {
    return r.mastery_points.has_value();
  });
  if (!any_points) return order;
  const auto before = [&rows](std::size_t a, std::size_t b) {
    const ChampionStats& ra = rows[a];
    const ChampionStats& rb = rows[b];
    // A row without points never goes first, and one with points goes before one without. Points
    // 5, none, 9, 5 for rows 0 to 3 give the order 2, 0, 3, 1.
    if (!ra.mastery_points) return false;
    return !rb.mastery_points || points_of(ra) > points_of(rb);
  };
  std::stable_sort(order.begin(), order.end(), before);
  return order;
}

}  // namespace th
