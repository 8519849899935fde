// Page kinds: the tab bar, the two-phase fade between kinds and what a change of kind does.

#include <algorithm>
#include <chrono>

#include "app/motion/motion_watch.h"
#include "app/page/page.h"

namespace th {

// Share of the current phase elapsed at `now`, from 0 to 1. Phase 1 uses the fade-in duration and
// any other phase the fade-out one. A clock reading before the start counts as no time, and time
// past the duration is held at 1. With a duration of d seconds, d/2 after the start gives 0.5;
// with no start the result is 0.
float page_fade_progress(const PageTransition& transition, MonoTime now) {
  if (!transition.start) return 0;
  const double elapsed = now > *transition.start
                             ? std::chrono::duration<double>(now - *transition.start).count()
                             : 0.0;
  const double duration = transition.phase == 1 ? kFadeInSeconds : kFadeOutSeconds;
  return static_cast<float>(std::min(elapsed / duration, 1.0));
}

// Fade value from 0 to 1. Phase 0 rises from start_value to 1 by m squared. Phase 1 falls from
// start_value to 0 by the cube of what remains. From 0.4 at m = 0.5, phase 0 gives 0.4 + 0.25 ×
// 0.6 = 0.55; from 1 at m = 0.5, phase 1 gives 0.125.
float page_fade_value(const PageTransition& transition, MonoTime now) {
  if (!transition.start) return 0;
  const float m = page_fade_progress(transition, now);
  const float v0 = transition.start_value;
  if (transition.phase == 1) {
    const float rest = 1 - m;
    return v0 * rest * rest * rest;
  }
  return v0 + m * m * (1 - v0);
}

// A kind of -1 marks a tab with no page to open. The champion-select tab has a kind only while
// that session is held, and the in-game tab only with a game session and no champion-select
// session, the same rules request_page_kind enforces.
std::vector<TabEntry> tab_entries(const TabState& state) {
  return {
      {"tab-challenge", "D\u00e9fi", kHomeKind},
      {"tab-matches", "Parties", kMatchesKind},
      {"tab-champ-select", "S\u00e9lection",
       static_cast<int8_t>(state.champ_select_held ? kChampSelectKind : -1)},
      {"tab-in-game", "En partie",
       static_cast<int8_t>(!state.champ_select_held && state.game_session_present ? kInGameKind
                                                                                  : -1)},
  };
}

// The statistics page lights the tab of the home kind, and a tab of kind -1 is never selected.
bool tab_selected(int8_t tab_kind, uint8_t target_kind) {
  const uint8_t selected = target_kind == kStatisticsKind ? uint8_t{kHomeKind} : target_kind;
  return tab_kind >= 0 && static_cast<uint8_t>(tab_kind) == selected;
}

std::vector<TabEntry> Page::tabs() const {
  return tab_entries({champ_select_session.has_value(), game_session.has_value()});
}

bool Page::motion_suppressed() const {
  return reduced_motion() || window_animations_suppressed || page_motion_hold;
}

// Requests for pages the sessions don't allow, or for the kind already targeted, are dropped. With
// motion suppressed the kind is applied at once. Otherwise a fade starts from the value the
// current fade has reached, so a change made during a fade continues without a jump.
void Page::request_page_kind(uint8_t kind) {
  if (kind == kInGameKind && (champ_select_session || !game_session)) return;
  if (kind == kChampSelectKind && !champ_select_session) return;
  if (kind == target_kind) return;
  target_kind = kind;
  card_lift.clear();
  if (motion_suppressed()) {
    if (hand_exit) {
      hand_exit.reset();
      apply_champ_select_session(std::nullopt);
    }
    page_transition.start.reset();
    apply_page_kind();
    start_ring_highlight();
    redraw();
    return;
  }
  const MonoTime now = clock_.monotonic();
  const float v = page_fade_value(page_transition, now);
  page_transition.start = now;
  page_transition.start_value = v;
  // Going back to the kind still shown needs no swap, so it only fades in; any other kind fades
  // out first. For example, while fading from home toward matches at 0.55, a request for home
  // fades in from 0.55.
  page_transition.phase = kind == shown_kind ? 1 : 0;
  // The flag keeps a single frame request outstanding; tick_page_transition clears it when it
  // runs, so its own requests can ask for the next frame.
  if (!transition_tick_requested) {
    transition_tick_requested = true;
    ask_frame();
  }
  redraw();
}

void Page::tick_page_transition() {
  transition_tick_requested = false;
  if (!page_transition.start) return;
  const MonoTime now = clock_.monotonic();
  const float m = page_fade_progress(page_transition, now);
  if (m < 1) {
    transition_tick_requested = true;
    ask_frame();
    redraw();
    return;
  }
  if (page_transition.phase == 1) {
    finish_page_transition();
    return;
  }
  // At the end of the fade-out the page swaps kind, then the fade-in starts from 1.
  if (hand_exit) {
    hand_exit.reset();
    apply_champ_select_session(std::nullopt);
  }
  apply_page_kind();
  page_transition.start = now;
  page_transition.start_value = 1.0f;
  page_transition.phase = 1;
  if (!transition_tick_requested) {
    transition_tick_requested = true;
    ask_frame();
  }
  redraw();
}

// Ends any fade at once; apply_page_kind does nothing when the target is already shown.
void Page::finish_page_transition() {
  if (hand_exit) {
    hand_exit.reset();
    apply_champ_select_session(std::nullopt);
  }
  page_transition.start.reset();
  apply_page_kind();
  start_ring_highlight();
  redraw();
}

// Releases the images of every page other than `kind`; the banner images are released only when
// statistics are shown.
void Page::release_images_for(uint8_t kind) {
  if (kind != kHomeKind) home_grid->card_grid_images_changed();
  if (kind != kChampSelectKind) {
    hand_grid->card_grid_images_changed();
    others_grid->card_grid_images_changed();
  }
  if (kind != kMatchesKind) refresh_match_images();
  if (kind != kStatisticsKind) release_champion_table_images();
  if (kind == kStatisticsKind && banner_art) release_banner_images(*banner_art);
}

void Page::release_champion_table_images() {
  if (on_release_champion_table_images) on_release_champion_table_images();
}

void Page::apply_page_kind() {
  const uint8_t old_kind = shown_kind;
  const uint8_t new_kind = target_kind;
  if (old_kind == new_kind) return;
  shown_kind = new_kind;
  // Kind k sets bit k of the mask, so kind 3 adds 8; only kinds below 8 fit in it.
  reached_kinds = static_cast<uint8_t>(reached_kinds | (1u << new_kind));
  install_held_home_cards();
  if (old_kind == kMatchesKind) leave_matches_screen();
  // Leaving champion select drops its deal and the hand motion waiting on it.
  if (old_kind == kChampSelectKind) {
    champ_select_deal.reset();
    deal_pending = false;
    ally_pick_marks.clear();
    pending_hand_hover.reset();
  }
  if (new_kind == kMatchesKind) reset_matches_screen();
  refilter_champion_table();
  if (home_cards_stale) rebuild_home_cards();
  refilter_home_cards();
  if (new_kind == kInGameKind) {
    refresh_in_game_page();
  } else if (old_kind == kInGameKind && !game_session) {
    reset_in_game_panel();
  }
  update_ring_state();
  release_images_for(new_kind);
}

// Ends any fade and lift at once and releases the images of every grid, the banner, the champion
// table and the matches, whichever page is shown.
void Page::hold_page_motion() {
  page_motion_hold = true;
  restart_champ_select_cards();
  card_lift.clear();
  finish_page_transition();
  home_grid->card_grid_images_changed();
  hand_grid->card_grid_images_changed();
  others_grid->card_grid_images_changed();
  if (banner_art) release_banner_images(*banner_art);
  release_champion_table_images();
  refresh_match_images();
}

// Motion resumes with the ring highlight and a fresh champion-select deal.
void Page::release_page_motion() {
  page_motion_hold = false;
  start_ring_highlight();
  start_champ_select_deal();
}

// Asks for a frame while card lifts run. It also asks for one stage tick at a time while ally
// marks, a held hand hover or a deal entrance remain.
void Page::render_page_bookkeeping() {
  tick_ring_highlight();
  const MonoTime now = clock_.monotonic();
  card_lift.prune_settled_lift_tracks(now);
  card_lift.prune_settled_hover_tracks(now);
  if (card_lift.card_lift_running(now)) ask_frame();
  // A deal with a start is dropped only by a tick: its entrance may have ended since this
  // frame's tick ran, and the schedule must not stay behind then.
  const bool entrance =
      champ_select_deal &&
      (champ_select_deal->start ||
       stage_entrance_running(champ_select_deal->stage(),
                              hand_grid->cards() ? hand_grid->cards()->size() : 0, now));
  if ((!ally_pick_marks.empty() || pending_hand_hover || entrance) && !stage_tick_requested) {
    // The frame asked for runs champ_select_motion_tick.
    stage_tick_requested = true;
    ask_frame();
  }
}

bool Page::motion_running() const {
  // A deal with a start stays until a frame's tick drops it, and asks for that frame.
  const bool dealing = champ_select_deal && champ_select_deal->start;
  return page_transition.start || card_lift.card_lift_running(clock_.monotonic()) || dealing ||
         hand_exit || !ally_pick_marks.empty() || pending_hand_hover || highlight_started;
}

// Empty unless the champion-select page is shown with a deal.
std::optional<double> Page::stage_sweep_progress() const {
  if (shown_kind != kChampSelectKind || !champ_select_deal) return std::nullopt;
  return th::stage_sweep_progress(champ_select_deal->stage(), clock_.monotonic());
}

}  // namespace th
