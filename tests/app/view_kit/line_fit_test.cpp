#include "app/view_kit/fit/line_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace th {
namespace {

TEST(LineFit, AControlTakesItsRoomBetweenItsMinimumAndItsNaturalWidth) {
  const struct {
    double room;
    double expected;
  } cases[] = {
      {400, 260},              // room to spare: the natural width
      {260, 260}, {200, 200},  // shrinks to the room
      {150, 150}, {90, 150},   // never below its minimum
      {-20, 150},
  };
  for (const auto& c : cases) EXPECT_EQ(fitted_width(c.room, 150, 260), c.expected) << c.room;
}

TEST(LineFit, ItemsFitOneLineWithTheirGapsIncluded) {
  const std::vector<double> widths = {100, 50, 60};
  EXPECT_TRUE(fits_one_line(widths, 12, 234));  // 210 + two gaps
  EXPECT_FALSE(fits_one_line(widths, 12, 233.5));
  EXPECT_TRUE(fits_one_line(std::vector<double>{100}, 12, 100));  // one item: no gap
  EXPECT_TRUE(fits_one_line({}, 12, 0));
}

// A row of a fixed 288 px tab bar at its start and a search of 150 to 260 px at its end, 32 px
// high beside the 30 px tabs, 12 px apart.
TEST(LineFit, ARowShrinksItsControlsToTheirMinimumBeforeItWraps) {
  const RowItem tabs{288, 288, 30};
  const RowItem search{150, 260, 32};
  const struct {
    double width;
    RowPlacement expected;
  } cases[] = {
      // Room to spare: the search at its natural width against the row's end.
      {900, {{{0, 1, 288, 0}, {640, 0, 260, 0}}, 32, true}},
      {560, {{{0, 1, 288, 0}, {300, 0, 260, 0}}, 32, true}},
      // Shorter: the search takes the room beside the tabs, down to its minimum.
      {490, {{{0, 1, 288, 0}, {300, 0, 190, 0}}, 32, true}},
      {450, {{{0, 1, 288, 0}, {300, 0, 150, 0}}, 32, true}},
      // Below that it goes on a line of its own, 8 px below, as wide as the line allows.
      {449.5, {{{0, 0, 288, 0}, {0, 38, 260, 1}}, 70, false}},
      {200, {{{0, 0, 288, 0}, {0, 38, 200, 1}}, 70, false}},
      // Narrower than its minimum it keeps it (the row's caller allows no such width).
      {120, {{{0, 0, 288, 0}, {0, 38, 150, 1}}, 70, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_row(std::vector{tabs}, std::vector{search}, 12, 8, c.width), c.expected)
        << c.width;
  }
}

// The home header: the title group (fixed, 170 × 28) at the start; the search (150 to 260), the
// filter tabs (fixed, 200) and the sort control (130 to 160) at the end, all 32 px high.
TEST(LineFit, ShrinkingControlsGiveUpWidthInProportionToTheirNaturalWidths) {
  const std::vector<RowItem> start = {{170, 170, 28}};
  const std::vector<RowItem> end = {{150, 260, 32}, {200, 200, 32}, {130, 160, 32}};
  struct Case {
    double width;
    std::vector<double> widths;
    std::vector<int> lines;
    double height;
  };
  const Case cases[] = {
      // 170 + 260 + 200 + 160 and three gaps: everything at its natural width.
      {826, {170, 260, 200, 160}, {0, 0, 0, 0}, 32},
      // 42 px short: the search gives up 26 of them, the sort control 16.
      {784, {170, 234, 200, 144}, {0, 0, 0, 0}, 32},
      // The sort control reaches its minimum first; the search gives up the rest.
      {726, {170, 190, 200, 130}, {0, 0, 0, 0}, 32},
      {686, {170, 150, 200, 130}, {0, 0, 0, 0}, 32},
      // Shorter still: the title alone, then the controls from the start of the lines below,
      // as many on a line as fit at their minimum, sharing its width.
      {685, {170, 260, 200, 160}, {0, 1, 1, 1}, 28 + 8 + 32},
      {500, {170, 260, 200, 160}, {0, 1, 1, 2}, 28 + 2 * (8 + 32)},
      {362, {170, 150, 200, 160}, {0, 1, 1, 2}, 28 + 2 * (8 + 32)},
      {345, {170, 260, 200, 133}, {0, 1, 2, 2}, 28 + 2 * (8 + 32)},
      {300, {170, 260, 200, 160}, {0, 1, 2, 3}, 28 + 3 * (8 + 32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const RowPlacement p = place_row(start, end, 12, 8, c.width);
    ASSERT_EQ(p.items.size(), c.widths.size());
    std::vector<int> lines;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
      EXPECT_NEAR(p.items[i].width, c.widths[i], 1e-6) << i;
      lines.push_back(p.items[i].line);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.one_line, c.lines.back() == 0);
    // On one line the controls end at the row's end; below, each line starts at the row's
    // start; nothing reaches past the row where its items keep their minimum.
    for (std::size_t i = 0; i < p.items.size(); ++i) {
      const PlacedItem& item = p.items[i];
      const bool first_on_line = i == 0 || p.items[i - 1].line != item.line;
      if (!p.one_line && first_on_line) {
        EXPECT_EQ(item.x, 0) << i;
      }
      EXPECT_LE(item.x + item.width, c.width + 1e-6) << i;
      // The controls after the first stand 12 px after the one before them.
      if (i > 1 && !first_on_line) {
        EXPECT_NEAR(item.x, p.items[i - 1].x + p.items[i - 1].width + 12, 1e-6) << i;
      }
    }
    if (p.one_line) {
      EXPECT_NEAR(p.items.back().x + p.items.back().width, c.width, 1e-6);
    }
  }
}

TEST(LineFit, BoxesStackTheirLinesAndCentreEachBoxOnItsLine) {
  // Four boxes of at least 150 px in 356 px: two lines of two 172 px boxes.
  const RowPlacement p = wrapped_boxes(std::vector<double>{80, 60, 70, 70}, 356, 150, 12);
  const RowPlacement expected{
      {{0, 0, 172, 0}, {184, 10, 172, 0}, {0, 92, 172, 1}, {184, 92, 172, 1}}, 162, false};
  EXPECT_EQ(p, expected);
  const RowPlacement one = wrapped_boxes(std::vector<double>{50, 64, 50}, 700, 200, 12);
  const RowPlacement one_expected{{{0, 7, 225, 0}, {237, 0, 225, 0}, {474, 7, 225, 0}}, 64, true};
  EXPECT_EQ(one, one_expected);
  EXPECT_EQ(wrapped_boxes({}, 700, 200, 12), (RowPlacement{{}, 0, true}));
}

TEST(LineFit, APageScrollsOnlyWhenItsLeastHeightPassesTheViewport) {
  const struct {
    double least;
    ScrollerPlacement expected;
  } cases[] = {
      {400, {false, 700, 0}},    // a short page fills the viewport
      {700, {false, 700, 0}},    // exactly as high
      {700.5, {false, 700, 0}},  // rounding of fractional heights
      {701, {true, 701, 16}},    // higher: it scrolls at its least height, beside the gutter
      {1800, {true, 1800, 16}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scroller_placement(c.least, 700, 16), c.expected) << c.least;
  }
}

// The page header of a window of each width (the header is 24 px narrower): tabs 130 px wide,
// the account part 150 to 260 px, the status line 120 px.
TEST(LineFit, ThePageHeaderShrinksTheAccountPartThenPutsItBelowTheTabs) {
  const struct {
    double header;
    PageHeaderPlacement expected;
  } cases[] = {
      // Everything on one line.
      {1376, {false, 260, 402, false}},
      // The status line goes below once the line is too short for it; the account part keeps
      // its natural width while it fits beside the tabs.
      {500, {false, 260, 402, true}},
      {402, {false, 260, 402, true}},
      // Then the account part shrinks down to its minimum.
      {356, {false, 214, 356, true}},
      {292, {false, 150, 292, true}},
      // Below that, it goes on a line of its own, as wide as the header allows.
      {291.5, {true, 260, 260, true}},
      {200, {true, 200, 200, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_header_placement(c.header, 130, 150, 260, 120), c.expected) << c.header;
  }
}

}  // namespace
}  // namespace th
