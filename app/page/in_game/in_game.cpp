/*
 * Turns the in-game panel data into plain row and section specs, and decides what the tab shows
 * below its banner. in_game_side_panel fills a record section from the champion's fact lines. It
 * fills a recent-games section whose rows or notice depend on which RecentGames alternative the
 * panel holds. in_game_content picks Nothing, Notice or Panel from the page's statistics flags and
 * the panel's facts. Tones from in_game_row_tone become inks, and inks become palette role names,
 * which the view resolves to colours.
 */
#include "app/page/in_game/in_game.h"

#include <fmt/format.h>

namespace th {

namespace {

// The status texts the pages depending on the season's statistics share.
constexpr std::string_view kAccountUnavailable = "Compte indisponible";
constexpr std::string_view kStatisticsLoading = "Chargement des statistiques\u2026";

// Tone 0 maps to Link and 1 to Success; any other value, including one outside the three
// constants, maps to Danger.
InGameInk tone_ink(std::uint8_t tone) {
  switch (tone) {
    case kToneFirstPlace:
      return InGameInk::Link;
    case kToneWon:
      return InGameInk::Success;
    default:
      return InGameInk::Danger;
  }
}

}  // namespace

std::uint8_t in_game_row_tone(std::uint8_t placement, bool won) {
  // A first place wins over the won flag: placement 1 with won false still gives kToneFirstPlace.
  if (placement == 1) return kToneFirstPlace;
  return won ? kToneWon : kToneOther;
}

std::string first_game_text(std::string_view champion_name) {
  return fmt::format("Premi\u00e8re Partie avec {} cette Saison", champion_name);
}

std::string_view in_game_ink_role(InGameInk ink) {
  switch (ink) {
    case InGameInk::Foreground:
      return "foreground";
    case InGameInk::MutedForeground:
      return "muted.foreground";
    case InGameInk::Link:
      return "link";
    case InGameInk::Success:
      return "success.background";
    case InGameInk::Danger:
      return "danger.background";
  }
  // Reached only for a value outside the enumerators, which then draws in the foreground role.
  return "foreground";
}

InGameRowSpec in_game_fact_row(const StatLine& line) {
  InGameRowSpec row;
  row.left = std::string(line.label);
  // Only the label is muted; the value keeps the default Foreground ink.
  row.left_ink = InGameInk::MutedForeground;
  row.right = line.value;
  return row;
}

InGameRowSpec in_game_match_row(const InGameMatchRow& match) {
  InGameRowSpec row;
  row.left = match.date_text;
  row.left_second = match.queue_label;
  row.right = match.placement_text;
  row.right_ink = tone_ink(match.tone);
  row.provisional = match.provisional;
  return row;
}

InGameSectionSpec in_game_section(std::string_view title) {
  InGameSectionSpec section;
  section.title = title;
  return section;
}

InGameSidePanelSpec in_game_side_panel(const InGamePanel& panel) {
  InGameSidePanelSpec spec{in_game_section(kInGameRecordTitle),
                           in_game_section(kInGameRecentTitle)};
  for (const StatLine& line : panel.champion_facts)
    spec.record.rows.push_back(in_game_fact_row(line));
  // The alternative held decides the section: Loading gives the fixed loading notice, Failed gives
  // its error text as the notice, and Loaded gives rows.
  if (std::holds_alternative<RecentGamesLoading>(panel.recent_games)) {
    spec.recent.notice = std::string(kInGameRecentLoading);
  } else if (const auto* failed = std::get_if<RecentGamesFailed>(&panel.recent_games)) {
    spec.recent.notice = failed->error;
  } else {
    const auto& loaded = std::get<RecentGamesLoaded>(panel.recent_games);
    for (const InGameMatchRow& row : loaded.rows)
      spec.recent.rows.push_back(in_game_match_row(row));
    // first_game_text is empty when the champion has no statistics row, so an empty list can leave
    // the section with neither rows nor notice.
    if (loaded.rows.empty()) spec.recent.notice = panel.first_game_text;
  }
  return spec;
}

bool in_game_sections_side_by_side(float width) {
  // With 280 and 12 the threshold is 2 * 280 + 12 = 572 px: a width of 572 puts them side by side,
  // and 571.9 stacks them.
  return width >= 2 * kInGameSectionMinWidth + kInGameSectionGap;
}

InGameContent in_game_content(const InGamePageInputs& inputs, const InGamePanel& panel) {
  // A missing season or a failed load is checked before the loading state, so an error never shows
  // the loading text.
  if (!inputs.current_season || inputs.statistics_error) return {};
  if (!inputs.statistics_loaded) {
    return {InGameBelowBanner::Notice,
            std::string(inputs.account_known ? kStatisticsLoading : kAccountUnavailable)};
  }
  // Statistics are loaded but there are no facts, because the champion is unknown or absent from
  // the statistics, so nothing shows.
  if (panel.champion_facts.empty()) return {};
  return {InGameBelowBanner::Panel, {}};
}

}  // namespace th
