// The Page's side of the worker channel: each message applied whole, one at a time.

#include <chrono>
#include <tuple>
#include <utility>

#include "app/motion/motion_watch.h"
#include "app/page/page.h"

namespace th {

namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

bool same_game(const ClientSession& a, const ClientSession& b) {
  if (a.game_id && b.game_id) return *a.game_id == *b.game_id;
  return !a.game_id && !b.game_id;
}

// Every reported match was stored for a game that has ended, so each report counts as the end
// of the game it names.
bool reports_finished_game(const RecordedMatch&) {
  return true;
}

uint8_t outcome_of(const RecordedMatch& r) {
  return static_cast<uint8_t>(r.milestone);
}

}  // namespace

Page::PumpStatus Page::apply_next_message(Page& page, WorkerReceiver& receiver) {
  auto got = receiver.try_recv();
  if (got.status == WorkerReceiver::TryStatus::Ended) return PumpStatus::Ended;
  if (got.status == WorkerReceiver::TryStatus::Empty) return PumpStatus::Empty;
  page.apply_worker_message(std::move(*got.message));
  return PumpStatus::Applied;
}

// Back to loading with no request key; the request number keeps counting, so a rows result
// still on its way stays stale.
void Page::reset_in_game_panel() {
  const uint64_t request = in_game_panel.request;
  in_game_panel = {};
  in_game_panel.request = request;
}

void Page::end_game_session_for_account() {
  ring_highlight_pending = pending_ring_event.present() || highlight_started.has_value();
  select_account(std::nullopt);
}

void Page::on_champ_select(msg::ChampSelect& m) {
  if (hand_exit) {
    if (!m.session) return;
    hand_exit = false;
    champ_select_session.reset();
    later(LaterOp::ApplyChampSelectSession, 0);
  }
  if (champ_select_session) {
    if (m.session) {
      if (m.session->riot_id == champ_select_session->riot_id &&
          champ_select_state_eq(m.session->snapshot, champ_select_session->snapshot))
        return;
    } else if (shown_kind == kChampSelectKind && !motion_suppressed()) {
      hand_exit = true;
      later(LaterOp::StartChampSelectExit);
      redraw();
      return;
    }
  } else if (!m.session) {
    return;
  }
  const bool given = m.session.has_value();
  champ_select_session = std::move(m.session);
  later(LaterOp::ApplyChampSelectSession, given ? 1 : 0);
  redraw();
}

void Page::on_game_session(const msg::GameSession& m) {
  const ClientSession& n = m.session;
  if (n.kind != ClientSession::Kind::Nothing) {
    if (finished_game && same_game(*finished_game, n)) return redraw();
    bool changed = true;
    if (game_session) {
      changed = game_session->game_id ? (!n.game_id || *n.game_id != *game_session->game_id)
                                      : n.game_id.has_value();
    }
    game_session = n;
    if (!changed) {
      if (shown_kind == kInGameKind) {
        later(LaterOp::RefreshInGamePage);
        update_ring_state();
      }
      return redraw();
    }
    if (n.game_id && last_game_signal.present && last_game_signal.kind == 1 &&
        last_game_signal.game_id == *n.game_id)
      last_game_signal.kind = 0;
    emit_event(PageEvent::GameStarted);
    if (!champ_select_session) {
      select_account(std::nullopt);
      request_page_kind(kInGameKind);
    }
    return redraw();
  }
  finished_game.reset();
  std::optional<ClientSession> old = std::move(game_session);
  game_session.reset();
  if (old) {
    if (!champ_select_session) end_game_session_for_account();
    if (shown_kind != kInGameKind) reset_in_game_panel();
    if (!champ_select_session &&
        (!old->game_id || !last_game_signal.present || last_game_signal.kind == 0 ||
         last_game_signal.game_id != *old->game_id)) {
      last_game_signal = {static_cast<uint8_t>(old->game_id ? 1 : 0), old->game_id.value_or(0),
                          true};
      if (chosen_account_key) select_account(std::nullopt);
      request_page_kind(kHomeKind);
    }
  }
  if (target_kind == kInGameKind) request_page_kind(kHomeKind);
  redraw();
}

void Page::open_recap_at_end(const RecordedMatch& m) {
  if (chosen_account_key) select_account(std::nullopt);
  matches_screen.wanted_match = m.match_id;
  matches_screen.match_rows_stale = true;
  matches_screen.placement_filter_query.clear();
  matches_screen.placement_filter = 0;
  const int32_t code = int32_t{queue_kind_code(m.queue)};
  const bool season_hides = selected_season && (!m.season || *m.season != *selected_season);
  const bool format_hides =
      format_filter.code != -1 &&
      (format_filter.code != code ||
       (code == 3 && format_filter.queue_id != static_cast<int32_t>(m.queue.queue_id)));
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
  if (was_matches) later(LaterOp::ResetMatchesScreen);
  emit_event(PageEvent::RecapOpened);
}

void Page::on_watch_state(msg::WatchState& m) {
  if (m.status == sync_snapshot && !m.changed && m.recorded.empty() &&
      m.signal.kind == GameSignal::None && !syncing && !sync_progress && !update_failed)
    return;
  sync_snapshot = m.status;
  syncing = false;
  sync_progress.reset();

  const std::optional<AccountRow> shown = shown_account();
  for (const RecordedMatch& r : m.recorded) {
    if (!shown || r.puuid != shown->puuid || !r.season || !current_season_label ||
        *current_season_label != *r.season)
      continue;
    // The pointer over the home cards holds them back until it leaves.
    if (lift_grid == kHomeGridKey) home_cards_held = true;
    if (!reduced_motion()) {
      if (highlight_started) clear_ring_highlight();
      if (!pending_ring_event.present()) celebration_banner = home_banner;
      ring_highlight_pending = true;
      const auto key = [](uint8_t outcome, int64_t start, int32_t champion) {
        return std::make_tuple(outcome, start, static_cast<uint32_t>(champion));
      };
      const int32_t champion = static_cast<int32_t>(r.champion_id);
      const bool takes = !pending_ring_event.present() ||
                         key(outcome_of(r), r.started_at_ms, champion) >
                             key(pending_ring_event.outcome, pending_ring_event.started_at_ms,
                                 pending_ring_event.champion_id);
      if (takes) pending_ring_event = {r.started_at_ms, champion, outcome_of(r)};
      if (pending_ring_event.started_at_ms == r.started_at_ms &&
          pending_ring_event.champion_id == champion &&
          pending_ring_event.outcome == outcome_of(r)) {
        celebrated_card.reset();
        celebrated_card_found = false;
        const CardList& cards = home_grid->cards();
        for (size_t i = 0; cards && i < cards->size(); ++i) {
          if ((*cards)[i].champion_id != champion) continue;
          celebrated_card = (*cards)[i];
          const std::vector<size_t>& order = home_grid->order();
          celebrated_card_found = std::find(order.begin(), order.end(), i) != order.end();
          break;
        }
        celebrated_card_champion = champion;
      }
    }
    ++statistics_generation;
  }

  bool session_ended = false;
  if (game_session && !m.recorded.empty()) {
    const RecordedMatch* report = nullptr;
    for (const RecordedMatch& r : m.recorded) {
      if (!reports_finished_game(r)) continue;
      if (game_session->game_id && r.game_id && *r.game_id != *game_session->game_id) continue;
      report = &r;
      break;
    }
    if (report) {
      finished_game = game_session;
      game_session.reset();
      if (!champ_select_session) end_game_session_for_account();
      if (shown_kind != kInGameKind) reset_in_game_panel();
      session_ended = true;
    }
  }

  if (m.changed) data_refresh();

  if (!champ_select_session) {
    const std::optional<AccountRow> account = shown_account();
    const RecordedMatch* best = nullptr;
    if (account) {
      for (const RecordedMatch& r : m.recorded) {
        if (!reports_finished_game(r) || r.puuid != account->puuid) continue;
        if (!best || r.started_at_ms >= best->started_at_ms) best = &r;
      }
    }
    if (best) {
      std::optional<uint64_t> old_id;
      if (last_game_signal.present && last_game_signal.kind == 1 && best->game_id)
        old_id = last_game_signal.game_id;
      last_game_signal = {static_cast<uint8_t>(best->game_id ? 1 : 0), best->game_id.value_or(0),
                          true};
      if (open_recap_at_match_end) {
        open_recap_at_end(*best);
        return redraw();
      }
      if (!(old_id && best->game_id && *old_id == *best->game_id)) {
        if (chosen_account_key) select_account(std::nullopt);
        request_page_kind(kHomeKind);
      }
    } else if (m.signal.kind != GameSignal::None && !game_session &&
               (m.signal.kind == GameSignal::Ended || !last_game_signal.present ||
                last_game_signal.kind == 0 || last_game_signal.game_id != m.signal.game_id)) {
      last_game_signal = {static_cast<uint8_t>(m.signal.kind == GameSignal::EndedWithId ? 1 : 0),
                          m.signal.game_id, true};
      if (chosen_account_key) select_account(std::nullopt);
      request_page_kind(kHomeKind);
    }
  }

  if (target_kind == kInGameKind && session_ended && (champ_select_session || !game_session))
    request_page_kind(kHomeKind);
  if (champ_select_session) later(LaterOp::RebuildChampSelectCards);
  redraw();
}

void Page::apply_worker_message(WorkerMessage message) {
  std::visit(Overload{
                 [&](msg::ChampSelect& m) { on_champ_select(m); },
                 [&](msg::GameSession& m) { on_game_session(m); },
                 [&](msg::RecentMatches& m) {
                   if (m.request != in_game_panel.request || !in_game_panel.request_key) return;
                   in_game_panel.rows_state = m.rows.ok() ? 1 : 2;
                   redraw();
                 },
                 [&](msg::Progress& m) {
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
                   refresh_in_flight = refresh_again;
                   refresh_again = false;
                   if (refresh_in_flight) jobs_->start_account_refresh();
                   redraw();
                 },
                 [&](msg::Statistics& m) {
                   if (m.generation == statistics_generation) {
                     if (m.result.ok()) {
                       statistics = std::move(m.result).value();
                       statistics_error.reset();
                     } else {
                       statistics.reset();
                       statistics_error = m.result.error();
                     }
                     later(LaterOp::StoreHomeStatistics);
                     match_count_known = m.count_known;
                     match_count = m.count;
                     later(LaterOp::RefreshStatisticsViews);
                   }
                   statistics_in_flight = statistics_pending;
                   statistics_pending = false;
                   if (statistics_in_flight) later(LaterOp::RequestStatisticsRefresh, 1);
                   redraw();
                 },
                 [&](msg::MatchRows& m) {
                   MatchesScreen& s = matches_screen;
                   if (m.generation == s.match_rows_generation) {
                     if (m.rows.ok()) {
                       s.matches_error.reset();
                       s.match_entries = std::move(m.rows).value();
                       s.wanted_match =
                           forget_missing_match(std::move(s.wanted_match), s.match_entries);
                       later(LaterOp::RefreshMatchList);
                       start_ring_highlight();
                     } else {
                       s.matches_error = m.rows.error();
                     }
                   }
                   s.match_rows_in_flight = s.match_rows_pending;
                   s.match_rows_pending = false;
                   if (s.match_rows_in_flight) later(LaterOp::SpawnMatchRowsJob);
                   redraw();
                 },
                 [&](msg::Recap& m) {
                   if (m.generation != matches_screen.recap_generation) return;
                   later(LaterOp::ApplyRecap);
                   matches_screen.recap_in_flight = matches_screen.recap_pending;
                   matches_screen.recap_pending = false;
                   if (matches_screen.recap_in_flight) later(LaterOp::SpawnRecapJob);
                   redraw();
                 },
                 [&](msg::DeathRecap&) {
                   matches_screen.death_recap_in_flight = false;
                   if (matches_screen.pending_death_recap) {
                     matches_screen.pending_death_recap = false;
                     later(LaterOp::RequestDeathRecap);
                   }
                   later(LaterOp::ApplyDeathRecap);
                 },
                 [&](msg::DeathRecapFetched&) { later(LaterOp::ApplyDeathRecapFetched); },
                 [&](msg::GameData& m) {
                   matches_screen.shared_catalog = m.catalog;
                   later(LaterOp::ApplyGameData);
                 },
                 [&](msg::FriendAdded&) {
                   friend_form.friend_busy = false;
                   later(LaterOp::ApplyFriendAdded);
                   redraw();
                 },
                 [&](msg::ImportProgress&) { later(LaterOp::ApplyImportProgress); },
                 [&](msg::ImportDone& m) {
                   friend_form.import_account.reset();
                   friend_form.import_label.reset();
                   if (m.hint) friend_form.import_failure = std::make_pair(m.puuid, *m.hint);
                   const std::optional<AccountRow> shown = shown_account();
                   if (shown && shown->puuid == m.puuid) data_refresh();
                   if (friend_form.queued_import) {
                     friend_form.queued_import.reset();
                     later(LaterOp::StartAccountImport);
                   }
                   redraw();
                 },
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
                       statistics_in_flight = statistics_pending;
                       statistics_pending = false;
                       if (statistics_in_flight) later(LaterOp::RequestStatisticsRefresh, 1);
                       break;
                     case BackgroundJob::MatchRows:
                       matches_screen.match_rows_in_flight = matches_screen.match_rows_pending;
                       matches_screen.match_rows_pending = false;
                       if (matches_screen.match_rows_in_flight) later(LaterOp::SpawnMatchRowsJob);
                       break;
                     case BackgroundJob::Recap:
                       matches_screen.recap_in_flight = matches_screen.recap_pending;
                       matches_screen.recap_pending = false;
                       if (matches_screen.recap_in_flight) later(LaterOp::SpawnRecapJob);
                       break;
                     case BackgroundJob::DeathRecap:
                       matches_screen.death_recap_in_flight = false;
                       if (matches_screen.pending_death_recap) {
                         matches_screen.pending_death_recap = false;
                         later(LaterOp::RequestDeathRecap);
                       }
                       break;
                   }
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
  if (!reduced_motion()) return;
  clear_ring_highlight();
  deal_pending = false;
  later(LaterOp::RestartChampSelectCards);
  card_lift.settle_card_tracks(clock_.monotonic());
  finish_page_transition();
}

}  // namespace th
