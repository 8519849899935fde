/*
 * Tests for order_cards, which returns row indices in display order. The mastery sort puts mastery
 * points in descending order, keeps row order among equal points, and puts rows without points
 * last in row order. Any non-zero sort byte returns plain row order. The first test walks a table
 * of cases and also checks that the returned vector has no spare capacity. The second test checks
 * that lists of 20 and 21 rows give the same relative order, and then checks the ordering rule
 * pair by pair.
 */
#include "app/card_order/card_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace th {
namespace {

// Builds rows that carry only an id and mastery points. Ids start at 100, so they can never be
// confused with the row indices that order_cards returns. All other fields keep their defaults.
std::vector<ChampionStats> rows_with_points(const std::vector<std::optional<int64_t>>& points) {
  std::vector<ChampionStats> rows(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    rows[i].id = static_cast<uint32_t>(100 + i);
    rows[i].mastery_points = points[i];
  }
  return rows;
}

struct OrderCase {
  const char* name;
  std::vector<std::optional<int64_t>> points;
  std::uint8_t sort;
  std::vector<std::size_t> expected;
};

TEST(OrderCards, MasteryAndNameOrders) {
  const std::optional<int64_t> none;
  const std::vector<OrderCase> cases = {
      {"no rows, mastery", {}, kCardSortMastery, {}},
      {"no rows, name", {}, kCardSortName, {}},
      {"one row", {7}, kCardSortMastery, {0}},
      {"no points anywhere", {none, none, none}, kCardSortMastery, {0, 1, 2}},
      {"gaps keep their order after the others",
       {5, none, 9, none},
       kCardSortMastery,
       {2, 0, 1, 3}},
      {"equal points keep row order", {4, 8, 4, 8}, kCardSortMastery, {1, 3, 0, 2}},
      {"zero points still come before absent ones", {none, 0, none}, kCardSortMastery, {1, 0, 2}},
      {"name order ignores points", {5, none, 9}, kCardSortName, {0, 1, 2}},
      {"any non-zero byte is name order", {5, none, 9}, 7, {0, 1, 2}},
      {"large counts", {int64_t{1} << 40, (int64_t{1} << 40) + 1, 3}, kCardSortMastery, {1, 0, 2}},
  };
  for (const OrderCase& c : cases) {
    const std::vector<ChampionStats> rows = rows_with_points(c.points);
    const std::vector<std::size_t> order = order_cards(rows, c.sort);
    EXPECT_EQ(order, c.expected) << c.name;
    // Capacity equal to size means the result is allocated at its exact length.
    EXPECT_EQ(order.capacity(), order.size()) << c.name;
  }
}

// The short and the long sort path must agree: the same points with 20 and 21 rows give the same
// relative order of the first 20 rows.
TEST(OrderCards, ShortAndLongListsAgree) {
  std::vector<std::optional<int64_t>> points;
  for (int i = 0; i < 20; ++i) {
    if (i % 5 == 3) {
      points.emplace_back();
    } else {
      // (i * 7) % 4 yields only the values 0 to 3, so many rows tie. Rows 3, 8, 13 and 18 have no
      // points.
      points.emplace_back((i * 7) % 4);  // many ties
    }
  }
  const std::vector<std::size_t> short_order = order_cards(rows_with_points(points), 0);
  // The added row takes index 20. Removing that index from the longer result must leave exactly
  // the 20-row order.
  points.emplace_back(2);
  std::vector<std::size_t> long_order = order_cards(rows_with_points(points), 0);
  // std::erase (C++20) removes every element equal to 20, which here is the single index of the
  // added row.
  std::erase(long_order, std::size_t{20});
  EXPECT_EQ(short_order, long_order);
  // Descending points, ties in row order, absent points last.
  const std::vector<ChampionStats> rows = rows_with_points(points);
  const std::vector<std::size_t> full = order_cards(rows, 0);
  // Each adjacent pair is checked. If both have points, they must be strictly descending, or equal
  // with ascending row index. If the first has no points, the second must also lack them and come
  // later in row order. A present value followed by an absent one needs no further check.
  for (std::size_t k = 1; k < full.size(); ++k) {
    const auto& a = rows[full[k - 1]].mastery_points;
    const auto& b = rows[full[k]].mastery_points;
    if (a && b) {
      EXPECT_TRUE(*a > *b || (*a == *b && full[k - 1] < full[k])) << k;
    } else if (!a) {
      EXPECT_FALSE(b.has_value()) << k;
      EXPECT_LT(full[k - 1], full[k]) << k;
    }
  }
}

}  // namespace
}  // namespace th
