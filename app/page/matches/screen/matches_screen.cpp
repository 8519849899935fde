/*
 * Turns the page's MatchesState into what one frame of the matches screen shows: the error texts,
 * a number for each detail case, the body case chosen from the account, the loaded rows and the
 * width, and the narrow list toggle. layout_matches_screen is the only function here that writes
 * the state. It records whether the list pane was built, so the next call can tell when the pane
 * has just gone away.
 */
#include "app/page/matches/screen/matches_screen.h"

#include <fmt/format.h>

namespace th {

std::string recap_failed_text(std::string_view message) {
  return fmt::format("Récapitulatif indisponible : {}", message);
}

std::string match_rows_failed_text(std::string_view message) {
  return fmt::format("Parties indisponibles : {}", message);
}

uint8_t detail_state(const MatchDetail& detail) {
  struct State {
    // A shown recap gives its fetch state's number, which the header documents as 0 to 4, and the
    // other cases take 5 to 8.
    uint8_t operator()(const DetailRecap& r) const { return static_cast<uint8_t>(r.fetch.state); }
    uint8_t operator()(const DetailNone&) const { return 5; }
    uint8_t operator()(const DetailLoading&) const { return 6; }
    uint8_t operator()(const DetailMissing&) const { return 7; }
    uint8_t operator()(const DetailFailed&) const { return 8; }
  };
  return std::visit(State{}, detail);
}

MatchesState new_match_list(std::vector<Season> seasons) {
  MatchesState state;
  state.filters = new_match_search_input(std::move(seasons));
  return state;
}

MatchesLayout layout_matches_screen(MatchesState& state, double width) {
  MatchesLayout layout;
  layout.wide = width >= kWideLayoutMinWidth;
  if (!state.listed_account) {
    layout.content = MatchesContent::NoAccount;
  } else if (!state.rows.entries) {
    layout.content = state.matches_error ? MatchesContent::LoadError : MatchesContent::LoadingRows;
  } else if (state.rows.entries->empty()) {
    layout.content = MatchesContent::NoMatch;
  } else {
    layout.content = MatchesContent::Panes;
  }
  // Set only once entries exist: without entries the error fills the whole body as LoadError
  // instead.
  layout.error_line = state.matches_error.has_value() && state.rows.entries.has_value();
  if (layout.content == MatchesContent::Panes) {
    layout.list_pane = layout.wide || state.list_overlay_open;
  }
  // True only on a shown-to-hidden change. For example, going from wide to narrow with the overlay
  // closed gives list_pane false after list_pane_shown true, so it is true once; the next frame
  // sees list_pane_shown false and it stays false.
  layout.release_list_images = !layout.list_pane && state.list_pane_shown;
  state.list_pane_shown = layout.list_pane;
  return layout;
}

void toggle_match_list_pane(MatchesState& state) {
  state.list_overlay_open = !state.list_overlay_open;
}

std::string_view list_toggle_icon(const MatchesState& state) {
  return state.list_overlay_open ? "chevron-up" : "chevron-down";
}

}  // namespace th
