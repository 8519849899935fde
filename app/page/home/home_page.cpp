/*
 * Layout and choice helpers for the home page: the centred column, the mapping between filter tabs
 * and stored values, which body to show, and the heading row placed through place_row.
 */
#include "app/page/home/home_page.h"

#include <algorithm>

#include "app/page/status_text/status_text.h"

namespace th {

HomeColumn home_column(double content_width) {
  // Content 1400 gives width 1264 at x 68. Content 800 gives 800 at 0, and a negative width gives
  // 0 at 0.
  const double w = std::max(0.0, std::min(content_width, kHomeColumnMaxWidth));
  return {w, std::max(0.0, (content_width - w) / 2)};
}

std::size_t home_filter_tab(uint8_t value) {
  // Mirrors kHomeFilterTabs: value 1 sits at tab 2 and value 2 at tab 1.
  switch (value) {
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return 0;
  }
}

std::optional<uint8_t> home_filter_value(std::size_t tab) {
  if (tab >= kHomeFilterTabs.size()) return std::nullopt;
  return kHomeFilterTabs[tab].value;
}

ChallengePageSpec challenge_page(const ChallengePageInputs& in) {
  ChallengePageSpec spec;
  // No season or a statistics error leaves the default BannerOnly with an empty notice.
  if (!in.season || in.statistics_error) return spec;
  if (!in.statistics) {
    // With a session, loading follows the store's account; otherwise it follows the shown account.
    // Neither gives the account-unavailable text.
    const bool loading = in.session ? in.store_account : in.shown_account;
    spec.body = ChallengeBody::Notice;
    spec.notice = page_status_text(loading ? kPageStatusLoading : kPageStatusAccountUnavailable,
                                   std::nullopt);
    return spec;
  }
  spec.body = ChallengeBody::Cards;
  return spec;
}

RowPlacement home_header_row(double width, ControlSize title, ControlSize filter,
                             double search_height, double sort_height) {
  const RowItem start[] = {{title.width, title.width, title.height}};
  // Each item gives a minimum width, a width and a height. The sort control shrinks from 160 to
  // 130 px, and the title and filter never shrink.
  const RowItem end[] = {
      {kCardSearchMinWidth, kCardSearchWidth, search_height},
      {filter.width, filter.width, filter.height},
      {kSortIconWidth + kSortIconGap + kSortSelectMinWidth,
       kSortIconWidth + kSortIconGap + kSortSelectWidth, sort_height},
  };
  return place_row(start, end, 12, 8, width);
}

}  // namespace th
