// The champion-select page of the Page: a selection taken in, compared and dropped; the hand of
// crowd favourites with its staged deal, its ally marks and its exit; the other champions with
// their search and fold; the card sort.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/card_order/card_order.h"
#include "app/motion/motion_watch.h"
#include "app/page/page.h"
#include "core/search/search.h"
#include "core/util/unicode.h"

namespace th {

namespace {

using std::chrono::milliseconds;

// The hand's cards start rising this long after the deal is scheduled; the page's fade-out
// waits this long after the hand begins to leave.
constexpr milliseconds kDealLead{380};
// Used by start_champ_select_exit: the fade starts at once when the hand is empty, else 240 ms
// after the exit begins, so the cards start leaving before the page fades.
constexpr milliseconds kExitFadeDelay{240};

// Gives a grid's cards, or a static empty list when it holds none, so callers can loop over or
// count them without a null check; the static outlives every caller, so the reference stays valid.
const std::vector<CardModel>& cards_of(const CardGrid& grid) {
  static const std::vector<CardModel> kNone;
  return grid.cards() ? *grid.cards() : kNone;
}

}  // namespace

// Picks the error of the same source home_rows reads: the page's own statistics when the home
// season is its own, else the home statistics.
const std::optional<std::string>& Page::shown_statistics_error() const {
  return home_season.own ? statistics_error : home_statistics_error;
}

// In a champion select or a known game session, the account counts as known only when the sync
// snapshot names an active account; outside a session, whatever account is shown is enough.
bool Page::notice_account_known() const {
  const bool in_session = champ_select_session.has_value() ||
                          (game_session && game_session->kind == ClientSession::Kind::Known);
  if (in_session) return sync_snapshot.active_account.has_value();
  return shown_account().has_value();
}

// Decides what a session message does before anything is applied: it may be dropped, turned into
// the exit animation, or handed to apply_champ_select_session as a start, switch, refresh or
// immediate end.
void Page::take_champ_select_message(std::optional<ChampSelectSession> update) {
  if (hand_exit) {
    if (!update) return;  // the end is already playing
    // A new session cancels a playing exit. The old session is ended first, so the update below
    // arrives with nothing held and is taken as a Start.
    hand_exit.reset();
    apply_champ_select_session(std::nullopt);
  }
  if (champ_select_session) {
    if (update) {
      // Same Riot ID and an equal snapshot: nothing to rebuild, so no redraw and no new marks.
      if (update->riot_id == champ_select_session->riot_id &&
          champ_select_state_eq(update->snapshot, champ_select_session->snapshot))
        return;
    } else if (shown_kind == kChampSelectKind && !motion_suppressed()) {
      start_champ_select_exit();
      return;
    }
  } else if (!update) {
    // No session held and none offered: nothing changes.
    return;
  }
  apply_champ_select_session(std::move(update));
}

void Page::apply_champ_select_session(std::optional<ChampSelectSession> update) {
  // Example: nothing held plus an update gives Start; held "A" with an update for "B" gives
  // Switch; held "A" with "A" gives Refresh; held with no update gives End; nothing held and no
  // update gives None.
  enum class Change { Start, End, Switch, Refresh, None };
  const bool held = champ_select_session.has_value();
  const Change change = !held     ? (update ? Change::Start : Change::None)
                        : !update ? Change::End
                        : update->riot_id != champ_select_session->riot_id ? Change::Switch
                                                                           : Change::Refresh;
  // Checked before the session is overwritten, since it compares the leaving session's Riot ID,
  // case-insensitively, with the game's. When they match, the ring data is rebuilt instead of the
  // account choice being cleared.
  bool same_summoner_in_game = false;
  if (change == Change::End && game_session && game_session->kind == ClientSession::Kind::Known) {
    same_summoner_in_game = unicode::to_lower(champ_select_session->riot_id) ==
                            unicode::to_lower(game_session->riot_id);
  }
  champ_select_session = std::move(update);
  // Taken once, so every mark made in this call shares one instant.
  const MonoTime now = clock_.monotonic();

  // A new selection drops any held home cards and the lift, then shows its page without a fade.
  // deal_pending lets start_champ_select_deal, at the end of this method or on a later call,
  // schedule the deal once its conditions hold.
  if (change == Change::Start) {
    held_home_cards.reset();
    home_cards_held = false;
    clear_ring_highlight();
    target_kind = kChampSelectKind;
    card_lift.clear();
    // At once, as at the end of a fade.
    page_transition.start.reset();
    apply_page_kind();
    start_ring_highlight();
    redraw();
    deal_pending = true;
  }
  // Leaving champion select clears the deal, the marks, the deferred hover and the home filter and
  // search, then asks for the in-game page when a game is running, else home.
  if (change == Change::End) {
    champ_select_deal.reset();
    deal_pending = false;
    ally_pick_marks.clear();
    pending_hand_hover.reset();
    home_state_filter = 0;
    card_query = fold_search_text("");
    card_search.text.clear();
    // The hand's lifted card goes with its bounds, announced so that the ring and the banner
    // let go of it.
    hand_grid->card_grid_images_changed();
    ring_highlight_pending = pending_ring_event.present() || highlight_started.has_value();
    request_page_kind(game_session ? kInGameKind : kHomeKind);
  }
  if (change == Change::Start || change == Change::End || change == Change::Switch) {
    // Another selection folds the others and empties their search. A refresh keeps both: the
    // open list is built again from the new snapshot with the cards below.
    if (others_open) {
      others_open = false;
      renew_others_grid();
    }
    champ_select_query = fold_search_text("");
    champ_select_search.text.clear();
    // Every new or ended selection starts the page at the top.
    page_scroll->offset_y = 0;
    if (change == Change::End && same_summoner_in_game) {
      rebuild_ring_data();
    } else {
      select_account(std::nullopt);
    }
  }
  if (change == Change::Start || change == Change::End) {
    const bool now_held = change == Change::Start;
    emit_event(now_held ? PageEvent::ChampSelectHeld : PageEvent::ChampSelectReleased);
    if (on_champ_select_held) on_champ_select_held(now_held);
  }
  CardList previous;
  // The old hand is kept only on a refresh, so the new hand can be compared with it for ally
  // picks.
  if (change == Change::Refresh) previous = hand_grid->cards();
  rebuild_champ_select_cards();
  // Marks are made only while champion select is both the target and the shown page and motion is
  // allowed. On any other page, or under reduced motion, the new hand simply replaces the old.
  if (change == Change::Refresh && target_kind == kChampSelectKind &&
      shown_kind == kChampSelectKind && !motion_suppressed()) {
    static const std::vector<CardModel> kNone;
    const std::vector<CardModel>& before = previous ? *previous : kNone;
    const StageTimes stage = champ_select_deal ? champ_select_deal->stage() : StageTimes{};
    std::vector<AllyPickMark> marks = mark_ally_picks(cards_of(*hand_grid), before, stage, now);
    // Each new mark replaces any older mark for the same champion, so a champion carries at most
    // one mark and the newest sits at the back.
    for (AllyPickMark& mark : marks) {
      std::erase_if(ally_pick_marks,
                    [&](const AllyPickMark& m) { return m.champion_id == mark.champion_id; });
      ally_pick_marks.push_back(std::move(mark));
    }
    if (!marks.empty()) redraw();
  }
  if (change == Change::Start || change == Change::End || change == Change::Switch) {
    // Another selection: the grids measure and load their cards afresh.
    home_grid->card_grid_images_changed();
    hand_grid->card_grid_images_changed();
    others_grid->card_grid_images_changed();
  }
  // Runs on every change, None included; it does nothing unless a deal is pending and its
  // conditions hold.
  start_champ_select_deal();
  redraw();
}

// Rebuilds the hand from the session's crowd favourites, the banner from the same hand, then the
// others list. When no session is held, the hand is emptied.
void Page::rebuild_champ_select_cards() {
  static const std::vector<ChampionStats> kNoRows;
  const std::vector<ChampionStats>* rows = home_rows();
  std::vector<CardModel> hand;
  if (champ_select_session) {
    const ChampSelectSnapshot& snapshot = champ_select_session->snapshot;
    static const std::vector<ChampionId> kNoIds;
    const std::vector<ChampionId>& favorites =
        snapshot.crowd_favorites ? *snapshot.crowd_favorites : kNoIds;
    hand = collect_crowd_favorite_cards(rows ? *rows : kNoRows, favorites, snapshot);

    // The banner's splash: the first card without a badge, else the first card.
    const CardModel* named = nullptr;
    uint64_t available = 0;
    for (const CardModel& card : hand) {
      if (card.has_badges()) continue;
      if (!named) named = &card;
      ++available;
    }
    if (!named && !hand.empty()) named = &hand.front();
    std::shared_ptr<const BannerSource> art;
    if (named) {
      // A champion without splash art leaves the banner with no art.
      const auto it = splash_map.find(static_cast<uint32_t>(named->champion_id));
      if (it != splash_map.end()) art = it->second;
    }
    const std::optional<std::string_view> season =
        current_season_label ? std::optional<std::string_view>(*current_season_label)
                             : std::nullopt;
    champ_select_banner =
        champ_select_banner_model(season, shown_statistics(), snapshot.crowd_favorites.has_value(),
                                  available, std::move(art));
  }
  update_ring_state();
  hand_card_count = std::to_string(hand.size());
  // The hand keeps its collected order: 3 cards give the order {0, 1, 2}.
  std::vector<size_t> order(hand.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A deal scheduled while the hand was empty gets its start when the first cards arrive. Example:
  // anchor at 1000 ms and now at 1200 ms give a start of max(1580, 1000) = 1580 ms; the max keeps
  // the start from ever falling before the anchor.
  if (!hand.empty() && champ_select_deal && !champ_select_deal->start)
    champ_select_deal->start = std::max(clock_.monotonic() + kDealLead, champ_select_deal->anchor);
  // Cards go in before the order, so the order's positions index the new list.
  hand_grid->set_card_grid_cards(std::make_shared<const std::vector<CardModel>>(std::move(hand)));
  hand_grid->set_card_grid_order(std::move(order));
  build_other_champions();
}

// Only an open others list is built; a folded one holds no cards until toggled open.
void Page::build_other_champions() {
  if (!others_open) return;
  static const std::vector<ChampionStats> kNoRows;
  const std::vector<ChampionStats>* rows = home_rows();
  std::vector<CardModel> cards;
  if (champ_select_session && rows) {
    const ChampSelectSnapshot& snapshot = champ_select_session->snapshot;
    cards =
        collect_other_champion_cards(home_card_order, *rows, snapshot.crowd_favorites, snapshot);
  }
  others_grid->set_card_grid_cards(
      std::make_shared<const std::vector<CardModel>>(std::move(cards)));
  refilter_champ_select_others();
}

void Page::refilter_champ_select_others() {
  if (!others_open) return;
  std::vector<size_t> order;
  const std::vector<ChampionStats>* rows = home_rows();
  if (champ_select_session && rows) {
    const std::optional<std::vector<ChampionId>>& favorites =
        champ_select_session->snapshot.crowd_favorites;
    // Position advances for every in-range row that is not a favourite, matching or not, so it
    // gives that row's place among the others. Example: three such rows where only the second
    // matches the query give the order {1}.
    size_t position = 0;
    for (size_t index : home_card_order) {
      if (index >= rows->size()) continue;
      const ChampionStats& row = (*rows)[index];
      if (!id_not_in_list(favorites, row)) continue;
      if (search_matches(champ_select_query, row.key, row.name)) order.push_back(position);
      ++position;
    }
  }
  others_grid->set_card_grid_order(std::move(order));
}

// Swaps in an empty others grid, resetting its origin and dropping every lift, focus and ring link
// that pointed at the old one.
void Page::renew_others_grid() {
  *others_grid_origin = std::nullopt;
  // The old grid lives until the views have let go of it.
  const std::unique_ptr<CardGrid> old = std::move(others_grid);
  others_grid = CardGrid::new_card_grid(page_scroll, others_grid_origin, card_image_loader);
  others_grid->set_event_sink(
      [this](const CardGridEvent& e) { on_card_grid_event(kOthersGridKey, e); });
  card_lift.forget_card_tracks(kOthersGridKey);
  if (focus_lift_grid == kOthersGridKey) focus_lift_grid.reset();
  // The old grid's lift is gone: the ring no longer follows it.
  push_lift_to_ring(kOthersGridKey, std::nullopt);
  // Runs while `old` is still alive, so the views can move to the new grid before the old one is
  // destroyed at return.
  if (on_others_grid_renewed) on_others_grid_renewed();
}

void Page::toggle_other_champions() {
  const bool was_open = others_open;
  others_open = !others_open;
  // Folding discards the others' cards by replacing the grid; opening builds them from the current
  // session.
  if (was_open) {
    renew_others_grid();
  } else {
    build_other_champions();
  }
  redraw();
}

// Freezes each hand card's current motion (deal stage, lift, hover and ally mark) into the exit,
// so it leaves from where it stands, then clears the live motion state.
void Page::start_champ_select_exit() {
  const MonoTime now = clock_.monotonic();
  const std::vector<LiftSample> lifts = card_lift.sample_lift_values(kHandGridKey, now);
  const float hover = card_lift.hover_value(kHandGridKey, now);
  const StageTimes stage = champ_select_deal ? champ_select_deal->stage() : StageTimes{};
  const std::vector<CardModel>& cards = cards_of(*hand_grid);
  hand_exit = HandExit{std::make_shared<const std::vector<CardMotion>>(
                           card_motions(cards, stage, lifts, hover, ally_pick_marks, now)),
                       now};
  // Read before page_transition is rewritten, so the fade continues from its present value.
  const float fade = page_fade_value(page_transition, now);
  champ_select_deal.reset();
  deal_pending = false;
  ally_pick_marks.clear();
  pending_hand_hover.reset();
  card_lift.clear();
  focus_lift_grid.reset();
  page_transition.start = cards.empty() ? now : now + kExitFadeDelay;
  page_transition.start_value = fade;
  page_transition.phase = 0;
  // Only one transition frame request is outstanding at a time.
  if (!transition_tick_requested) {
    transition_tick_requested = true;
    ask_frame();
  }
  redraw();
}

// Schedules the deal only for a pending deal whose session is held and whose page is both target
// and shown.
void Page::start_champ_select_deal() {
  if (!deal_pending || !champ_select_session || target_kind != kChampSelectKind ||
      shown_kind != kChampSelectKind)
    return;
  // Reduced motion uses up the pending deal without one, so the hand appears at once.
  if (reduced_motion()) {
    deal_pending = false;
    return;
  }
  // Suppressed animations or a motion hold keep the deal pending for a later call.
  if (window_animations_suppressed || page_motion_hold) return;
  deal_pending = false;
  const MonoTime now = clock_.monotonic();
  const bool has_cards = !cards_of(*hand_grid).empty();
  // The anchor is the scheduling instant. An empty hand gets no start; rebuild_champ_select_cards
  // supplies one when cards arrive.
  champ_select_deal =
      DealSchedule{has_cards ? std::optional<MonoTime>(now + kDealLead) : std::nullopt, now};
  redraw();
}

// A hover received while its card is still entering waits here. Once it can apply, it takes effect
// only if the grid's lifted card still agrees with it (the same card, or none lifted for a hover
// that ended); a stale one is dropped.
void Page::apply_pending_hand_hover(MonoTime now) {
  if (!pending_hand_hover) return;
  const CardLiftChanged change = *pending_hand_hover;
  if (change.card && hand_card_entering(kHandGridKey, static_cast<uint32_t>(*change.card), now))
    return;
  pending_hand_hover.reset();
  const std::optional<int32_t> lifted = hand_grid->lifted();
  const bool agrees = change.card ? lifted == change.card : !lifted.has_value();
  if (agrees) apply_card_lift_change(kHandGridKey, change);
}

void Page::champ_select_motion_tick() {
  stage_tick_requested = false;
  const MonoTime now = clock_.monotonic();
  // The deal is cleared once its cards finish entering; a deal still waiting for cards (no start)
  // is kept.
  if (champ_select_deal && champ_select_deal->start &&
      !stage_entrance_running(champ_select_deal->stage(), cards_of(*hand_grid).size(), now))
    champ_select_deal.reset();
  std::erase_if(ally_pick_marks,
                [&](const AllyPickMark& mark) { return ally_pick_mark_over(mark, now); });
  apply_pending_hand_hover(now);
  redraw();
}

void Page::restart_champ_select_cards() {
  champ_select_deal.reset();
  ally_pick_marks.clear();
  apply_pending_hand_hover(clock_.monotonic());
}

// Choosing the sort already in force does nothing. Otherwise held home cards are dropped, the
// order is recomputed from the rows (empty with no rows) and the hand, the others and the home
// cards are rebuilt in it.
void Page::set_champion_sort(uint8_t sort) {
  if (sort == champion_sort) return;
  home_cards_held = false;
  held_home_cards.reset();
  champion_sort = sort;
  sort_select.selected = sort;
  const std::vector<ChampionStats>* rows = home_rows();
  home_card_order = rows ? order_cards(*rows, sort) : std::vector<size_t>{};
  if (champ_select_session) rebuild_champ_select_cards();
  rebuild_home_cards();
  refilter_home_cards();
  emit_event(PageEvent::ChampionSortChanged);
  if (on_champion_sort_changed) on_champion_sort_changed(sort);
  redraw();
}

ChampSelectInputs Page::champ_select_inputs() const {
  ChampSelectInputs in;
  in.snapshot_held = champ_select_session.has_value();
  if (champ_select_session && champ_select_session->snapshot.crowd_favorites)
    in.favorites = champ_select_session->snapshot.crowd_favorites->size();
  in.current_season = current_season_label.has_value();
  in.statistics_loaded = shown_statistics() != nullptr;
  in.statistics_error = shown_statistics_error();
  in.account_known = notice_account_known();
  return in;
}

}  // namespace th
