// The Page's side of the worker channel: each message applied whole, one at a time.

#include <chrono>
#include <tuple>
#include <utility>

#include "app/motion/motion_watch.h"
#include "app/page/page.h"

namespace th {

namespace {

// Merges the lambdas into one visitor, so std::visit calls the overload that matches each message
// type.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Two sessions are the same game when both ids are equal or when neither has an id; an id against
// no id is a different game.
bool same_game(const ClientSession& a, const ClientSession& b) {
  if (a.game_id && b.game_id) return *a.game_id == *b.game_id;
  return !a.game_id && !b.game_id;
}

// Every reported match was stored for a game that has ended, so each report counts as the end
// of the game it names.
bool reports_finished_game(const RecordedMatch&) {
  return true;
}

// The milestone's numeric value is the outcome, the first part of the ring-event ranking below.
uint8_t outcome_of(const RecordedMatch& r) {
  return static_cast<uint8_t>(r.milestone);
}

}  // namespace

// Back to loading with no request key; the request number keeps counting, so a rows result
// still on its way stays stale.
void Page::reset_in_game_panel() {
  const uint64_t request = in_game_panel.request_generation;
  in_game_panel = {};
  in_game_panel.request_generation = request;
  in_game_banner = {};
}

void Page::end_game_session_for_account() {
  // Records whether a ring highlight still has to play before the account selection is cleared.
  ring_highlight_pending = pending_ring_event.present() || highlight_started.has_value();
  select_account(std::nullopt);
}

void Page::on_champ_select(msg::ChampSelect& m) {
  take_champ_select_message(std::move(m.session));
}

void Page::on_game_session(const msg::GameSession& m) {
  const ClientSession& n = m.session;
  // Only a reported game is a game session: a client's failure is none.
  if (n.kind == ClientSession::Kind::Known) {
    // A session report for the game a recorded match already ended is ignored, so that game does
    // not start again.
    if (finished_game && same_game(*finished_game, n)) return redraw();
    bool changed = true;
    if (game_session) {
      // The game changes when the ids differ, or when only one of the two sessions has an id; two
      // sessions without ids count as the same game.
      changed = game_session->game_id ? (!n.game_id || *n.game_id != *game_session->game_id)
                                      : n.game_id.has_value();
    }
    game_session = n;
    if (!changed) {
      if (shown_kind == kInGameKind) {
        refresh_in_game_page();
        update_ring_state();
      }
      return redraw();
    }
    // A session for the game whose end was last signalled sets that signal's kind from 1 back to
    // 0, so a later end of the same game is acted on again.
    if (n.game_id && last_game_signal.present && last_game_signal.kind == 1 &&
        last_game_signal.game_id == *n.game_id)
      last_game_signal.kind = 0;
    emit_event(PageEvent::GameStarted);
    // During champion select the account and the page stay as they are.
    if (!champ_select_session) {
      select_account(std::nullopt);
      request_page_kind(kInGameKind);
    }
    return redraw();
  }
  // Any session that is not Known ends the current game session.
  finished_game.reset();
  std::optional<ClientSession> old = std::move(game_session);
  game_session.reset();
  if (old) {
    if (!champ_select_session) end_game_session_for_account();
    if (shown_kind != kInGameKind) reset_in_game_panel();
    // An end goes home once per game id: when the last signal already recorded this id's end,
    // nothing more happens. Ends without an id always act.
    if (!champ_select_session &&
        (!old->game_id || !last_game_signal.present || last_game_signal.kind == 0 ||
         last_game_signal.game_id != *old->game_id)) {
      last_game_signal = {static_cast<uint8_t>(old->game_id ? 1 : 0), old->game_id.value_or(0),
                          true};
      if (chosen_account_key) select_account(std::nullopt);
      request_page_kind(kHomeKind);
    }
  }
  // A pending switch to the in-game page is turned back to home, since no game session remains.
  if (target_kind == kInGameKind) request_page_kind(kHomeKind);
  redraw();
}

// Opens the matches screen on the recorded match. The match becomes the pending match, the search
// and placement filters are reset, and any season or format filter that would hide it is cleared
// before the page switch.
void Page::open_recap_at_end(const RecordedMatch& m) {
  if (chosen_account_key) select_account(std::nullopt);
  matches_screen.rows.pending_match_id = m.match_id;
  matches_screen.match_rows_stale = true;
  reset_match_filters(matches_screen.filters);
  const int32_t code = int32_t{queue_kind_code(m.queue)};
  // The season hides the match when a season is selected and the match has no season or a
  // different one.
  const bool season_hides = selected_season && (!m.season || *m.season != *selected_season);
  // For code 3 the queue id must match as well; for other codes the code alone decides.
  const bool format_hides =
      format_filter.code != -1 &&
      (format_filter.code != code ||
       (code == 3 && format_filter.queue_id != static_cast<int32_t>(m.queue.queue_id)));
  // Both filters are widened together. The season becomes the match's own, or all seasons when it
  // has none; the format goes back to its default; and statistics are requested again under a new
  // generation.
  if (season_hides || format_hides) {
    selected_season = m.season;
    season_select.select_text(m.season ? *m.season : std::string(kAllSeasons));
    format_filter = {};
    format_select.selected = 0;
    ++statistics_generation;
    statistics_request();
  }
  highlight_on_matches = pending_ring_event.present();
  const bool was_matches = shown_kind == kMatchesKind;
  request_page_kind(kMatchesKind);
  // When the matches screen is already shown, the reset is called here, so the stale rows load and
  // the selection clears at once.
  if (was_matches) reset_matches_screen();
  emit_event(PageEvent::RecapOpened);
}

void Page::on_watch_state(msg::WatchState& m) {
  // Returns early only when the message carries nothing new and no syncing, progress or failure
  // flag needs clearing.
  if (m.status == sync_snapshot && !m.changed && m.recorded.empty() &&
      m.signal.kind == GameSignal::None && !syncing && !sync_progress && !update_failed)
    return;
  sync_snapshot = m.status;
  syncing = false;
  sync_progress.reset();

  const std::optional<AccountRow> shown = shown_account();
  for (const RecordedMatch& r : m.recorded) {
    // Only recorded matches of the shown account in the current season change the home ring and
    // cards.
    if (!shown || r.puuid != shown->puuid || !r.season || !current_season_label ||
        *current_season_label != *r.season)
      continue;
    // The pointer over the home cards holds them back until it leaves.
    if (lift_grid == kHomeGridKey) home_cards_held = true;
    if (!reduced_motion()) {
      if (highlight_started) clear_ring_highlight();
      if (!pending_ring_event.present()) celebration_banner = home_banner;
      ring_highlight_pending = true;
      // Ring events are ranked by outcome, then start time, then champion as unsigned. For
      // example, a pending (2, 1000, 7) is replaced by (2, 2000, 5), because the start time
      // decides when the outcomes tie.
      const auto key = [](uint8_t outcome, int64_t start, int32_t champion) {
        return std::make_tuple(outcome, start, static_cast<uint32_t>(champion));
      };
      const int32_t champion = static_cast<int32_t>(r.champion_id);
      const bool takes = !pending_ring_event.present() ||
                         key(outcome_of(r), r.started_at_ms, champion) >
                             key(pending_ring_event.outcome, pending_ring_event.started_at_ms,
                                 pending_ring_event.champion_id);
      if (takes) pending_ring_event = {r.started_at_ms, champion, outcome_of(r)};
      // The celebrated card is looked up again only when this match is the kept event; a
      // lower-ranked match leaves the previous card.
      if (pending_ring_event.started_at_ms == r.started_at_ms &&
          pending_ring_event.champion_id == champion &&
          pending_ring_event.outcome == outcome_of(r)) {
        celebrated_card.reset();
        celebrated_champion.reset();
        const CardList& cards = home_grid->cards();
        for (size_t i = 0; cards && i < cards->size(); ++i) {
          if ((*cards)[i].champion_id != champion) continue;
          celebrated_card = (*cards)[i];
          // A card in view stays in view through the celebration, whatever the new statistics
          // make of it under the filter and the search.
          const std::vector<size_t>& order = home_grid->order();
          // The champion is held in view only when its card index is in the grid's current order.
          if (std::find(order.begin(), order.end(), i) != order.end())
            celebrated_champion = r.champion_id;
          break;
        }
        // Set even when no card holds this champion.
        celebrated_card_champion = champion;
      }
    }
    ++statistics_generation;
  }

  bool session_ended = false;
  // A recorded match ends the live session when it names the same game, or when either side has no
  // game id.
  if (game_session && !m.recorded.empty()) {
    const RecordedMatch* report = nullptr;
    for (const RecordedMatch& r : m.recorded) {
      if (!reports_finished_game(r)) continue;
      if (game_session->game_id && r.game_id && *r.game_id != *game_session->game_id) continue;
      report = &r;
      break;
    }
    if (report) {
      // The ended session is kept as finished_game, so a late Known report for it is ignored in
      // on_game_session.
      finished_game = game_session;
      game_session.reset();
      if (!champ_select_session) end_game_session_for_account();
      if (shown_kind != kInGameKind) reset_in_game_panel();
      session_ended = true;
    }
  }

  // Data is refreshed after the session is settled and before the recap or home switch.
  if (m.changed) data_refresh();

  if (!champ_select_session) {
    const std::optional<AccountRow> account = shown_account();
    const RecordedMatch* best = nullptr;
    if (account) {
      for (const RecordedMatch& r : m.recorded) {
        if (!reports_finished_game(r) || r.puuid != account->puuid) continue;
        // Among the shown account's matches the latest start wins; with equal starts the later
        // match in the message wins because of >=.
        if (!best || r.started_at_ms >= best->started_at_ms) best = &r;
      }
    }
    if (best) {
      std::optional<uint64_t> old_id;
      // The previous end id is kept only when that signal has an id and this match has one too, so
      // the two can be compared below.
      if (last_game_signal.present && last_game_signal.kind == 1 && best->game_id)
        old_id = last_game_signal.game_id;
      last_game_signal = {static_cast<uint8_t>(best->game_id ? 1 : 0), best->game_id.value_or(0),
                          true};
      if (open_recap_at_match_end) {
        open_recap_at_end(*best);
        return redraw();
      }
      // A match whose game end was already signalled does not switch the page to home a second
      // time.
      if (!(old_id && best->game_id && *old_id == *best->game_id)) {
        if (chosen_account_key) select_account(std::nullopt);
        request_page_kind(kHomeKind);
      }
    } else if (m.signal.kind != GameSignal::None && !game_session &&
               (m.signal.kind == GameSignal::Ended || !last_game_signal.present ||
                last_game_signal.kind == 0 || last_game_signal.game_id != m.signal.game_id)) {
      // With no recorded match, a game-end signal goes home only when no session is live and the
      // signal is new. A plain Ended always counts; an end with an id counts only when that id
      // differs from the last one signalled.
      last_game_signal = {static_cast<uint8_t>(m.signal.kind == GameSignal::EndedWithId ? 1 : 0),
                          m.signal.game_id, true};
      if (chosen_account_key) select_account(std::nullopt);
      request_page_kind(kHomeKind);
    }
  }

  // A requested in-game page is abandoned once the session has ended and either champion select is
  // active or no game session remains.
  if (target_kind == kInGameKind && session_ended && (champ_select_session || !game_session))
    request_page_kind(kHomeKind);
  if (champ_select_session) rebuild_champ_select_cards();
  redraw();
}

void Page::apply_worker_message(WorkerMessage message) {
  std::visit(Overload{
                 [&](msg::ChampSelect& m) { on_champ_select(m); },
                 [&](msg::GameSession& m) { on_game_session(m); },
                 [&](msg::RecentMatches& m) { take_recent_games(std::move(m.rows), m.request); },
                 [&](msg::Progress& m) {
                   // Progress refreshes the data at most once a second, measured from
                   // last_data_refresh, but redraws on every message.
                   sync_progress = std::make_pair(m.done, m.total);
                   if (clock_.monotonic() - last_data_refresh >= std::chrono::seconds(1))
                     data_refresh();
                   redraw();
                 },
                 [&](msg::DataChanged&) {
                   data_refresh();
                   redraw();
                 },
                 [&](msg::WatchState& m) { on_watch_state(m); },
                 [&](msg::Accounts& m) {
                   sync_snapshot = m.status;
                   sync_progress.reset();
                   update_failed = false;
                   data_refresh();
                   // An account refresh asked for during the running one starts now; otherwise
                   // refreshing stops.
                   refresh_in_flight = refresh_again;
                   refresh_again = false;
                   if (refresh_in_flight) jobs_->start_account_refresh();
                   redraw();
                 },
                 [&](msg::Statistics& m) {
                   apply_statistics_message(m);
                   redraw();
                 },
                 [&](msg::MatchRows& m) { apply_match_rows(m); },
                 [&](msg::Recap& m) { apply_recap(m); },
                 [&](msg::DeathRecap& m) { apply_death_recap(m); },
                 [&](msg::DeathRecapFetched& m) { apply_death_recap_fetched(m); },
                 [&](msg::GameData& m) { apply_game_data(m); },
                 [&](msg::FriendAdded& m) { on_friend_added(m); },
                 [&](msg::ImportProgress& m) { on_import_progress(m); },
                 [&](msg::ImportDone& m) { on_import_done(m); },
                 [&](msg::FriendImportFailed&) {
                   friend_form.friend_busy = false;
                   friend_form.import_account.reset();
                   friend_form.queued_import.reset();
                   friend_form.import_failure.reset();
                   friend_form.import_label.reset();
                   syncing = false;
                   update_failed = true;
                   sync_progress.reset();
                   redraw();
                 },
                 [&](msg::BackgroundFailed& m) {
                   switch (m.job) {
                     case BackgroundJob::None:
                       break;
                     case BackgroundJob::Statistics:
                       statistics_job_ended();
                       break;
                     case BackgroundJob::MatchRows:
                       // A failed job releases its in-flight mark the same way a result does, so a
                       // pending request is still started.
                       matches_screen.match_rows_in_flight = matches_screen.match_rows_pending;
                       matches_screen.match_rows_pending = false;
                       if (matches_screen.match_rows_in_flight) spawn_match_rows_job();
                       break;
                     case BackgroundJob::Recap:
                       matches_screen.recap_in_flight = matches_screen.recap_pending;
                       matches_screen.recap_pending = false;
                       if (matches_screen.recap_in_flight) spawn_recap_job();
                       break;
                     case BackgroundJob::DeathRecap:
                       matches_screen.death_recap_in_flight = false;
                       // std::exchange empties the waiting request before it is sent again.
                       if (auto waiting = std::exchange(matches_screen.pending_death_recap, {}))
                         request_death_recap(std::move(*waiting));
                       break;
                   }
                   // Every background failure, whatever the job, ends syncing and sets
                   // update_failed.
                   syncing = false;
                   update_failed = true;
                   sync_progress.reset();
                   redraw();
                 },
                 [&](msg::RefreshFailed&) {
                   refresh_in_flight = false;
                   refresh_again = false;
                   syncing = false;
                   update_failed = true;
                   sync_progress.reset();
                   redraw();
                 },
             },
             message);
}

void Page::on_motion_marker() {
  // The marker acts only under reduced motion: the ring highlight, the pending deal, the card
  // tracks and the page transition are then brought to their end at once.
  if (!reduced_motion()) return;
  clear_ring_highlight();
  deal_pending = false;
  restart_champ_select_cards();
  card_lift.settle_card_tracks(clock_.monotonic());
  finish_page_transition();
}

}  // namespace th
