/*
 * Tests the in-game page's layout functions on plain data, without any QML. It covers how a recent
 * game becomes a row spec with its tone and ink, and how a stat fact becomes a muted label row. It
 * checks the side panel's recent-games section for loading, failure, loaded rows and an empty
 * loaded list. It also covers which content shows below the banner for each set of inputs, and the
 * width at which the two sections stop sitting side by side.
 */
#include "app/page/in_game/in_game.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// A recent game as the page would format it. Placement 1 gets its own suffix and any other
// placement the shared one after its number; the tone comes from in_game_row_tone.
InGameMatchRow game(std::string date, std::uint8_t placement, bool won, bool provisional) {
  InGameMatchRow row;
  row.date_text = std::move(date);
  row.placement_text = placement == 1 ? "1\u1d49\u02b3" : std::to_string(placement) + "\u1d49";
  row.queue_label = "Arena 3x6";
  row.tone = in_game_row_tone(placement, won);
  row.provisional = provisional;
  return row;
}

InGamePanel panel_with(RecentGames recent) {
  InGamePanel panel;
  panel.recent_games = std::move(recent);
  panel.champion_facts = {
      {kStatGames, "12"}, {kStatWins, "4"}, {kStatBestPlacement, "1\u1d49\u02b3"}};
  panel.first_game_text = first_game_text("Ahri");
  return panel;
}

TEST(InGameRows, ToneAndProvisionalMark) {
  struct Case {
    std::uint8_t placement;
    bool won;
    std::uint8_t tone;
    InGameInk ink;
  } cases[] = {{1, true, kToneFirstPlace, InGameInk::Link},
               {2, true, kToneWon, InGameInk::Success},
               {4, false, kToneOther, InGameInk::Danger},
               {1, false, kToneFirstPlace, InGameInk::Link}};
  // The case {1, false} shows that a first place keeps its tone and link ink even when not won.
  // The case {4, false} gets the danger ink.
  for (const Case& c : cases) {
    const InGameMatchRow row = game("5 mars 2025 \u00b7 9:07", c.placement, c.won, false);
    EXPECT_EQ(row.tone, c.tone) << int(c.placement);
    const InGameRowSpec spec = in_game_match_row(row);
    EXPECT_EQ(spec.right_ink, c.ink) << int(c.placement);
    EXPECT_EQ(spec.left, "5 mars 2025 \u00b7 9:07");
    EXPECT_EQ(spec.left_second, "Arena 3x6");
    EXPECT_FALSE(spec.provisional);
  }
  // The right-hand text is the placement text, unchanged.
  EXPECT_EQ(in_game_match_row(game("d", 1, true, false)).right, "1\u1d49\u02b3");
  // The provisional flag passes straight through to the spec.
  EXPECT_TRUE(in_game_match_row(game("d", 3, false, true)).provisional);
  EXPECT_EQ(in_game_ink_role(InGameInk::Link), "link");
  EXPECT_EQ(in_game_ink_role(InGameInk::MutedForeground), "muted.foreground");

  // The stat id chooses the label, the value is shown as given, and a fact row has no second line.
  const InGameRowSpec fact = in_game_fact_row({kStatMastery, "12\u202f345"});
  EXPECT_EQ(fact.left, "Points de ma\u00eetrise");
  EXPECT_EQ(fact.left_ink, InGameInk::MutedForeground);
  EXPECT_EQ(fact.right, "12\u202f345");
  EXPECT_TRUE(fact.left_second.empty());
}

TEST(InGamePanelSpec, RecentGamesByState) {
  // Only the first row is provisional.
  const std::vector<InGameMatchRow> rows{game("a", 1, true, true), game("b", 5, false, false)};
  struct Case {
    const char* what;
    RecentGames recent;
    std::string notice;
    std::size_t rows;
  } cases[] = {
      {"loading", RecentGamesLoading{}, "Chargement des Parties\u2026", 0},
      {"failed", RecentGamesFailed{"Parties indisponibles : base verrouill\u00e9e"},
       "Parties indisponibles : base verrouill\u00e9e", 0},
      {"loaded", RecentGamesLoaded{rows}, "", 2},
      {"first game", RecentGamesLoaded{}, "Premi\u00e8re Partie avec Ahri cette Saison", 0},
  };
  // The "first game" case is a loaded but empty list. It shows the panel's first_game_text as its
  // notice instead of rows, while a failure shows its own message.
  for (const Case& c : cases) {
    const InGameSidePanelSpec spec = in_game_side_panel(panel_with(c.recent));
    EXPECT_EQ(spec.record.title, "Fiche du champion") << c.what;
    // The record card keeps panel_with's three facts whatever state the recent games are in.
    ASSERT_EQ(spec.record.rows.size(), 3u) << c.what;
    EXPECT_EQ(spec.record.rows[0].left, "Parties");
    EXPECT_EQ(spec.record.rows[2].right, "1\u1d49\u02b3");
    EXPECT_EQ(spec.recent.title, "Derni\u00e8res Parties de la Saison") << c.what;
    EXPECT_EQ(spec.recent.notice, c.notice) << c.what;
    EXPECT_EQ(spec.recent.rows.size(), c.rows) << c.what;
  }
  const InGameSidePanelSpec loaded = in_game_side_panel(panel_with(RecentGamesLoaded{rows}));
  // Loaded rows are the match-row specs of the input rows, in the same order.
  EXPECT_EQ(loaded.recent.rows[0], in_game_match_row(rows[0]));
  EXPECT_EQ(loaded.recent.rows[1], in_game_match_row(rows[1]));
}

// Starting from the panel case, each case turns one flag off. The first gives nothing, the second
// flag on gives nothing, the third off gives the loading notice, and the third and fourth off give
// the account notice.
TEST(InGameContent, WhatShowsBelowTheBanner) {
  const InGamePanel known = panel_with(RecentGamesLoading{});
  // Even with ready inputs, a panel without facts gives nothing below the banner.
  InGamePanel unknown;  // a champion the statistics do not know: no facts
  struct Case {
    const char* what;
    InGamePageInputs in;
    const InGamePanel* panel;
    InGameBelowBanner kind;
    std::string notice;
  } cases[] = {
      {"panel", {true, false, true, true}, &known, InGameBelowBanner::Panel, ""},
      {"no season", {false, false, true, true}, &known, InGameBelowBanner::Nothing, ""},
      {"statistics error", {true, true, true, true}, &known, InGameBelowBanner::Nothing, ""},
      {"loading",
       {true, false, false, true},
       &known,
       InGameBelowBanner::Notice,
       "Chargement des statistiques\u2026"},
      {"no account",
       {true, false, false, false},
       &known,
       InGameBelowBanner::Notice,
       "Compte indisponible"},
      {"no facts", {true, false, true, true}, &unknown, InGameBelowBanner::Nothing, ""},
  };
  for (const Case& c : cases) {
    const InGameContent content = in_game_content(c.in, *c.panel);
    EXPECT_EQ(content.kind, c.kind) << c.what;
    EXPECT_EQ(content.notice, c.notice) << c.what;
  }
}

TEST(InGameContent, SectionsWrapBelowTwoMinimumWidths) {
  // The boundary lies between 571 and 572 px. The in-game view test's 536 px column falls below
  // it.
  EXPECT_TRUE(in_game_sections_side_by_side(572));
  EXPECT_FALSE(in_game_sections_side_by_side(571));
}

}  // namespace
}  // namespace th
