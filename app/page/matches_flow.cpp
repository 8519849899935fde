// The match list of the matches screen: which account is listed, the match-rows job with its
// generation and its in-flight and pending marks, entering and leaving the screen, the filters
// and the release of the list's images.

#include <algorithm>
#include <set>
#include <utility>

#include "app/page/page.h"
#include "app/worker/jobs.h"
#include "core/store/directory.h"

namespace th {

// Reloads accounts and friends from the store's directory and rebuilds the account select. When
// the shown account changes, it empties everything listed for the old one. On the matches screen
// it then asks for the rows under a new generation.
void Page::refresh_account_data() {
  MatchesScreen& s = matches_screen;
  const std::shared_ptr<const AccountDirectory> directory = account_directory(*store);
  // Copied before the directory overwrites it, so a change of friends can be detected below.
  const std::set<std::string> old_friend_keys = friend_form.friend_keys;
  if (directory) {
    accounts = directory->rows;
    viewed_account = directory->last_active;
    friend_form.friend_keys =
        std::set<std::string>(directory->friends.begin(), directory->friends.end());
  } else {
    accounts.clear();
    viewed_account.reset();
    friend_form.friend_keys.clear();
  }
  if (sync_snapshot.active_account && chosen_account_key &&
      *chosen_account_key == sync_snapshot.active_account->puuid)
    chosen_account_key.reset();

  // The select's items: own accounts before followed ones, the reference account first within
  // each kind, the stored order otherwise.
  std::optional<std::string> reference;
  if (sync_snapshot.active_account) {
    reference = sync_snapshot.active_account->puuid;
  } else if (viewed_account) {
    reference = viewed_account->puuid;
  } else if (!accounts.empty()) {
    reference = accounts.front().puuid;
  }
  std::vector<AccountItem> items =
      order_account_items(accounts, friend_form.friend_keys, reference);
  if (old_friend_keys != friend_form.friend_keys) account_items.clear();
  set_account_items(std::move(items));
  show_selected_account();

  std::optional<std::string> listed;
  if (std::optional<AccountRow> shown = shown_account()) listed = shown->puuid;
  // Compares optionals, so going from an account to none, or from none to an account, also counts
  // as a change and clears the old rows, selection and detail.
  if (listed != s.listed_account) {
    s.listed_account = std::move(listed);
    s.rows.entries.reset();
    s.rows.visible.clear();
    s.matches_error.reset();
    s.rows.selected_match_id.reset();
    s.rows.pending_match_id.reset();
    reset_detail_pane();
    s.list_overlay_open = false;
    s.list->set_match_rows({}, std::nullopt);
  }

  // Outside the matches screen the rows are only marked stale; reset_matches_screen loads them on
  // entry because of this mark.
  s.match_rows_stale = true;
  if (shown_kind == kMatchesKind) {
    s.match_rows_stale = false;
    // Bumping the generation makes any rows result already on its way stale, since
    // apply_match_rows skips a result whose generation differs.
    ++s.match_rows_generation;
    if (s.listed_account) {
      // At most one job runs at a time. A request made during a job is kept as pending and started
      // when the running job reports back, from apply_match_rows or the MatchRows failure branch.
      if (s.match_rows_in_flight) {
        s.match_rows_pending = true;
      } else {
        s.match_rows_in_flight = true;
        spawn_match_rows_job();
      }
    }
  }
  // The stored matches may have changed: the in-game panel asks for its recent games again, even
  // for the same champion, account and season.
  in_game_panel.reload_requested = true;
}

void Page::spawn_match_rows_job() {
  MatchesScreen& s = matches_screen;
  // The job is dropped, and both marks are cleared, when no account is listed or the screen is not
  // shown by the time it would start.
  if (!s.listed_account || shown_kind != kMatchesKind) {
    s.match_rows_in_flight = false;
    s.match_rows_pending = false;
    return;
  }
  th::spawn_match_rows_job(store, *s.listed_account, s.match_rows_generation, worker_sender,
                           match_job_start);
}

void Page::apply_match_rows(msg::MatchRows& m) {
  MatchesScreen& s = matches_screen;
  // Only a result of the current generation is applied; an older one still settles the in-flight
  // and pending marks below.
  if (m.generation == s.match_rows_generation) {
    if (m.rows.ok()) {
      s.matches_error.reset();
      std::optional<std::vector<MatchListEntry>> old = std::move(s.rows.entries);
      s.rows.entries = std::move(m.rows).value();
      s.rows.pending_match_id =
          forget_missing_match(std::move(s.rows.pending_match_id), *s.rows.entries);
      // The selected match is examined again: a failed recap is tried again, a changed entry
      // is loaded again.
      if (s.rows.selected_match_id) {
        const std::string& id = *s.rows.selected_match_id;
        const auto entry = std::find_if(s.rows.entries->begin(), s.rows.entries->end(),
                                        [&](const MatchListEntry& e) { return e.match_id == id; });
        if (entry != s.rows.entries->end()) {
          const uint8_t state = detail_state(s.detail);
          // detail_state gives 8 for DetailFailed.
          if (state == 8) {
            select_match_from_list(false);
          } else if (!old || std::find(old->begin(), old->end(), *entry) == old->end()) {
            const auto* loading = std::get_if<DetailLoading>(&s.detail);
            select_match_from_list(loading && loading->opened);
          }
        }
      }
      refresh_match_list();
      start_ring_highlight();
    } else {
      s.matches_error = m.rows.error();
    }
  }
  // The pending mark becomes the next in-flight job. For example, a refresh during this job set
  // pending, so a second job starts here with the newest generation; with nothing pending, both
  // marks end false.
  s.match_rows_in_flight = s.match_rows_pending;
  s.match_rows_pending = false;
  if (s.match_rows_in_flight) spawn_match_rows_job();
  redraw();
}

void Page::reset_matches_screen() {
  MatchesScreen& s = matches_screen;
  s.rows.selected_match_id.reset();
  reset_detail_pane();
  s.list_overlay_open = false;
  s.list->scroll_to_first_row();
  // On entry the rows are reloaded only when marked stale or never loaded; otherwise the kept
  // entries are just refiltered.
  if (s.match_rows_stale || !s.rows.entries) {
    s.match_rows_stale = false;
    ++s.match_rows_generation;
    if (s.listed_account) {
      if (s.match_rows_in_flight) {
        s.match_rows_pending = true;
      } else {
        s.match_rows_in_flight = true;
        spawn_match_rows_job();
      }
    }
  }
  refresh_match_list();
}

void Page::leave_matches_screen() {
  MatchesScreen& s = matches_screen;
  refresh_match_images();
  // A failed or unfinished load leaves the rows marked stale so the next entry loads again. The
  // generation bump discards any result that arrives after leaving.
  if (s.matches_error || s.match_rows_in_flight) s.match_rows_stale = true;
  ++s.match_rows_generation;
  s.rows.selected_match_id.reset();
  s.rows.pending_match_id.reset();
  reset_detail_pane();
  s.pending_death_recap.reset();
}

ChampionLookup Page::match_champion_lookup() const {
  // The champion data comes from home_statistics when home_season.own is false and home_statistics
  // is set, and from statistics otherwise.
  const std::optional<Statistics>& card_season =
      !home_season.own && home_statistics ? home_statistics : statistics;
  if (!card_season) return {};
  return build_champion_lookup(card_season->rows);
}

namespace {

MatchScope match_scope(const std::optional<std::string>& season, const FormatFilter& format) {
  MatchScope scope;
  scope.season = season;
  // A format code of -1 means no format filter, so the scope's format stays unset.
  if (format.code != -1) scope.format = MatchListEntry::QueueClass{format.code, format.queue_id};
  return scope;
}

}  // namespace

void Page::refilter_match_list() {
  // Filtering runs only while the matches screen is shown or is the target of the page switch.
  if (shown_kind != kMatchesKind && target_kind != kMatchesKind) return;
  MatchesScreen& s = matches_screen;
  bool reselect = false;
  // The first callback only records that a reselection is wanted; select_match_from_list runs
  // after apply_match_filters returns, not from inside it.
  apply_match_filters(s.rows, s.filters, match_scope(selected_season, format_filter),
                      match_champion_lookup(), *s.list,
                      {[&](bool) { reselect = true; }, [this] { update_ring_state(); }});
  if (reselect) select_match_from_list(false);
  redraw();
}

void Page::refresh_match_list() {
  if (shown_kind != kMatchesKind && target_kind != kMatchesKind) return;
  refilter_match_list();
  update_recap_pane();
}

void Page::on_match_search_changed(uint8_t code, std::string_view text) {
  // Only an input change updates the search; other codes from the field are ignored.
  if (code != kInputChanged) return;
  set_match_search_text(matches_screen.filters, text);
  refilter_match_list();
}

void Page::on_match_placement_clicked(PlacementFilter value) {
  // A false result from set_match_placement skips the refilter.
  if (!set_match_placement(matches_screen.filters, value)) return;
  refilter_match_list();
}

void Page::on_match_list_toggle() {
  toggle_match_list_pane(matches_screen);
  redraw();
}

void Page::refresh_match_images() {
  // The list's images are always released; the recap's images only while a recap is shown.
  if (on_release_match_list_images) on_release_match_list_images();
  if (std::holds_alternative<DetailRecap>(matches_screen.detail) && on_release_recap_images)
    on_release_recap_images();
}

}  // namespace th
