// The matches screen's state and the layout of one frame: content by the first case that
// applies, the error line, wide from 900 px, and the narrow list pane behind its toggle.

#include <gtest/gtest.h>

#include "app/page/matches/screen/matches_screen.h"

namespace th {
namespace {

// Only the match id is set; the layout cases need to know only whether entries exist, not what
// they hold.
MatchListEntry entry(std::string id) {
  MatchListEntry e;
  e.match_id = std::move(id);
  return e;
}

TEST(MatchesState, InitialValues) {
  Season season;
  season.name = "Saison 1";
  // One season is given, so the filters hold exactly one season.
  MatchesState s = new_match_list({season});
  EXPECT_TRUE(std::holds_alternative<DetailNone>(s.detail));
  EXPECT_TRUE(s.rows.visible.empty());
  EXPECT_EQ(s.filters.query, "");
  EXPECT_FALSE(s.filters.search_active);
  EXPECT_EQ(s.filters.placement, PlacementFilter::All);
  ASSERT_EQ(s.filters.seasons.size(), 1u);
  // The account, entries, selection, pending match and error all start absent.
  EXPECT_FALSE(s.listed_account || s.rows.entries || s.rows.selected_match_id ||
               s.rows.pending_match_id || s.matches_error);
  ASSERT_NE(s.list, nullptr);
  EXPECT_TRUE(s.list->rows().empty());
  EXPECT_EQ(s.recap_generation, 0u);
  EXPECT_EQ(s.match_rows_generation, 0u);
  EXPECT_FALSE(s.match_rows_in_flight || s.match_rows_pending || s.recap_in_flight ||
               s.recap_pending || s.list_overlay_open || s.list_pane_shown);
  // The rows start stale, with no load in flight or pending, so nothing is listed yet.
  EXPECT_TRUE(s.match_rows_stale);
  // Each failure text is a fixed prefix followed by the reason exactly as passed.
  EXPECT_EQ(recap_failed_text("disque plein"), "Récapitulatif indisponible : disque plein");
  EXPECT_EQ(match_rows_failed_text("x"), "Parties indisponibles : x");
}

TEST(MatchesLayout, ContentByTheFirstCaseThatApplies) {
  using C = MatchesContent;
  // The rows are in priority order. No account wins even over loaded entries and an error. An
  // error with no rows ever loaded becomes the content itself, with no separate error line. Once
  // rows were loaded, an error only adds a line above the panes.
  struct Case {
    const char* name;
    bool account;
    std::optional<std::vector<MatchListEntry>> entries;
    bool error;
    C content;
    bool error_line;
  } cases[] = {
      {"no account", false, std::vector{entry("a")}, true, C::NoAccount, true},
      {"never loaded, failed", true, std::nullopt, true, C::LoadError, false},
      {"never loaded", true, std::nullopt, false, C::LoadingRows, false},
      {"loaded empty", true, std::vector<MatchListEntry>{}, false, C::NoMatch, false},
      {"loaded, then a reload failed", true, std::vector{entry("a")}, true, C::Panes, true},
      {"loaded", true, std::vector{entry("a")}, false, C::Panes, false},
  };
  // Each case starts from a fresh state, so nothing carries over between rows.
  for (const Case& c : cases) {
    MatchesState s = new_match_list({});
    if (c.account) s.listed_account = "puuid";
    s.rows.entries = c.entries;
    if (c.error) s.matches_error = match_rows_failed_text("réseau");
    // 1200 px is wide, so here the list pane depends on the content alone.
    MatchesLayout layout = layout_matches_screen(s, 1200);
    EXPECT_EQ(layout.content, c.content) << c.name;
    EXPECT_EQ(layout.error_line, c.error_line) << c.name;
    EXPECT_EQ(layout.list_pane, c.content == C::Panes) << c.name;
  }
}

TEST(MatchesLayout, NarrowListPaneBehindItsToggle) {
  MatchesState s = new_match_list({});
  s.listed_account = "puuid";
  s.rows.entries = std::vector{entry("a")};

  // 900 px is the first wide width; this layout call also records in the state that the list pane
  // is shown.
  MatchesLayout wide = layout_matches_screen(s, 900);
  EXPECT_TRUE(wide.wide);
  EXPECT_TRUE(wide.list_pane);
  EXPECT_TRUE(s.list_pane_shown);

  // One pixel narrower: one column, the list left out, its images released once.
  MatchesLayout narrow = layout_matches_screen(s, 899);
  EXPECT_FALSE(narrow.wide);
  EXPECT_FALSE(narrow.list_pane);
  // The release is signalled only on the frame where the pane goes from shown to hidden; the next
  // call at the same width finds it already hidden and returns false.
  EXPECT_TRUE(narrow.release_list_images);
  EXPECT_FALSE(layout_matches_screen(s, 899).release_list_images);
  EXPECT_EQ(list_toggle_icon(s), "chevron-down");

  // Opening the toggle shows the pane at 899 px without a release; closing it again hides the pane
  // and releases once more.
  toggle_match_list_pane(s);
  EXPECT_EQ(list_toggle_icon(s), "chevron-up");
  MatchesLayout open = layout_matches_screen(s, 899);
  EXPECT_TRUE(open.list_pane);
  EXPECT_FALSE(open.release_list_images);
  toggle_match_list_pane(s);
  EXPECT_TRUE(layout_matches_screen(s, 899).release_list_images);

  // The flag has no effect from 900 px on.
  toggle_match_list_pane(s);
  EXPECT_TRUE(layout_matches_screen(s, 1400).list_pane);
  // Both values of the flag are checked at 1400 px, and the pane shows each time.
  toggle_match_list_pane(s);
  EXPECT_TRUE(layout_matches_screen(s, 1400).list_pane);
}

}  // namespace
}  // namespace th
