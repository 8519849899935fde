#pragma once
// What the champion-select tab shows, decided from the page's state: the status text by its
// ordered rules, which parts of the crowd-favourite section and of the other champions' section
// are built, and their texts and sizes. The Qt view draws this; the page applies the clicks and
// typing the view reports through the callbacks it installs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/page/home/home_page.h"
#include "app/view_kit/fit/line_fit.h"

namespace th {

inline constexpr std::string_view kAnvilTitle = "Champions de l'Enclume";
inline constexpr std::string_view kAnvilNotSent =
    "Champions de l'Enclume non communiqu\u00e9s par le client";
inline constexpr std::string_view kAnvilEmpty =
    "Aucun Champion de l'Enclume dans cette s\u00e9lection";
inline constexpr std::string_view kOtherChampions = "Autres champions";
inline constexpr std::string_view kAllChampions = "Tous les champions";

// The page state the tab reads.
struct ChampSelectInputs {
  bool snapshot_held = false;
  // The length of the snapshot's crowd-favourite list; none when the client did not send it.
  std::optional<std::size_t> favorites;
  bool current_season = false;
  bool statistics_loaded = false;               // the current season's statistics
  std::optional<std::string> statistics_error;  // of their last load
  bool account_known = false;
};

// Which rule gave the status text, in the order they are tried.
enum class ChampSelectStatusRule : std::uint8_t {
  StatisticsError = 1,
  NoSeason = 2,
  NotLoaded = 3,
  ListAbsent = 4,
  ListEmpty = 5,
  None = 6,
};
struct ChampSelectStatus {
  ChampSelectStatusRule rule = ChampSelectStatusRule::None;
  std::string text;  // empty for None
  friend bool operator==(const ChampSelectStatus&, const ChampSelectStatus&) = default;
};
ChampSelectStatus champ_select_status(const ChampSelectInputs& inputs);

enum class ToggleIcon : std::uint8_t { ChevronRight, ChevronDown };

struct ChampSelectPageSpec {
  ChampSelectStatus status;
  // Crowd-favourite section.
  bool count_pill = false;    // beside the title, holding the count text
  bool hand = false;          // the hand box with its grid (and overlay and canvas)
  bool notice_panel = false;  // the status text in a notice panel (rules 3 and 5)
  // Other champions' section.
  bool others = false;
  std::string_view others_label;
  ToggleIcon others_icon = ToggleIcon::ChevronRight;
  bool others_open = false;
  friend bool operator==(const ChampSelectPageSpec&, const ChampSelectPageSpec&) = default;
};
ChampSelectPageSpec champ_select_page(const ChampSelectInputs& inputs, bool others_open);

// What the view reports; the page installs the handlers.
struct ChampSelectHandlers {
  std::function<void()> toggle_others;
  std::function<void(std::string)> others_search_changed;
};

// The widths of the others' search input (px): those of the home page's card search.
inline constexpr double kOthersSearchWidth = kCardSearchWidth;
inline constexpr double kOthersSearchMinWidth = kCardSearchMinWidth;

// The row above the others' cards, `width` px: the search at its start and the card order control
// at its end, 12 px apart, each shrinking to its minimum before the sort control goes 8 px below
// the search. Items: the search, the sort control.
RowPlacement others_controls_row(double width, double search_height, double sort_height);

}  // namespace th
