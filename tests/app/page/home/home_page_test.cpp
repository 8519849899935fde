#include "app/page/home/home_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace th {
namespace {

TEST(HomeColumn, HoldsAtMost1264PxCentredAndFillsANarrowerArea) {
  EXPECT_EQ(home_column(1400), (HomeColumn{1264, 68}));
  EXPECT_EQ(home_column(1264), (HomeColumn{1264, 0}));
  EXPECT_EQ(home_column(720), (HomeColumn{720, 0}));
}

TEST(HomeFilter, TabsStoreTheirValuesAndAStoredValueSelectsItsTab) {
  const struct {
    std::size_t tab;
    const char* label;
    uint8_t value;
  } cases[] = {{0, "Tous", 0}, {1, "Restants", 2}, {2, "Valid\u00e9s", 1}};
  for (const auto& c : cases) {
    EXPECT_STREQ(kHomeFilterTabs[c.tab].label, c.label);
    EXPECT_EQ(home_filter_value(c.tab), c.value);
    EXPECT_EQ(home_filter_tab(c.value), c.tab);
  }
  EXPECT_EQ(home_filter_value(3), std::nullopt);
  EXPECT_EQ(home_filter_tab(3), 0u);
  EXPECT_EQ(home_filter_tab(255), 0u);
}

TEST(ChallengePage, ShowsTheBannerAloneANoticeOrTheCards) {
  const std::string loading = "Chargement des statistiques\u2026";
  const std::string unavailable = "Compte indisponible";
  const struct {
    const char* what;
    ChallengePageInputs in;
    ChallengeBody body;
    std::string notice;
  } cases[] = {
      {"no season, nothing else",
       {false, false, false, false, false, false},
       ChallengeBody::BannerOnly,
       ""},
      {"no season, statistics there",
       {false, true, false, false, true, true},
       ChallengeBody::BannerOnly,
       ""},
      {"statistics with an error after an earlier success",
       {true, true, true, false, true, true},
       ChallengeBody::BannerOnly,
       ""},
      {"loading for a shown account",
       {true, false, false, false, false, true},
       ChallengeBody::Notice,
       loading},
      {"no account to show",
       {true, false, false, false, true, false},
       ChallengeBody::Notice,
       unavailable},
      {"champion select with the store's account",
       {true, false, false, true, true, false},
       ChallengeBody::Notice,
       loading},
      {"champion select without it",
       {true, false, false, true, false, true},
       ChallengeBody::Notice,
       unavailable},
      {"statistics loaded", {true, true, false, false, true, true}, ChallengeBody::Cards, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChallengePageSpec spec = challenge_page(c.in);
    EXPECT_EQ(spec.body, c.body);
    EXPECT_EQ(spec.notice, c.notice);
  }
}

// The heading row: the title group 170 × 28 px, the filter tabs 200 × 30, the search 32 px high,
// the sort control 34 px high; the search is 150 to 260 px, the sort control 130 to 160.
TEST(HomeHeader, TheControlsShrinkBesideTheTitleThenGoBelowIt) {
  const struct {
    double width;
    std::vector<int> lines;  // title, search, filter, sort
    double search, sort;
    double height;
  } cases[] = {
      {1264, {0, 0, 0, 0}, 260, 160, 34},
      {826, {0, 0, 0, 0}, 260, 160, 34},  // exactly their natural widths and gaps
      {784, {0, 0, 0, 0}, 234, 144, 34},  // 42 px short, shared by the search and the sort
      {686, {0, 0, 0, 0}, 150, 130, 34},  // all at their minimum
      // Below the title, as many controls on a line as fit at their minimum.
      {685, {0, 1, 1, 1}, 260, 160, 28 + 8 + 34},
      {432, {0, 1, 1, 2}, 220, 160, 28 + 8 + 32 + 8 + 34},
      {332, {0, 1, 2, 3}, 260, 160, 28 + 8 + 32 + 8 + 30 + 8 + 34},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const RowPlacement p = home_header_row(c.width, {170, 28}, {200, 30}, 32, 34);
    ASSERT_EQ(p.items.size(), 4u);
    std::vector<int> lines;
    for (const PlacedItem& item : p.items) lines.push_back(item.line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_NEAR(p.items[1].width, c.search, 1e-6);
    EXPECT_NEAR(p.items[3].width, c.sort, 1e-6);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.items[0].x, 0);
    // On one line the sort control ends the row; below the title each line starts the row.
    if (p.one_line) {
      EXPECT_NEAR(p.items[3].x + p.items[3].width, c.width, 1e-6);
    } else {
      EXPECT_EQ(p.items[1].x, 0);
    }
  }
}

}  // namespace
}  // namespace th
