/*
 * Holds the window-free decisions of the root windows: the centred bounds, notice joining, the
 * first-run test, the failure lines, and the RootViewState mode machine. The machine moves between
 * Setup, Page and Settings and acts only through the Effects callbacks, each skipped when empty.
 * Workers start at most once, either from start() in Page mode or from the first saved key in
 * Setup.
 */
#include "app/main/state/root_view_state.h"

namespace th {

// Example: a screen at x 0 with width 1921 gives x = (1921 - 1280) / 2 = 320 by integer division.
Bounds centred_bounds(const Bounds& screen) {
  Bounds b;
  b.width = WindowOptions::kWidth;
  b.height = WindowOptions::kHeight;
  b.x = screen.x + (screen.width - b.width) / 2;
  b.y = screen.y + (screen.height - b.height) / 2;
  return b;
}

std::optional<std::string> join_notices(std::optional<std::string> update_notice,
                                        std::optional<std::string> loading_notice) {
  // Example: "A" and "B" give "A\nB".
  if (update_notice && loading_notice) return *update_notice + "\n" + *loading_notice;
  if (update_notice) return update_notice;
  return loading_notice;
}

bool needs_setup(const std::string& riot_api_key,
                 const CoreResult<std::vector<AccountRow>>& accounts) {
  // Any saved key skips setup, whatever the account listing says.
  if (!riot_api_key.empty()) return false;
  // A failed listing counts the same as an empty one.
  return !accounts || accounts->empty();
}

std::vector<std::string> unavailable_lines(std::vector<std::string> failure_lines,
                                           const std::optional<std::string>& update_notice) {
  if (update_notice) failure_lines.push_back(*update_notice);
  return failure_lines;
}

// Each event alternative maps to one notice kind; std::visit needs a handler for every
// alternative, so a new event type does not compile until it is mapped here.
ChangeNotice change_notice_of(const KeyFormEvent& event) {
  struct Visitor {
    ChangeNotice operator()(const KeyFormEvent::KeySaved&) const {
      return {ChangeNotice::Kind::KeySaved};
    }
    ChangeNotice operator()(const KeyFormEvent::Back&) const { return {ChangeNotice::Kind::Back}; }
    ChangeNotice operator()(const KeyFormEvent::UpdateReady&) const {
      return {ChangeNotice::Kind::UpdateReady};
    }
    ChangeNotice operator()(const KeyFormEvent::PreferencesChanged& p) const {
      return {ChangeNotice::Kind::OpenRecapAtMatchEnd, p.preferences.open_recap_at_match_end};
    }
    ChangeNotice operator()(const KeyFormEvent::AccountDeleted& a) const {
      return {ChangeNotice::Kind::AccountDeleted, false, a.puuid};
    }
  };
  return std::visit(Visitor{}, event.value);
}

// settings_reached_ starts true in Setup because the key screen is shown at once, so the settings
// view is built with the first frame.
RootViewState::RootViewState(bool needs_setup, bool started_at_logon, Effects effects)
    : mode_(needs_setup ? ViewMode::Setup : ViewMode::Page),
      started_at_logon_(started_at_logon),
      settings_reached_(needs_setup),
      effects_(std::move(effects)) {}

// Runs only once; the redraw lets the body, which waits on first_frame_drawn_, be built.
void RootViewState::on_first_frame() {
  if (first_frame_drawn_) return;
  first_frame_drawn_ = true;
  call(effects_.redraw);
}

void RootViewState::start() {
  if (mode_ == ViewMode::Page) start_workers_once();
}

void RootViewState::start_workers_once() {
  if (workers_started_) return;
  workers_started_ = true;
  call(effects_.start_workers);
}

void RootViewState::clear_started_at_logon() {
  if (!started_at_logon_) return;
  started_at_logon_ = false;
  call(effects_.redraw);
}

// Refresh is disabled in Setup, without a saved key, and while any page activity is running.
bool RootViewState::refresh_enabled(bool key_saved, const PageActivity& page) const {
  return mode_ != ViewMode::Setup && key_saved && !page.progress_running &&
         !page.refresh_in_flight && !page.syncing;
}

// Ignored outside Page. The settings view re-reads its panes before the page motion is held and
// the window redraws.
void RootViewState::open_settings() {
  if (mode_ != ViewMode::Page) return;
  mode_ = ViewMode::Settings;
  settings_reached_ = true;
  call(effects_.settings_shown);
  call(effects_.hold_page_motion);
  call(effects_.redraw);
}

// Unconditional, so it also ends Setup; that is how the first saved key leaves the key screen.
void RootViewState::show_page() {
  mode_ = ViewMode::Page;
  call(effects_.settings_hidden);
  call(effects_.release_page_motion);
  call(effects_.redraw);
}

void RootViewState::on_change_notice(const ChangeNotice& notice) {
  switch (notice.kind) {
    case ChangeNotice::Kind::KeySaved:
      // In Setup, start() did nothing, so the workers start here and the page is marked syncing.
      // In Page or Settings the key changed under running workers, so the accounts are refreshed
      // instead.
      if (mode_ == ViewMode::Setup) {
        start_workers_once();
        call(effects_.set_page_syncing);
        call(effects_.redraw);
      } else {
        call(effects_.request_account_refresh);
      }
      show_page();
      return;
    case ChangeNotice::Kind::Back:
      show_page();
      return;
    case ChangeNotice::Kind::UpdateReady:
      call(effects_.redraw);
      return;
    case ChangeNotice::Kind::OpenRecapAtMatchEnd:
      if (effects_.set_open_recap_at_match_end) effects_.set_open_recap_at_match_end(notice.flag);
      return;
    case ChangeNotice::Kind::AccountDeleted:
      if (effects_.settle_account_selection) effects_.settle_account_selection(notice.puuid);
      return;
  }
}

// SettingsRequested and ChampionSortChanged return early; every other event leaves the switch and
// closes Settings.
void RootViewState::on_page_event(PageEvent event) {
  switch (event) {
    case PageEvent::SettingsRequested:
      open_settings();
      return;
    case PageEvent::GameStarted:
      if (effects_.show_without_activation) effects_.show_without_activation(false);
      break;
    case PageEvent::ChampSelectHeld:
      // A held champion select shows the window without activating it and with raise true; a game
      // start shows it the same way with raise false.
      if (effects_.show_without_activation) effects_.show_without_activation(true);
      break;
    case PageEvent::ChampSelectReleased:
    case PageEvent::RecapOpened:
      break;
    case PageEvent::ChampionSortChanged:
      // The page's own card order already follows the sort; the window keeps nothing of it.
      return;
  }
  // A page event that arrives while Settings is open returns the window to the page.
  if (mode_ == ViewMode::Settings) show_page();
}

}  // namespace th
