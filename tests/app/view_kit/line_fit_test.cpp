#include "app/view_kit/line_fit.h"

#include <gtest/gtest.h>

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
  const double widths[] = {100, 50, 60};
  EXPECT_TRUE(fits_one_line(widths, 3, 12, 234));  // 210 + two gaps
  EXPECT_FALSE(fits_one_line(widths, 3, 12, 233.5));
  EXPECT_TRUE(fits_one_line(widths, 1, 12, 100));  // one item: no gap
  EXPECT_TRUE(fits_one_line(widths, 0, 12, 0));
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

TEST(LineFit, QmlCallsGiveTheSameAnswers) {
  const LineFit fit;
  EXPECT_EQ(fit.fittedWidth(200, 150, 260), 200);
  EXPECT_TRUE(fit.fitsOneLine({100, 50, 60}, 12, 234));
  EXPECT_FALSE(fit.fitsOneLine({100, 50, 60}, 12, 233));
  const QVariantMap header = fit.pageHeader(291.5, 130, 150, 260, 120);
  EXPECT_TRUE(header["accountBelow"].toBool());
  EXPECT_EQ(header["accountWidth"].toDouble(), 260);
  EXPECT_EQ(header["leftWidth"].toDouble(), 260);
  EXPECT_TRUE(header["statusBelow"].toBool());
}

}  // namespace
}  // namespace th
