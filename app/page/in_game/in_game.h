#pragma once
// The in-game tab below its banner: the champion's record card and its last games of the season,
// as plain specs the Qt view draws. The page owns the data (`InGamePanel`) and rebuilds these at
// every render.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/card/model.h"

namespace th {

inline constexpr std::string_view kInGameRecordTitle = "Fiche du champion";
inline constexpr std::string_view kInGameRecentTitle = "Derni\u00e8res Parties de la Saison";
inline constexpr std::string_view kInGameRecentLoading = "Chargement des Parties\u2026";
inline constexpr std::string_view kInGameProvisional = "Provisoire";

// The tone of a recent game's placement.
inline constexpr std::uint8_t kToneFirstPlace = 0;
inline constexpr std::uint8_t kToneWon = 1;
inline constexpr std::uint8_t kToneOther = 2;

struct InGameMatchRow {
  std::string date_text;
  std::string placement_text;
  std::string queue_label;
  std::uint8_t tone = kToneOther;
  bool provisional = false;
  friend bool operator==(const InGameMatchRow&, const InGameMatchRow&) = default;
};

// Tone 0 for a first place, 1 for another game marked as won, 2 otherwise.
std::uint8_t in_game_row_tone(std::uint8_t placement, bool won);

struct RecentGamesLoading {
  friend bool operator==(const RecentGamesLoading&, const RecentGamesLoading&) = default;
};
struct RecentGamesLoaded {
  std::vector<InGameMatchRow> rows;
  friend bool operator==(const RecentGamesLoaded&, const RecentGamesLoaded&) = default;
};
struct RecentGamesFailed {
  std::string error;
  friend bool operator==(const RecentGamesFailed&, const RecentGamesFailed&) = default;
};
using RecentGames = std::variant<RecentGamesLoading, RecentGamesLoaded, RecentGamesFailed>;

struct InGamePanel {
  RecentGames recent_games;
  std::vector<StatLine> champion_facts;  // the lines of the champion's card
  std::string first_game_text;           // empty when the champion has no statistics row
  friend bool operator==(const InGamePanel&, const InGamePanel&) = default;
};

// "Première Partie avec {} cette Saison".
std::string first_game_text(std::string_view champion_name);

// The theme colour a text of the panel is drawn in.
enum class InGameInk : std::uint8_t { Foreground, MutedForeground, Link, Success, Danger };
// The palette role of an ink.
std::string_view in_game_ink_role(InGameInk ink);

// One row: a fact (label left, value right) or a recent game (date over its queue on the left,
// placement over "Provisoire" on the right).
struct InGameRowSpec {
  std::string left;
  std::string left_second;  // empty for a fact row
  InGameInk left_ink = InGameInk::Foreground;
  std::string right;
  InGameInk right_ink = InGameInk::Foreground;
  bool provisional = false;  // "Provisoire" under the right text, in the link colour
  friend bool operator==(const InGameRowSpec&, const InGameRowSpec&) = default;
};
InGameRowSpec in_game_fact_row(const StatLine& line);
InGameRowSpec in_game_match_row(const InGameMatchRow& row);

// One section: its title and either rows or a notice (muted foreground).
struct InGameSectionSpec {
  std::string_view title;
  std::vector<InGameRowSpec> rows;
  std::string notice;  // shown instead of rows when not empty
  friend bool operator==(const InGameSectionSpec&, const InGameSectionSpec&) = default;
};
InGameSectionSpec in_game_section(std::string_view title);

struct InGameSidePanelSpec {
  InGameSectionSpec record;
  InGameSectionSpec recent;
  friend bool operator==(const InGameSidePanelSpec&, const InGameSidePanelSpec&) = default;
};
InGameSidePanelSpec in_game_side_panel(const InGamePanel& panel);

// Sizes of the sections (px): two sections side by side while they fit at their minimum width.
inline constexpr float kInGameSectionMinWidth = 280;
inline constexpr float kInGameSectionGap = 12;  // 0.75 rem
// Whether two sections share a row of `width`.
bool in_game_sections_side_by_side(float width);

// What the page state says about the statistics the in-game tab depends on.
struct InGamePageInputs {
  bool current_season = false;
  bool statistics_error = false;   // the last load of the current season's statistics failed
  bool statistics_loaded = false;  // the current season's statistics are there
  bool account_known = false;      // the account list is known
};

enum class InGameBelowBanner : std::uint8_t { Nothing, Notice, Panel };
struct InGameContent {
  InGameBelowBanner kind = InGameBelowBanner::Nothing;
  std::string notice;  // for Notice
  friend bool operator==(const InGameContent&, const InGameContent&) = default;
};
// What the tab shows below its banner.
InGameContent in_game_content(const InGamePageInputs& inputs, const InGamePanel& panel);

}  // namespace th
