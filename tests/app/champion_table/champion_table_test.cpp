/*
 * Tests for the champion table's sorting, text, layout and filtering. ChampionTable holds the
 * rows, the sort column and its state. A header click cycles that state through descending,
 * ascending and default. The default order depends on whether a season is shown: attempts
 * descending with a season, games descending without one. Free functions are tested alongside: row
 * sorting (ties by folded name then id, absent values last), French cell texts, visible columns,
 * cell widths that shrink toward their minimums, header label and icon placement, body text boxes,
 * state filters with search, and selection fills.
 */
#include "app/champion_table/champion_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace th {
namespace {

// Builds a stats row whose key copies its name. Attempts default to absent and status defaults to
// NoSeason, which the text and sort tests treat as "no value".
ChampionStats champion(uint32_t id, std::string name, uint64_t games = 0, uint64_t wins = 0,
                       std::optional<uint64_t> attempts = std::nullopt,
                       ChampionStatus status = ChampionStatus::NoSeason) {
  ChampionStats row;
  row.id = id;
  row.name = std::move(name);
  row.key = row.name;
  row.games = games;
  row.wins = wins;
  row.attempts = attempts;
  row.status = status;
  return row;
}

std::vector<uint32_t> ids(const std::vector<ChampionStats>& rows) {
  std::vector<uint32_t> out;
  for (const ChampionStats& r : rows) out.push_back(r.id);
  return out;
}

// Attempts are 2, 9, 0, 4 and games are 5, 9, 2, 9 for ids 1 to 4. Attempts descending therefore
// gives 2, 4, 1, 3, and games descending puts the tied Zed and Lux first by name.
std::vector<ChampionStats> season_rows() {
  return {champion(1, "Ahri", 5, 3, 2, ChampionStatus::Validated),
          champion(2, "Zed", 9, 1, 9, ChampionStatus::InProgress),
          champion(3, "Garen", 2, 2, 0, ChampionStatus::NotPlayed),
          champion(4, "Lux", 9, 4, 4, ChampionStatus::Validated)};
}

TEST(ChampionTable, DefaultOrderWithAndWithoutASeason) {
  ChampionTable table;
  int renders = 0;
  // The callback counts render requests, so the test can check that each set_champion_table_rows
  // call asks for exactly one.
  table.on_render_needed([&] { ++renders; });
  table.set_champion_table_rows(season_rows(), true);
  EXPECT_EQ(ids(table.rows()), (std::vector<uint32_t>{2, 4, 1, 3}));  // attempts descending
  // The sorted column shows the sort-descending icon in the head foreground role, while every
  // other column shows the neutral chevrons in the muted role.
  EXPECT_EQ(table.header_icon(ChampionColumn::Attempts),
            (HeaderIcon{"sort-descending", "table.head.foreground"}));
  EXPECT_EQ(table.header_icon(ChampionColumn::Games),
            (HeaderIcon{"chevrons-up-down", "muted.foreground"}));

  // Without a season the Attempts column is hidden, so the default order switches to games
  // descending.
  table.set_champion_table_rows(season_rows(), false);
  // Games descending; Zed and Lux tie at 9 and go by name.
  EXPECT_EQ(ids(table.rows()), (std::vector<uint32_t>{4, 2, 1, 3}));
  EXPECT_EQ(table.header_icon(ChampionColumn::Games).name, "sort-descending");
  EXPECT_EQ(renders, 2);
}

TEST(ChampionTable, HeaderClicksCycleDescendingAscendingDefault) {
  ChampionTable table;
  table.set_champion_table_rows(season_rows(), true);
  struct Step {
    ChampionColumn click;
    SortState state;
    std::vector<uint32_t> order;
    const char* icon_on_clicked;
  };
  // Wins are 3, 1, 2, 4 for ids 1 to 4, so descending is 4, 1, 3, 2 and ascending reverses it. A
  // third click returns to the default attempts order. The names Ahri, Zed, Garen and Lux for ids
  // 1 to 4 give 2, 4, 3, 1 when descending.
  const Step steps[] = {
      {ChampionColumn::Wins, SortState::Descending, {4, 1, 3, 2}, "sort-descending"},
      {ChampionColumn::Wins, SortState::Ascending, {2, 3, 1, 4}, "sort-ascending"},
      {ChampionColumn::Wins, SortState::Default, {2, 4, 1, 3}, "chevrons-up-down"},
      {ChampionColumn::Wins, SortState::Descending, {4, 1, 3, 2}, "sort-descending"},
      // Another column starts descending.
      {ChampionColumn::Champion, SortState::Descending, {2, 4, 3, 1}, "sort-descending"},
      {ChampionColumn::Champion, SortState::Ascending, {1, 3, 4, 2}, "sort-ascending"},
      {ChampionColumn::Champion, SortState::Default, {2, 4, 1, 3}, "chevrons-up-down"},
      // The default column clicked while the default order shows: ascending.
      {ChampionColumn::Attempts, SortState::Ascending, {3, 1, 4, 2}, "sort-ascending"},
  };
  // The steps share one table, so each expected state depends on the clicks before it. Only the
  // clicked column's icon is checked.
  for (const Step& step : steps) {
    table.click_champion_column(step.click);
    EXPECT_EQ(table.sort_state(), step.state) << static_cast<int>(step.click);
    EXPECT_EQ(ids(table.rows()), step.order) << static_cast<int>(step.click);
    EXPECT_EQ(table.header_icon(step.click).name, step.icon_on_clicked);
  }
}

// Without a season, Attempts can become the stored sort column, but the effective order falls back
// to games. The stored choice takes effect once rows arrive with a season.
TEST(ChampionTable, AttemptsWithoutASeasonKeepTheDefaultUntilASeasonIsChosen) {
  ChampionTable table;
  table.set_champion_table_rows(season_rows(), false);
  // While the default order shows, clicking the default column goes straight to ascending, because
  // descending is already showing.
  table.click_champion_column(ChampionColumn::Games);  // default column: ascending
  EXPECT_EQ(table.effective_order(), (ChampionOrder{ChampionColumn::Games, false}));
  table.click_champion_column(ChampionColumn::Attempts);
  EXPECT_EQ(table.sort_column(), ChampionColumn::Attempts);
  EXPECT_EQ(table.sort_state(), SortState::Descending);
  // The stored Attempts order is hidden, so the effective order is the default: games, descending.
  EXPECT_EQ(table.effective_order(), (ChampionOrder{ChampionColumn::Games, true}));
  table.click_champion_column(ChampionColumn::Attempts);  // stays descending, still hidden
  EXPECT_EQ(table.sort_state(), SortState::Descending);
  table.click_champion_column(ChampionColumn::Games);  // the default column: ascending
  EXPECT_EQ(table.effective_order(), (ChampionOrder{ChampionColumn::Games, false}));

  table.click_champion_column(ChampionColumn::Attempts);
  // The season makes Attempts visible, so the stored descending attempts order now applies without
  // another click.
  table.set_champion_table_rows(season_rows(), true);
  EXPECT_EQ(table.effective_order(), (ChampionOrder{ChampionColumn::Attempts, true}));
  EXPECT_EQ(ids(table.rows()), (std::vector<uint32_t>{2, 4, 1, 3}));
}

// All rows have 1 game, so sorting by games falls back to names. The folded "Élise" equals
// "Elise", and the lower id, 2, breaks that tie. "Ez" sorts before "Ezreal" as its prefix. The tie
// order is the same whichever way games are sorted.
TEST(ChampionTable, TiesGoByFoldedNameThenIdInBothDirections) {
  std::vector<ChampionStats> rows = {champion(7, "Fizz", 1),   champion(5, "Élise", 1),
                                     champion(6, "Ezreal", 1), champion(3, "Evelynn", 1),
                                     champion(2, "Elise", 1),  champion(9, "Ez", 1)};
  for (bool descending : {false, true}) {
    auto sorted = rows;
    sort_champion_rows(sorted, ChampionColumn::Games, descending);
    EXPECT_EQ(ids(sorted), (std::vector<uint32_t>{2, 5, 3, 9, 6, 7})) << descending;
  }
  auto by_name = rows;
  sort_champion_rows(by_name, ChampionColumn::Champion, false);
  EXPECT_EQ(ids(by_name), (std::vector<uint32_t>{2, 5, 3, 9, 6, 7}));
  // Sorting by name descending reverses everything, the id tie included, so Élise (5) now comes
  // before Elise (2).
  sort_champion_rows(by_name, ChampionColumn::Champion, true);
  EXPECT_EQ(ids(by_name), (std::vector<uint32_t>{7, 6, 9, 3, 5, 2}));
}

// Ascending gives -0.0, 0.0, 2.0, then NaN. Minus zero sorts before zero and NaN sorts after every
// number. Descending reverses only the present values. The two absent rows stay last, in id order,
// in both directions.
TEST(ChampionTable, AbsentValuesLastAndATotalOrderOfDoubles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<ChampionStats> rows = {champion(1, "A"), champion(2, "B"), champion(3, "C"),
                                     champion(4, "D"), champion(5, "E"), champion(6, "F")};
  rows[0].average_placement = nan;
  rows[1].average_placement = 2.0;
  rows[2].average_placement = -0.0;
  rows[3].average_placement = 0.0;
  // rows[4] and rows[5]: absent
  auto up = rows;
  sort_champion_rows(up, ChampionColumn::AveragePlacement, false);
  EXPECT_EQ(ids(up), (std::vector<uint32_t>{3, 4, 2, 1, 5, 6}));
  auto down = rows;
  sort_champion_rows(down, ChampionColumn::AveragePlacement, true);
  EXPECT_EQ(ids(down), (std::vector<uint32_t>{1, 2, 4, 3, 5, 6}));

  // Best placement, state and last game: absent last in both directions.
  std::vector<ChampionStats> states = {champion(1, "A"), champion(2, "B"), champion(3, "C")};
  states[0].status = ChampionStatus::NoSeason;
  states[1].status = ChampionStatus::NotPlayed;
  states[2].status = ChampionStatus::Validated;
  // NoSeason counts as an absent state, so row 1 ends up last whether the sort is ascending or
  // descending.
  for (bool descending : {false, true}) {
    auto sorted = states;
    sort_champion_rows(sorted, ChampionColumn::State, descending);
    EXPECT_EQ(sorted.back().id, 1u);
  }
}

TEST(ChampionTable, CellTexts) {
  ChampionStats row = champion(1, "Ahri", 12, 5, 7, ChampionStatus::InProgress);
  row.top1_count = 0;
  row.best_placement = 2;
  row.average_placement = 3.4;
  // 23:30 UTC on 7 March 2025.
  row.last_played_ms = 1'741'390'200'000;
  struct Case {
    ChampionColumn column;
    const char* text;
  };
  // The average uses a decimal comma, and dates read day/month/year.
  const Case cases[] = {
      {ChampionColumn::State, "En cours"},  {ChampionColumn::Games, "12"},
      {ChampionColumn::BestPlacement, "2"}, {ChampionColumn::Top1, "0"},
      {ChampionColumn::Wins, "5"},          {ChampionColumn::AveragePlacement, "3,4"},
      {ChampionColumn::Attempts, "7"},      {ChampionColumn::LastGame, "07/03/2025"},
  };
  // TZ is saved so it can be restored after the loop changes it. That way later tests in the same
  // process see the original zone.
  const char* old_tz = getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  // Kiritimati is already on 8 March at 23:30 UTC, and Los Angeles is still on 7 March. Because
  // the same date is expected in every zone, the date text cannot come from local time.
  for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles"}) {
    setenv("TZ", zone, 1);
    // tzset makes the C library re-read TZ. Without it, changing the variable would not affect
    // time conversions.
    tzset();
    for (const Case& c : cases) EXPECT_EQ(champion_table_cell_text(row, c.column), c.text) << zone;
  }
  // The variable is either restored or removed, depending on whether it existed before the test.
  if (old_tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  // A row with no optional values shows "-" for absent numbers and the date, and an empty state
  // for NoSeason.
  const ChampionStats none = champion(2, "Zed");
  EXPECT_EQ(champion_table_cell_text(none, ChampionColumn::State), "");  // no state
  EXPECT_EQ(champion_table_cell_text(none, ChampionColumn::BestPlacement), "-");
  EXPECT_EQ(champion_table_cell_text(none, ChampionColumn::AveragePlacement), "-");
  EXPECT_EQ(champion_table_cell_text(none, ChampionColumn::Attempts), "-");
  EXPECT_EQ(champion_table_cell_text(none, ChampionColumn::LastGame), "-");
  EXPECT_EQ(champion_table_cell_text(champion(3, "A", 0, 0, 0, ChampionStatus::Validated),
                                     ChampionColumn::State),
            "Validé");
  EXPECT_EQ(champion_table_cell_text(champion(3, "A", 0, 0, 0, ChampionStatus::NotPlayed),
                                     ChampionColumn::State),
            "Jamais joué");
}

TEST(ChampionTable, Columns) {
  // There are nine columns in all. Attempts ("Tentatives") is the only one dropped without a
  // season, which moves "Dernière Partie" into index 7.
  EXPECT_EQ(champion_columns().size(), 9u);
  auto with = visible_champion_columns(true);
  auto without = visible_champion_columns(false);
  ASSERT_EQ(with.size(), 9u);
  ASSERT_EQ(without.size(), 8u);
  EXPECT_EQ(with[1].label, "État");
  EXPECT_EQ(with[7].label, "Tentatives");
  EXPECT_EQ(without[7].label, "Dernière Partie");
  EXPECT_FALSE(with[0].numeric);
  EXPECT_TRUE(with[2].numeric);
  EXPECT_EQ(with[3].width, 160);
}

// Rows narrower than the columns shrink every cell by one share of what it has beyond its
// minimum, so the cells fill the row and none leaves it; a row too narrow for the minimums keeps
// every cell at its minimum and scrolls. At its minimum a cell still has room for a label's or a
// text's first letter and an ellipsis (beside the sort icon, beside the portrait).
TEST(ChampionTable, CellWidthsShrinkWithTheRowDownToTheirMinimum) {
  struct Case {
    bool season;
    double row_width;
    double total;     // of the cells
    double champion;  // the first cell
    double last;      // "Dernière Partie"
    bool scrolls;
  };
  // With a season the columns take 1170 px, 556 of them their minimums (76 for the champion, 60
  // for each other); without one 1060 and 496.
  const Case cases[] = {
      {true, 1400, 1170, 220, 150, false},
      {true, 1186, 1170, 220, 150, false},
      {true, 1000, 984, 76 + 144 * 428.0 / 614, 60 + 90 * 428.0 / 614, false},
      {true, 600, 584, 76 + 144 * 28.0 / 614, 60 + 90 * 28.0 / 614, false},
      {false, 600, 584, 76 + 144 * 88.0 / 564, 60 + 90 * 88.0 / 564, false},
      {true, 572, 556, 76, 60, false},
      {true, 340, 556, 76, 60, true},
      {false, 340, 496, 76, 60, true},
      {true, 40, 556, 76, 60, true},
  };
  // Worked example for a season row of 1000 px. The cells get the row width less the end padding,
  // which is 984 px. That is 428 px above the 556 px of minimums, out of the 614 px that full
  // widths would add. So the champion cell is 76 + 144 × 428 / 614. A 1186 px row fits the full
  // 1170 px exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "season " << c.season << ", row " << c.row_width);
    const auto columns = visible_champion_columns(c.season);
    const ChampionRowLayout layout = champion_row_layout(columns, c.row_width);
    const auto& widths = layout.widths;
    ASSERT_EQ(widths.size(), columns.size());
    double total = 0;
    // Gives the fraction of its extra width above the minimum that cell i keeps: 1 at full width
    // and 0 at the minimum. Equal fractions across all cells show that the shrinking is
    // proportional.
    auto share = [&](std::size_t i) {
      const double minimum = champion_cell_minimum(columns[i]);
      return (widths[i] - minimum) / (columns[i].width - minimum);
    };
    for (std::size_t i = 0; i < widths.size(); ++i) {
      SCOPED_TRACE(columns[i].label);
      total += widths[i];
      // The 1e-9 margins absorb floating-point rounding in the division.
      EXPECT_GE(widths[i], champion_cell_minimum(columns[i]) - 1e-9);
      EXPECT_LE(widths[i], columns[i].width + 1e-9);
      EXPECT_NEAR(share(i), share(0), 1e-9);
      // Room for a first letter and an ellipsis in the header and in the rows.
      EXPECT_GE(champion_header_place(widths[i], 1000, columns[i].numeric).label_width,
                kChampionTextMinimum - 1e-9);
      EXPECT_GE(champion_text_box(widths[i], columns[i].kind).width, kChampionTextMinimum - 1e-9);
    }
    EXPECT_NEAR(total, c.total, 1e-9);
    EXPECT_NEAR(widths.front(), c.champion, 1e-9);
    EXPECT_NEAR(widths.back(), c.last, 1e-9);
    EXPECT_EQ(layout.scrolls, c.scrolls);
    // The content is never narrower than the row. When the cells overflow, the content width is
    // the cells plus the end padding, and the row scrolls.
    EXPECT_NEAR(layout.content_width, std::max(c.row_width, c.total + kChampionRowEndPadding),
                1e-9);
  }
}

// A label that fits beside the sort icon keeps its width and its column's alignment; a wider
// one takes all the room and is elided at its end, the icon whole at the cell's end.
TEST(ChampionTable, HeaderLabelsFitBesideTheirIconOrAreElided) {
  struct Case {
    double cell;
    double label;
    bool numeric;
    ChampionHeaderPlace place;  // label x, label width, elided, icon x
  };
  // These cases imply a padding of 8, a gap of 4 and an icon of 12. For a 100 px numeric cell, the
  // icon sits at 100 − 8 − 12 = 80 and the label ends a gap before it, at 80 − 4 − 46.5 = 29.5. A
  // non-numeric label starts at 8, and its icon follows at 8 + 46.5 + 4 = 58.5. At 60 px only 60 −
  // 8 − 4 − 12 − 8 = 28 px remain for the label.
  const Case cases[] = {
      {100, 46.5, false, {8, 46.5, false, 58.5}}, {100, 46.5, true, {29.5, 46.5, false, 80}},
      {90, 58, true, {8, 58, false, 70}},   // exactly fits
      {90, 58, false, {8, 58, false, 70}},  // exactly fits
      {90, 127.8, true, {8, 58, true, 70}},       {90, 127.8, false, {8, 58, true, 70}},
      {60, 200, true, {8, 28, true, 40}},  // a cell at its minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell << " " << c.label << " " << c.numeric);
    const ChampionHeaderPlace place = champion_header_place(c.cell, c.label, c.numeric);
    EXPECT_DOUBLE_EQ(place.label_x, c.place.label_x);
    EXPECT_DOUBLE_EQ(place.label_width, c.place.label_width);
    EXPECT_EQ(place.elided, c.place.elided);
    EXPECT_DOUBLE_EQ(place.icon_x, c.place.icon_x);
    // Label and icon inside the padding, the label before the icon.
    EXPECT_GE(place.label_x, kChampionCellPadding);
    // The label ends at least one gap before the icon, and the icon ends inside the right padding.
    EXPECT_LE(place.label_x + place.label_width + kChampionSortIconGap, place.icon_x + 1e-9);
    EXPECT_LE(place.icon_x + kChampionSortIconSize, c.cell - kChampionCellPadding + 1e-9);
  }
}

TEST(ChampionTable, BodyTextsKeepInsideThePadding) {
  struct Case {
    double cell;
    ChampionColumn column;
    ChampionTextBox box;
  };
  // Each box is an x position and a width. An ordinary cell gets x 8 and width cell − 16. The
  // champion cell starts at 40, beside the portrait, with width cell − 48. That width is clamped
  // at 0, which is why a 30 px cell gives {40, 0}.
  const Case cases[] = {
      {100, ChampionColumn::Games, {8, 84}},      {60, ChampionColumn::LastGame, {8, 44}},
      {220, ChampionColumn::Champion, {40, 172}},  // beside the portrait
      {76, ChampionColumn::Champion, {40, 28}},   {30, ChampionColumn::Champion, {40, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell << " " << static_cast<int>(c.column));
    EXPECT_EQ(champion_text_box(c.cell, c.column), c.box);
  }
}

TEST(ChampionStateFilter, RowsTabsAndSearch) {
  struct Case {
    ChampionStatus status;
    uint8_t filter;
    bool kept;
  };
  // Filter 0 keeps every row, 1 keeps only Validated, 2 keeps InProgress and NotPlayed, and 3
  // keeps only NotPlayed. Filter 2 drops Validated and NoSeason rows.
  const Case cases[] = {
      {ChampionStatus::Validated, 0, true},  {ChampionStatus::NoSeason, 0, true},
      {ChampionStatus::Validated, 1, true},  {ChampionStatus::InProgress, 1, false},
      {ChampionStatus::InProgress, 2, true}, {ChampionStatus::NotPlayed, 2, true},
      {ChampionStatus::Validated, 2, false}, {ChampionStatus::NoSeason, 2, false},
      {ChampionStatus::NotPlayed, 3, true},  {ChampionStatus::InProgress, 3, false},
      {ChampionStatus::InProgress, 9, true},  // outside 1..3: every row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(champion_row_passes_filter(champion(1, "Ahri", 0, 0, 0, c.status), c.filter, ""),
              c.kept)
        << static_cast<int>(c.status) << " " << static_cast<int>(c.filter);
  }
  ChampionStats alistar = champion(12, "Alistar");
  EXPECT_TRUE(champion_row_passes_filter(alistar, 0, "cow"));  // an alias, not the name
  // Search also matches text in the middle of the name.
  EXPECT_TRUE(champion_row_passes_filter(alistar, 0, "lis"));
  EXPECT_FALSE(champion_row_passes_filter(alistar, 0, "zed"));

  // Without a season only two tabs exist. A stored filter of 2 has no tab there, so it shows and
  // acts as tab 0. Filter 3 maps to the second tab.
  ASSERT_EQ(champion_filter_tabs(true).size(), 4u);
  ASSERT_EQ(champion_filter_tabs(false).size(), 2u);
  EXPECT_EQ(champion_filter_tabs(false)[1].label, "Jamais joués");
  EXPECT_EQ(selected_champion_filter_tab(2, true), 2u);
  EXPECT_EQ(selected_champion_filter_tab(2, false), 0u);  // "Restants" kept: "Tous" shows
  EXPECT_EQ(effective_champion_filter(2, false), 0);
  EXPECT_EQ(selected_champion_filter_tab(3, false), 1u);
  EXPECT_EQ(effective_champion_filter(3, false), 3);
  EXPECT_EQ(effective_champion_filter(1, true), 1);
}

// A row click takes a display index but stores the champion id. After the rows are re-sorted, the
// selection follows id 4 to row 0, where it takes the active fill whether or not the row is
// hovered.
TEST(ChampionTable, SelectionSurvivesNewRowsAndPicksTheRowFill) {
  ChampionTable table;
  table.set_champion_table_rows(season_rows(), true);  // 2, 4, 1, 3
  table.click_champion_row(1);
  EXPECT_EQ(table.selected_champion(), 4u);
  // An index past the last row leaves the selection unchanged.
  table.click_champion_row(9);  // no such row
  EXPECT_EQ(table.selected_champion(), 4u);
  table.set_champion_table_rows(season_rows(), false);  // 4, 2, 1, 3
  EXPECT_EQ(table.row_background_role(0, false), "table.active.background");
  EXPECT_EQ(table.row_background_role(0, true), "table.active.background");
  // An odd row that is not hovered gets the stripe. Hovering replaces the stripe with the hover
  // fill.
  EXPECT_EQ(table.row_background_role(1, false), "table.even.background");  // odd: stripe
  EXPECT_EQ(table.row_background_role(1, true), "table.hover.background");
  // An even, unselected row that is not hovered has no fill role at all.
  EXPECT_FALSE(table.row_background_role(2, false));
}

}  // namespace
}  // namespace th
