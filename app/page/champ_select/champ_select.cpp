/*
 * Turns ChampSelectInputs into the tab's status text by trying rules in a fixed order, then
 * derives from the winning rule and the inputs which sections the tab builds. others_controls_row
 * places the search and sort controls above the other champions' cards.
 */
#include "app/page/champ_select/champ_select.h"

#include "app/page/status_text/status_text.h"

namespace th {

ChampSelectStatus champ_select_status(const ChampSelectInputs& in) {
  using R = ChampSelectStatusRule;
  // The first matching rule wins; a statistics error is shown as its stored text.
  if (in.statistics_error) return {R::StatisticsError, *in.statistics_error};
  if (!in.current_season) return {R::NoSeason, page_status_text(kPageStatusNoSeason, {})};
  if (!in.statistics_loaded) {
    return {R::NotLoaded,
            page_status_text(in.account_known ? kPageStatusLoading : kPageStatusAccountUnavailable,
                             {})};
  }
  // Rules 4 and 5 apply only while a snapshot is held; without one the status falls through to
  // None.
  if (in.snapshot_held && !in.favorites) return {R::ListAbsent, std::string(kAnvilNotSent)};
  if (in.snapshot_held && *in.favorites == 0) return {R::ListEmpty, std::string(kAnvilEmpty)};
  return {};
}

ChampSelectPageSpec champ_select_page(const ChampSelectInputs& in, bool others_open) {
  using R = ChampSelectStatusRule;
  ChampSelectPageSpec spec;
  spec.status = champ_select_status(in);
  const R rule = spec.status.rule;
  spec.count_pill = rule == R::None;
  spec.hand = rule == R::None;
  // The texts of rules 1, 2 and 4 are carried by the notices and the banner above.
  spec.notice_panel = rule == R::NotLoaded || rule == R::ListEmpty;
  // The others' section depends on season, loaded statistics and no error, not on the rule, so it
  // also shows under rules 4 and 5.
  spec.others = in.statistics_loaded && in.current_season && !in.statistics_error;
  // Any sent list, even an empty one, names the rest "Autres champions"; no snapshot or no list
  // gives "Tous les champions".
  spec.others_label = in.snapshot_held && in.favorites ? kOtherChampions : kAllChampions;
  spec.others_open = spec.others && others_open;
  spec.others_icon = spec.others_open ? ToggleIcon::ChevronDown : ToggleIcon::ChevronRight;
  return spec;
}

RowPlacement others_controls_row(double width, double search_height, double sort_height) {
  const RowItem start[] = {{kOthersSearchMinWidth, kOthersSearchWidth, search_height}};
  // The sort item's widths include its icon and gap, so the row reserves room for both.
  const RowItem end[] = {{kSortIconWidth + kSortIconGap + kSortSelectMinWidth,
                          kSortIconWidth + kSortIconGap + kSortSelectWidth, sort_height}};
  return place_row(start, end, 12, 8, width);
}

}  // namespace th
