// The detail pane of the matches screen: the recap of the selected match, loaded by one recap
// job at a time (with its generation), and the death recaps of that match, read or fetched by
// one death-recap job at a time with one waiting request.

#include <algorithm>
#include <utility>

#include "app/page/page.h"
#include "app/worker/jobs.h"

namespace th {

namespace {

using Fetch = recap::DeathRecapFetch;

// A function-local static keeps the returned reference valid after the call when the shared
// catalog is null.
const Catalog& catalog_or_empty(const SharedCatalog& catalog) {
  static const Catalog kEmpty;
  return catalog ? *catalog : kEmpty;
}

// The champion of the selected match's entry: id 0 and an empty name when it is not listed.
recap::FallbackChampion selected_champion(const MatchesScreen& s) {
  // Returns the empty fallback when there are no entries, no selection, or the selected id is not
  // in the entries.
  if (s.rows.entries && s.rows.selected_match_id) {
    for (const MatchListEntry& e : *s.rows.entries)
      if (e.match_id == *s.rows.selected_match_id) return {e.champion_id, e.champion_name};
  }
  return {};
}

// The shown recap, if any (detail states 0 to 4).
DetailRecap* shown_recap(MatchesScreen& s) {
  return std::get_if<DetailRecap>(&s.detail);
}

}  // namespace

void Page::reset_detail_pane() {
  matches_screen.detail = DetailNone{};
  // Raising the generation makes apply_recap ignore the answer of a recap job still running.
  ++matches_screen.recap_generation;
}

void Page::on_match_list_event(const MatchListEvent& event) {
  MatchesScreen& s = matches_screen;
  if (event.open) s.list_overlay_open = false;
  // A list event consumes any pending selection, so apply_match_filters will not later apply it
  // over this choice.
  s.rows.pending_match_id.reset();
  if (s.rows.selected_match_id && *s.rows.selected_match_id == event.match_id) {
    // On the already selected match, a loading detail is marked opened so the pane opens when the
    // recap arrives, and a shown pane is centred again.
    if (auto* loading = std::get_if<DetailLoading>(&s.detail)) {
      loading->opened = true;
    } else if (DetailRecap* shown = shown_recap(s)) {
      shown->pane->centre_again();
    }
  } else {
    s.rows.selected_match_id = event.match_id;
    select_match_from_list(true);
  }
  update_ring_state();
  redraw();
}

void Page::select_match_from_list(bool requested) {
  MatchesScreen& s = matches_screen;
  // Each selection raises the generation, so any earlier recap answer is ignored when it arrives.
  ++s.recap_generation;
  if (!s.rows.selected_match_id) {
    s.detail = DetailNone{};
    return;
  }
  const DetailRecap* shown = shown_recap(s);
  // The same match keeps its shown recap while reloading; another match shows the loading state.
  if (!shown || shown->match_id != *s.rows.selected_match_id) s.detail = DetailLoading{requested};
  // Only one recap job runs at a time: a selection made meanwhile only sets pending, and
  // apply_recap then spawns one job with the latest selection and generation.
  if (s.recap_in_flight) {
    s.recap_pending = true;
  } else {
    s.recap_in_flight = true;
    spawn_recap_job();
  }
}

void Page::spawn_recap_job() {
  MatchesScreen& s = matches_screen;
  // Without a listed account or a selection, or off the matches screen, both flags are cleared so
  // a later selection can spawn again.
  if (!s.listed_account || !s.rows.selected_match_id || shown_kind != kMatchesKind) {
    s.recap_in_flight = false;
    s.recap_pending = false;
    return;
  }
  th::spawn_recap_job(store, *s.listed_account, *s.rows.selected_match_id, s.shared_catalog,
                      s.recap_generation, worker_sender, match_job_start);
}

void Page::apply_recap(msg::Recap& m) {
  MatchesScreen& s = matches_screen;
  // A stale generation skips the detail update but still releases the job slot below.
  if (m.generation == s.recap_generation) {
    if (!m.recap.ok()) {
      s.detail = DetailFailed{recap_failed_text(m.recap.error())};
    } else if (!*m.recap) {
      s.detail = DetailMissing{};
    } else {
      auto recap = std::make_shared<const MatchRecap>(std::move(**m.recap));
      DetailRecap* shown = shown_recap(s);
      const bool same = shown && shown->match_id == recap->match_id;
      Fetch fetch;
      // The fetch state is chosen in order: a job error gives Failed, then Loaded, then
      // Unavailable, then Pending for a provisional recap, then Failed kept for the same failed
      // match, and otherwise Loading.
      if (!m.death.ok()) {
        fetch.state = Fetch::State::Failed;
      } else if (m.death->kind == DeathRecapStatus::Kind::Loaded) {
        fetch = {Fetch::State::Loaded, m.death->summary};
      } else if (m.death->kind == DeathRecapStatus::Kind::Unavailable) {
        fetch.state = Fetch::State::Unavailable;
      } else if (recap->provisional) {
        fetch.state = Fetch::State::Pending;
      } else if (same && shown->fetch.state == Fetch::State::Failed) {
        fetch.state = Fetch::State::Failed;  // no fetch again without the retry
      } else {
        fetch.state = Fetch::State::Loading;
        // The forced request is sent at most once per match across repeated recap answers;
        // apply_death_recap clears the mark when a fetched answer for that match arrives.
        if (s.last_forced_death_recap != recap->match_id) {
          s.last_forced_death_recap = recap->match_id;
          request_death_recap({recap, true});
        }
      }
      recap::RecapModel model =
          recap::build_recap_model(*recap, selected_champion(s), match_champion_lookup(),
                                   catalog_or_empty(s.shared_catalog), fetch);
      if (same) {
        std::optional<std::size_t> expanded;
        // The expanded player is mapped from the old recap into the new one, so the expansion
        // survives a refresh of the same match.
        if (const std::optional<std::size_t> was = shown->pane->expanded())
          expanded = recap::find_recap_player(*shown->recap, *was, *recap);
        shown->recap = recap;
        shown->fetch = std::move(fetch);
        shown->pane->replace_model(std::move(model), expanded);
      } else {
        const auto* loading = std::get_if<DetailLoading>(&s.detail);
        // The opened flag carries over from the loading state; a detail in any other state opens
        // closed.
        const bool opened = loading && loading->opened;
        s.detail = DetailRecap{recap->match_id,
                               std::make_shared<recap::RecapPane>(std::move(model), opened), recap,
                               std::move(fetch)};
      }
      // The recap was built with a catalog that differs from the current one, so a loaded death
      // recap is read again.
      if (m.catalog != s.shared_catalog) reload_loaded_death_recap();
    }
  }
  // A pending selection becomes the one job in flight, so at most one follow-up job is spawned per
  // answer.
  s.recap_in_flight = s.recap_pending;
  s.recap_pending = false;
  if (s.recap_in_flight) spawn_recap_job();
  redraw();
}

void Page::request_death_recap(DeathRecapRequest request) {
  MatchesScreen& s = matches_screen;
  if (!request.recap) return;
  // Only one death-recap job runs; a request made meanwhile replaces the waiting one.
  if (!s.death_recap_in_flight) {
    s.death_recap_in_flight = true;
    th::spawn_death_recap_job(store, *request.recap, s.shared_catalog, request.fetch, worker_sender,
                              clock_, match_job_start);
    return;
  }
  // A waiting forced request for the same match keeps its force: a forced request for match A
  // followed by an unforced one for A stores the latter with fetch true.
  if (s.pending_death_recap && s.pending_death_recap->fetch &&
      s.pending_death_recap->recap->match_id == request.recap->match_id)
    request.fetch = true;
  s.pending_death_recap = std::move(request);
}

void Page::apply_death_recap(msg::DeathRecap& m) {
  MatchesScreen& s = matches_screen;
  s.death_recap_in_flight = false;
  // The job slot is freed and the waiting request started before this result is applied, even if
  // the result is then ignored.
  if (std::optional<DeathRecapRequest> waiting = std::exchange(s.pending_death_recap, {}))
    request_death_recap(std::move(*waiting));
  if (m.fetched && s.last_forced_death_recap == m.match_id) s.last_forced_death_recap.reset();
  DetailRecap* shown = shown_recap(s);
  // The result is ignored unless it belongs to the shown, non-provisional recap.
  if (!shown || shown->match_id != m.match_id || shown->recap->provisional) return;
  if (!m.result.ok() || m.result->kind == DeathRecapStatus::Kind::Pending) {
    // A failure or pending answer from a read without fetching leaves the state as it was; only a
    // fetched one marks it Failed.
    if (!m.fetched) return;
    shown->fetch = {Fetch::State::Failed, {}};
  } else if (m.result->kind == DeathRecapStatus::Kind::Unavailable) {
    shown->fetch = {Fetch::State::Unavailable, {}};
  } else {
    shown->fetch = {Fetch::State::Loaded, m.result->summary};
  }
  if (m.catalog != s.shared_catalog) reload_loaded_death_recap();
  update_recap_pane();
  redraw();
}

void Page::apply_death_recap_fetched(const msg::DeathRecapFetched& m) {
  DetailRecap* shown = shown_recap(matches_screen);
  if (!shown || shown->match_id != m.match_id || shown->recap->provisional) return;
  // Only Loading or Failed states trigger a new read, without forcing a fetch.
  if (shown->fetch.state != Fetch::State::Loading && shown->fetch.state != Fetch::State::Failed)
    return;
  request_death_recap({shown->recap, false});
}

void Page::apply_game_data(msg::GameData& m) {
  // The catalog is stored even when no recap is shown, so a later recap is built with it.
  matches_screen.shared_catalog = std::move(m.catalog);
  if (!shown_recap(matches_screen)) return;
  update_recap_pane();
  reload_loaded_death_recap();
  redraw();
}

void Page::reload_loaded_death_recap() {
  DetailRecap* shown = shown_recap(matches_screen);
  // Only a Loaded death recap is read again, without forcing a fetch.
  if (shown && shown->fetch.state == Fetch::State::Loaded)
    request_death_recap({shown->recap, false});
}

void Page::retry_death_recap_fetch() {
  MatchesScreen& s = matches_screen;
  DetailRecap* shown = shown_recap(s);
  if (!shown || shown->fetch.state != Fetch::State::Failed) return;
  shown->fetch = {Fetch::State::Loading, {}};
  // Marking the match keeps apply_recap from forcing a second fetch for it.
  s.last_forced_death_recap = shown->match_id;
  if (s.death_recap_in_flight) {
    // The waiting request is overwritten outright, dropping any request that was waiting before.
    s.pending_death_recap = DeathRecapRequest{shown->recap, true};
  } else {
    s.death_recap_in_flight = true;
    th::spawn_death_recap_job(store, *shown->recap, s.shared_catalog, true, worker_sender, clock_,
                              match_job_start);
  }
  update_recap_pane();
  redraw();
}

void Page::update_recap_pane() {
  MatchesScreen& s = matches_screen;
  DetailRecap* shown = shown_recap(s);
  // A recap state without a recap has nothing to rebuild.
  if (!shown || !shown->recap) return;
  shown->pane->replace_model(
      recap::build_recap_model(*shown->recap, selected_champion(s), match_champion_lookup(),
                               catalog_or_empty(s.shared_catalog), shown->fetch));
}

}  // namespace th
