#pragma once
// The challenge home page (page kind 0) below its banner: the column it sits in, what its body
// shows (only the banner, a notice while the statistics are missing, or the champion cards with
// their heading, search, state filter and sort), and the tabs of the state filter.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/view_kit/fit/line_fit.h"

namespace th {

inline constexpr double kHomeColumnMaxWidth = 1264;
inline constexpr const char* kHomeHeading = "Mes champions";
// The title of the card order select, drawn with the chosen order.
inline constexpr const char* kSortTitle = "Trier les cartes";

// The page column: at most 1264 px wide, centred in the content width.
struct HomeColumn {
  double width = 0;
  double x = 0;
  bool operator==(const HomeColumn&) const = default;
};
HomeColumn home_column(double content_width);

// The state filter's tabs in display order, with the filter value each stores.
struct HomeFilterTab {
  const char* label;
  uint8_t value;
};
inline constexpr std::array<HomeFilterTab, 3> kHomeFilterTabs{
    {{"Tous", 0}, {"Restants", 2}, {"Valid\u00e9s", 1}}};
// The tab drawn selected for a stored value: 1 the last, 2 the middle one, any other the first.
std::size_t home_filter_tab(uint8_t value);
// The value a click on a tab stores; none above the last tab.
std::optional<uint8_t> home_filter_value(std::size_t tab);

struct ChallengePageInputs {
  bool season = false;            // a season is in force (the card season)
  bool statistics = false;        // the shown statistics are loaded
  bool statistics_error = false;  // their error slot holds a text
  bool session = false;           // a champion select is held or a game session exists
  bool store_account = false;     // the store's sync state has an active account
  bool shown_account = false;     // an account is shown
};

enum class ChallengeBody : uint8_t {
  BannerOnly,  // no season, or a statistics error (the notices above the page tell it)
  Notice,      // "home-notice": the statistics are not there yet
  Cards,       // the heading row, the grid and its lift overlay
};

struct ChallengePageSpec {
  ChallengeBody body = ChallengeBody::BannerOnly;
  std::string notice;  // Notice only
  bool operator==(const ChallengePageSpec&) const = default;
};
ChallengePageSpec challenge_page(const ChallengePageInputs& in);

// The card search of the home page, which the champion-select others share: 260 px wide, 150 px
// at least when its row is short of room.
inline constexpr double kCardSearchWidth = 260;
inline constexpr double kCardSearchMinWidth = 150;
// The card order control: its 16 px icon and a 4 px gap before the select, 140 px wide, 110 px
// at least.
inline constexpr double kSortIconWidth = 16;
inline constexpr double kSortIconGap = 4;
inline constexpr double kSortSelectWidth = 140;
inline constexpr double kSortSelectMinWidth = 110;

// The heading row of `width` px: the title group (the heading and its count) at its start; the
// card search, the state filter tabs and the sort control at its end, 12 px apart. Too short for
// the controls at their minimum beside the title, the controls go below it, on as many lines as
// they need, 8 px apart. Items: the title group, the search, the filter, the sort control.
RowPlacement home_header_row(double width, ControlSize title, ControlSize filter,
                             double search_height, double sort_height);

}  // namespace th
