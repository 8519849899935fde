/*
 * Checks three pure functions of the champion-select page: the status rule and its notice text,
 * which sections the page shows, and how the others' row places its search and sort control. Each
 * test walks a table of named cases and streams the case name into every failed expectation.
 * Inputs start from `test::ready_inputs`, which has everything present, and then turn off one or
 * two fields. The expected values pin the rule order and the pixel arithmetic, so a change to
 * either shows up as a named failing case.
 */
#include "app/page/champ_select/champ_select.h"

#include <gtest/gtest.h>

#include "tests/app/page/champ_select/ready_inputs.h"

namespace th {
namespace {

using R = ChampSelectStatusRule;

// The cases pin the rule order: an error beats a missing season, which beats unloaded statistics,
// which beats the list notices; with nothing missing and a list of 4 the rule is `None` with empty
// text.
TEST(ChampSelectStatus, FirstApplicableRuleGivesTheText) {
  struct Case {
    const char* what;
    ChampSelectInputs in;
    R rule;
    std::string text;
  };
  auto error = test::ready_inputs(3);
  error.statistics_error = "Statistiques indisponibles : disque plein";
  error.current_season = false;  // the error comes first
  auto no_season = test::ready_inputs(std::nullopt);
  no_season.current_season = false;
  no_season.statistics_loaded = false;
  auto loading = test::ready_inputs(0);
  loading.statistics_loaded = false;
  // Copied from `loading`, so both the statistics and the account are missing; the rule stays
  // `NotLoaded`, but the expected text shows that the missing account picks the wording.
  auto no_account = loading;
  no_account.account_known = false;
  // The list is also absent here, yet the expected rule is `None`: without a held snapshot no list
  // notice is given.
  auto no_snapshot = test::ready_inputs(std::nullopt);
  no_snapshot.snapshot_held = false;
  const Case cases[] = {
      {"statistics error", error, R::StatisticsError, "Statistiques indisponibles : disque plein"},
      {"no current season", no_season, R::NoSeason, "Aucune Saison en cours"},
      {"statistics loading", loading, R::NotLoaded, "Chargement des statistiques\u2026"},
      {"no account", no_account, R::NotLoaded, "Compte indisponible"},
      {"list absent", test::ready_inputs(std::nullopt), R::ListAbsent,
       "Champions de l'Enclume non communiqu\u00e9s par le client"},
      {"list empty", test::ready_inputs(0), R::ListEmpty,
       "Aucun Champion de l'Enclume dans cette s\u00e9lection"},
      {"list present", test::ready_inputs(4), R::None, ""},
      {"no snapshot", no_snapshot, R::None, ""},
  };
  // Each case is checked independently; `c.what` names the failing row.
  for (const Case& c : cases) {
    const ChampSelectStatus status = champ_select_status(c.in);
    EXPECT_EQ(status.rule, c.rule) << c.what;
    EXPECT_EQ(status.text, c.text) << c.what;
  }
}

// Maps each status to the visible sections: count pill and hand only when favourites were dealt,
// the notice panel for an empty list or loading statistics, and no others section when the season
// is missing or statistics failed.
TEST(ChampSelectPage, SectionsFollowTheStatus) {
  struct Case {
    const char* what;
    ChampSelectInputs in;
    bool open;
    bool pill, hand, panel, others;
    std::string_view label;
    ToggleIcon icon;
  };
  auto loading = test::ready_inputs(3);
  loading.statistics_loaded = false;
  auto no_season = test::ready_inputs(3);
  no_season.current_season = false;
  auto error = test::ready_inputs(3);
  error.statistics_error = "x";
  const Case cases[] = {
      {"hand dealt", test::ready_inputs(3), false, true, true, false, true, kOtherChampions,
       ToggleIcon::ChevronRight},
      {"hand dealt, others open", test::ready_inputs(3), true, true, true, false, true,
       kOtherChampions, ToggleIcon::ChevronDown},
      {"empty list: the notice panel", test::ready_inputs(0), false, false, false, true, true,
       kOtherChampions, ToggleIcon::ChevronRight},
      {"absent list: the title alone", test::ready_inputs(std::nullopt), true, false, false, false,
       true, kAllChampions, ToggleIcon::ChevronDown},
      {"loading: panel, no others", loading, true, false, false, true, false, kOtherChampions,
       ToggleIcon::ChevronRight},
      {"no season: title alone", no_season, false, false, false, false, false, kOtherChampions,
       ToggleIcon::ChevronRight},
      {"statistics error: title alone", error, false, false, false, false, false, kOtherChampions,
       ToggleIcon::ChevronRight},
  };
  for (const Case& c : cases) {
    const ChampSelectPageSpec spec = champ_select_page(c.in, c.open);
    EXPECT_EQ(spec.count_pill, c.pill) << c.what;
    EXPECT_EQ(spec.hand, c.hand) << c.what;
    EXPECT_EQ(spec.notice_panel, c.panel) << c.what;
    EXPECT_EQ(spec.others, c.others) << c.what;
    // Label, icon and open state only mean something when the others section is shown. The
    // "loading" case passes `open` true and still expects `others_open` false, so the flag cannot
    // leak into a hidden section.
    if (spec.others) {
      EXPECT_EQ(spec.others_label, c.label) << c.what;
      EXPECT_EQ(spec.others_icon, c.icon) << c.what;
      EXPECT_EQ(spec.others_open, c.open) << c.what;
    } else {
      EXPECT_FALSE(spec.others_open) << c.what;
    }
  }
}

// The others' row: the search (150 to 260 px, 32 high) and the sort control (130 to 160, 34 high).
TEST(OthersControls, TheSearchAndTheSortShrinkOnTheirRowBeforeTheSortGoesBelow) {
  // Natural widths are 260 + 160 = 420 with a 12 px gap, so the row fits at 432 and the sort sits
  // right-aligned at 432 - 160 = 272. At 400 the 32 px shortfall is taken from each control in
  // proportion to its natural width. At 292 = 150 + 130 + 12 both are at their minimum. One pixel
  // less wraps the sort to x 0 below the search, which keeps its natural width (clamped to 200 at
  // width 200).
  const struct {
    double width;
    bool one_line;
    double search, sort;
    double sort_x, sort_y;
  } cases[] = {
      {900, true, 260, 160, 740, 0},
      {432, true, 260, 160, 272, 0},
      // 32 px short: given in proportion to their natural widths.
      {400, true, 260 - 32 * 260 / 420.0, 160 - 32 * 160 / 420.0, 400 - (160 - 32 * 160 / 420.0),
       0},
      {292, true, 150, 130, 162, 0},
      // The sort control 8 px below the search, at the row's start.
      {291, false, 260, 160, 0, 32 + 8},
      {200, false, 200, 160, 0, 32 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The heights 32 and 34 give the wrapped sort's y of 32 + 8 and the one-line search's y of (34
    // - 32) / 2 = 1.
    const RowPlacement p = others_controls_row(c.width, 32, 34);
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.one_line, c.one_line);
    EXPECT_EQ(p.items[0].x, 0);
    EXPECT_NEAR(p.items[0].width, c.search, 1e-6);
    EXPECT_NEAR(p.items[1].width, c.sort, 1e-6);
    EXPECT_NEAR(p.items[1].x, c.sort_x, 1e-6);
    EXPECT_EQ(p.items[1].y, c.sort_y);
    EXPECT_EQ(p.items[0].y, c.one_line ? 1 : 0);  // centred on the sort control's line
  }
}

}  // namespace
}  // namespace th
