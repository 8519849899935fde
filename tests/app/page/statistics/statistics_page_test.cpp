/*
 * Tests the pure functions and the one stateful row behind the statistics page. These cover the
 * summary cards' titles and French-formatted values, the chart axis maximum, the chart panels, and
 * the geometry of bars, areas, ticks and labels. ChartsRow stores statistics and a season flag
 * through set_chart_data, reports whether anything changed and fires its render callback, and
 * chart_panels reads back what it stored. The layout functions take a width in pixels and return
 * positions, so each layout case is a row width paired with the placement it must give.
 */
#include "app/page/statistics/statistics_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace th {
namespace {

// A season summary: 3 of 172 champions validated over 9 attempts, three placement buckets, two
// validation days and five attempt buckets.
Statistics season_statistics() {
  Statistics s;
  s.season = SeasonSummary{};
  s.season->validated_count = 3;
  s.season->champion_count = 172;
  s.season->total_attempts = 9;
  s.season->first_try_count = 1;
  s.season->average_attempts = 2.5;
  s.rows.resize(172);
  s.placements = {{1, 3}, {2, 0}, {3, 5}};
  s.validated_by_day = {{CalendarDate{2025, 3, 7}, 1}, {CalendarDate{2025, 3, 9}, 3}};
  s.attempt_buckets = {1, 0, 2, 0, 0};
  return s;
}

// The first card's caption shows the official progression only when one is passed. The average
// prints with a decimal comma and two decimals.
TEST(StatisticsCards, TitlesValuesAndCaption) {
  const Statistics s = season_statistics();
  auto cards = statistics_cards(s, 5);
  EXPECT_EQ(cards[0], (StatCard{"Champions validés", "3 / 172", "Progression officielle : 5"}));
  EXPECT_EQ(cards[1], (StatCard{"Tentatives", "9", std::nullopt}));
  EXPECT_EQ(cards[2], (StatCard{"Tentatives par champion validé", "2,50", std::nullopt}));
  EXPECT_EQ(cards[3], (StatCard{"Du premier coup", "1", std::nullopt}));
  EXPECT_FALSE(statistics_cards(s, std::nullopt)[0].caption);

  // With nothing validated and no average, the ratio card prints a dash.
  Statistics none = season_statistics();
  none.season->validated_count = 0;
  none.season->average_attempts.reset();
  EXPECT_EQ(statistics_cards(none, std::nullopt)[2].value, "-");

  // Without a season, the denominator is the number of rows, 170 here.
  Statistics all_time;  // no season: nothing validated, every row counted
  all_time.rows.resize(170);
  auto plain = statistics_cards(all_time, std::nullopt);
  EXPECT_EQ(plain[0].value, "0 / 170");
  EXPECT_EQ(plain[2].value, "-");
}

TEST(StatisticsCards, RatioText) {
  EXPECT_EQ(attempts_ratio_text(2.5), "2,50");
  // One third rounds to two decimals, 0,33.
  EXPECT_EQ(attempts_ratio_text(1.0 / 3.0), "0,33");
  EXPECT_EQ(attempts_ratio_text(std::nullopt), "-");
}

// The maximum rounds up to a multiple of 4 and never drops below 4: 5 gives 8, 13 gives 16 and 17
// gives 20.
TEST(ChartsRow, AxisMaximum) {
  const std::pair<uint64_t, uint64_t> cases[] = {{0, 4},   {1, 4},   {4, 4},  {5, 8},
                                                 {13, 16}, {16, 16}, {17, 20}};
  for (auto [n, m] : cases) EXPECT_EQ(chart_axis_max(n), m) << n;
}

// set_chart_data returns true exactly when the stored data changes, and each true fires one
// render. The calls below return true five times, which matches the final count.
TEST(ChartsRow, SetChartDataDrawsOnlyWhatChanged) {
  ChartsRow row;
  int renders = 0;
  row.on_render_needed([&] { ++renders; });
  EXPECT_FALSE(row.set_chart_data(nullptr, false));  // a new row holds exactly that
  EXPECT_EQ(renders, 0);

  Statistics s = season_statistics();
  EXPECT_TRUE(row.set_chart_data(&s, true));
  Statistics same = season_statistics();
  // An equal copy of the statistics is not a change.
  EXPECT_FALSE(row.set_chart_data(&same, true));
  EXPECT_TRUE(row.set_chart_data(&same, false));  // the season flag alone
  same.attempt_buckets[4] = 1;
  EXPECT_TRUE(row.set_chart_data(&same, false));
  same.validated_by_day[1].total = 4;
  EXPECT_TRUE(row.set_chart_data(&same, false));
  // Clearing empties the placements and zeroes the five attempt buckets.
  EXPECT_TRUE(row.set_chart_data(nullptr, false));
  EXPECT_TRUE(row.placements().empty());
  EXPECT_EQ(row.attempt_buckets(), (std::array<uint64_t, 5>{}));
  EXPECT_EQ(renders, 5);
}

// With a season there are three panels. The first shows validation days as an area over dd/mm/yyyy
// dates. The second shows placements with value labels. The third shows the attempt buckets with
// "5+" last. The largest daily total, 3, rounds up to an axis of 4.
TEST(ChartsRow, PanelsWithAndWithoutASeason) {
  ChartsRow row;
  Statistics s = season_statistics();
  row.set_chart_data(&s, true);
  auto panels = chart_panels(row);
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0].chart_id, "completed");
  EXPECT_EQ(panels[0].title, "Champions validés au fil de la Saison");
  EXPECT_EQ(panels[0].kind, ChartKind::Area);
  EXPECT_EQ(panels[0].points, (std::vector<ChartPoint>{{"07/03/2025", 1}, {"09/03/2025", 3}}));
  EXPECT_EQ(panels[0].axis_max, 4u);
  EXPECT_EQ(panels[1].chart_id, "placements");
  EXPECT_EQ(panels[1].title, "Répartition des Placements");
  EXPECT_EQ(panels[1].points, (std::vector<ChartPoint>{{"1", 3}, {"2", 0}, {"3", 5}}));
  EXPECT_TRUE(panels[1].value_labels);
  EXPECT_EQ(panels[2].chart_id, "attempts");
  EXPECT_EQ(panels[2].title, "Tentatives pour valider");
  ASSERT_EQ(panels[2].points.size(), 5u);  // zero buckets included
  EXPECT_EQ(panels[2].points[4], (ChartPoint{"5+", 0}));

  // Empty days and buckets replace those two charts with a text, while the placements panel still
  // draws.
  s.attempt_buckets = {};
  s.validated_by_day.clear();
  row.set_chart_data(&s, true);
  panels = chart_panels(row);
  EXPECT_FALSE(panels[0].has_chart);
  EXPECT_EQ(panels[0].empty_text, "Aucun champion validé");
  EXPECT_TRUE(panels[1].has_chart);
  EXPECT_FALSE(panels[2].has_chart);
  EXPECT_EQ(panels[2].empty_text, "Aucun champion validé");

  // Without a season only the placements panel remains; with no statistics at all it shows "Aucune
  // Partie".
  row.set_chart_data(&s, false);
  panels = chart_panels(row);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0].chart_id, "placements");

  row.set_chart_data(nullptr, false);
  panels = chart_panels(row);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_FALSE(panels[0].has_chart);
  EXPECT_EQ(panels[0].empty_text, "Aucune Partie");
}

// Ticks run from 0 at the plot's bottom to the axis maximum at its top, five of them for a maximum
// of 8. Bar heights scale linearly: 8 fills the plot, 4 fills half of it and 0 draws nothing.
TEST(ChartGeometry, BarsAndTicksInsideThePlot) {
  ChartPanel panel;
  panel.kind = ChartKind::Bar;
  panel.points = {{"1", 8}, {"2", 4}, {"3", 0}, {"4", 2}};
  panel.axis_max = 8;
  const ChartGeometry g = chart_geometry(panel, 300, 140);
  ASSERT_EQ(g.ticks.size(), 5u);
  EXPECT_EQ(g.ticks.front().value, 0u);
  EXPECT_EQ(g.ticks.back().value, 8u);
  EXPECT_DOUBLE_EQ(g.ticks.back().y, g.plot.y);
  EXPECT_DOUBLE_EQ(g.ticks.front().y, g.plot.y + g.plot.h);
  ASSERT_EQ(g.marks.size(), 4u);
  EXPECT_DOUBLE_EQ(g.marks[0].bar.h, g.plot.h);      // the full axis
  EXPECT_DOUBLE_EQ(g.marks[1].bar.h, g.plot.h / 2);  // half of it
  EXPECT_DOUBLE_EQ(g.marks[2].bar.h, 0);
  // Every bar stays inside the plot horizontally, and bars follow the order of their points.
  for (const auto& m : g.marks) {
    EXPECT_GE(m.bar.x, g.plot.x);
    EXPECT_LE(m.bar.x + m.bar.w, g.plot.x + g.plot.w);
  }
  EXPECT_LT(g.marks[0].x, g.marks[1].x);
}

// Area points span the whole plot width, with the first and last labelled and at most six labels
// in all. A lone point sits in the middle.
TEST(ChartGeometry, AreaPointsSpanThePlotAndThinTheirLabels) {
  ChartPanel panel;
  panel.kind = ChartKind::Area;
  for (int i = 0; i < 30; ++i) panel.points.push_back({"d", static_cast<uint64_t>(i)});
  panel.axis_max = chart_axis_max(29);
  const ChartGeometry g = chart_geometry(panel, 400, 150);
  EXPECT_DOUBLE_EQ(g.marks.front().x, g.plot.x);
  EXPECT_DOUBLE_EQ(g.marks.back().x, g.plot.x + g.plot.w);
  int labels = 0;
  for (const auto& m : g.marks) labels += m.show_label ? 1 : 0;
  EXPECT_TRUE(g.marks.front().show_label);
  EXPECT_TRUE(g.marks.back().show_label);
  EXPECT_LE(labels, 6);
  panel.points.resize(1);
  EXPECT_DOUBLE_EQ(chart_geometry(panel, 400, 150).marks[0].x, g.plot.x + g.plot.w / 2);
}

// Boxes per line follow from the width, the minimum box width and the gap. When not all boxes fit
// on one line, the lines are balanced, so 635 px gives 2 + 2 rather than 3 + 1.
TEST(WrappedRow, BoxesKeepTheirMinimumWidthOnAsFewLinesAsHoldThem) {
  struct Case {
    int count;
    double width;
    double min_width;
    std::vector<int> per_line;
  };
  const Case cases[] = {
      {4, 1000, kStatCardMinWidth, {4}},
      {4, 636, kStatCardMinWidth, {4}},     // exactly four minimum cards and their gaps
      {4, 635, kStatCardMinWidth, {2, 2}},  // three would fit: spread evenly instead
      {4, 356, kStatCardMinWidth, {2, 2}},
      {4, 200, kStatCardMinWidth, {1, 1, 1, 1}},
      {3, 680, kChartPanelMinWidth, {3}},
      {3, 623, kChartPanelMinWidth, {2, 1}},
      {3, 456, kChartPanelMinWidth, {2, 1}},
      {3, 356, kChartPanelMinWidth, {1, 1, 1}},
      {1, 100, kChartPanelMinWidth, {1}},  // narrower than its minimum: one box, cut to the row
      {0, 500, kChartPanelMinWidth, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " boxes in " << c.width << " px");
    ASSERT_EQ(wrapped_lines(c.count, c.width, c.min_width, kBoxGap),
              static_cast<int>(c.per_line.size()));
    // index counts boxes across all lines, the way wrapped_box numbers them.
    int index = 0;
    for (int line = 0; line < static_cast<int>(c.per_line.size()); ++line) {
      EXPECT_EQ(wrapped_line_count(c.count, c.width, c.min_width, kBoxGap, line), c.per_line[line]);
      double used = 0;
      for (int i = 0; i < c.per_line[line]; ++i, ++index) {
        const WrappedBox box = wrapped_box(index, c.count, c.width, c.min_width, kBoxGap);
        EXPECT_EQ(box.line, line);
        // The first box on each line starts at 0, and every later box starts one gap after the
        // previous box ends.
        EXPECT_EQ(box.x, used + (i ? kBoxGap : 0));  // after the boxes before it on its line
        EXPECT_GE(box.width, std::min(c.min_width, c.width));
        used += box.width + (i ? kBoxGap : 0);
      }
      EXPECT_LE(used, c.width);
      // Each box may lose less than a pixel to rounding, so a line of k boxes falls short of the
      // width by less than k.
      EXPECT_GT(used, c.width - c.per_line[line]);  // the line is filled but for rounding
    }
  }
}

// A shown label's 80 px box must start at least 10 px after the previous shown box ends. The first
// box starts at its point, the last ends at its point, and the others are centred on theirs. The
// last label is always shown.
TEST(ChartGeometry, LabelsNeverCrowdOnANarrowChart) {
  // Dates are 80 px boxes: the first one from its point, the last one up to its point.
  ChartPanel area;
  area.kind = ChartKind::Area;
  for (int i = 0; i < 12; ++i) area.points.push_back({"01/01/2025", static_cast<uint64_t>(i)});
  for (const double width : {120.0, 200.0, 300.0, 600.0}) {
    SCOPED_TRACE(width);
    const ChartGeometry g = chart_geometry(area, width, 150);
    EXPECT_TRUE(g.marks.back().show_label);
    double right = -1e9;
    for (std::size_t i = 0; i < g.marks.size(); ++i) {
      if (!g.marks[i].show_label) continue;
      const double left = i == 0                    ? g.marks[i].x
                          : i + 1 == g.marks.size() ? g.marks[i].x - 80
                                                    : g.marks[i].x - 40;
      EXPECT_GE(left, right + 10) << "label " << i;
      right = left + 80;
    }
  }
  // On a plot too short for two dates only the last one is drawn.
  const ChartGeometry narrow = chart_geometry(area, 150, 150);
  EXPECT_FALSE(narrow.marks.front().show_label);

  // Bars narrower than a three-digit label (27 px) are labelled every other one or fewer.
  ChartPanel bars;
  bars.kind = ChartKind::Bar;
  // Eight bars of value 100, whose three-digit labels need 27 px each.
  for (int i = 1; i <= 8; ++i) bars.points.push_back({std::to_string(i), 100});
  for (const double width : {90.0, 150.0, 400.0}) {
    const ChartGeometry g = chart_geometry(bars, width, 150);
    const double slot = g.plot.w / 8;
    double last = -1e9;
    for (const auto& m : g.marks) {
      if (!m.show_label) continue;
      EXPECT_GE(m.x - last, 27) << "at " << width << " px";
      last = m.x;
    }
    EXPECT_TRUE(g.marks.front().show_label);
    // The second bar is labelled only when a bar slot is at least 27 px wide.
    EXPECT_EQ(g.marks[1].show_label, slot >= 27);
  }
}

// The filter row of a page of each width: the four tabs 288 × 30 px, the search 32 px high.
TEST(StatisticsFilterRow, TheSearchShrinksBesideTheTabsBeforeItTakesALineOfItsOwn) {
  // The tabs (288 px), a 12 px gap and the preferred 260 px search fit exactly in 560 px. Below
  // that the search takes width − 300: 190 at 490 and 150 at 450. At 449 it would get 149, under
  // its 150 px minimum, so it drops 12 px below the tabs at 260 px, or at the row's width if that
  // is narrower.
  const struct {
    double width;
    bool one_line;
    double search;
  } cases[] = {
      {1352, true, 260},
      {560, true, 260},
      // A window of about 540 px: the search gives up 70 px and stays beside the tabs.
      {490, true, 190},
      {450, true, 150},
      {449, false, 260},
      {332, false, 260},
      {200, false, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const RowPlacement p = statistics_filter_row(c.width, {288, 30}, 32);
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.one_line, c.one_line);
    EXPECT_EQ(p.items[1].width, c.search);
    if (c.one_line) {
      EXPECT_EQ(p.items[1].x + p.items[1].width, c.width);  // at the row's end
      EXPECT_EQ(p.height, 32);
    } else {
      EXPECT_EQ(p.items[1].x, 0);
      EXPECT_EQ(p.items[1].y, 30 + 12);
      EXPECT_EQ(p.height, 30 + 12 + 32);
    }
  }
}

// The header: the back link 60 × 20 px and the title 150 × 38 before the two selects (130 to
// 220 px, 32 high).
TEST(StatisticsHeaderRow, TheSelectsShareTheirShrinkingThenGoBelowTheTitle) {
  // One line needs 60 + 12 + 150 + 12 + select + 12 + select. At 686 each select keeps 220, at 600
  // each gets (600 − 246) / 2 = 177, and at 506 each reaches the 130 px minimum. Below that, the
  // selects go under the title and share (width − 12) / 2, up to 220 each: that is 160 at 332. At
  // 260 the share would be 124, so the format select takes a line of its own at 220.
  const struct {
    double width;
    bool one_line;
    double select;  // each select's width
    bool format_below_season;
  } cases[] = {
      {1352, true, 220, false}, {686, true, 220, false},  {600, true, 177, false},
      {506, true, 130, false},  {505, false, 220, false}, {332, false, 160, false},
      {260, false, 220, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const RowPlacement p = statistics_header_row(c.width, {60, 20}, {150, 38}, 32);
    ASSERT_EQ(p.items.size(), 4u);
    EXPECT_EQ(p.one_line, c.one_line);
    EXPECT_EQ(p.items[2].width, c.select);
    EXPECT_EQ(p.items[3].width, c.select);
    EXPECT_EQ(p.items[3].line > p.items[2].line, c.format_below_season);
    if (c.one_line) {
      EXPECT_EQ(p.items[3].x + p.items[3].width, c.width);
    } else {
      EXPECT_EQ(p.items[2].x, 0);
    }
  }
}

}  // namespace
}  // namespace th
