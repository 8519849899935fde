/*
 * Builds the page and handles its first layer of events. build_page fills the season, format and
 * sort selects, creates the three card grids and the match list, and points their event sinks and
 * the motion marker back at the page; it then loads accounts and statistics. The shown and session
 * accounts are resolved from the chosen key, the sync snapshot and the client sessions. Account
 * changes reset the statistics state before new requests go out through PageJobs, which
 * SpawnedPageJobs forwards to the worker spawn functions.
 */
#include "app/page/page.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "app/card_order/card_order.h"
#include "app/worker/jobs.h"
#include "core/search/search.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "core/util/unicode.h"

namespace th {

// Returns false and changes nothing when both the options and the row are as held.
bool TextSelect::set(std::vector<std::string> new_options, std::optional<size_t> row) {
  if (new_options == options && row == selected) return false;
  options = std::move(new_options);
  selected = row;
  return true;
}

// Selects the first option equal to `text`; with no match the selection stays and the result is
// false.
bool TextSelect::select_text(const std::string& text) {
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i] == text) {
      selected = i;
      return true;
    }
  }
  return false;
}

namespace {

class SpawnedPageJobs final : public PageJobs {
 public:
  SpawnedPageJobs(StoreHandle store, WorkerSender sender)
      : store_(std::move(store)), sender_(std::move(sender)) {}
  void start_account_refresh() override { spawn_account_refresh(store_, sender_); }
  void start_recent_games(const std::string& puuid, const std::string& season, uint32_t champion,
                          uint64_t request) override {
    spawn_recent_matches_job(store_, puuid, season, champion, request, sender_);
  }
  void start_add_friend(std::string riot_id) override {
    spawn_add_friend(store_, std::move(riot_id), sender_);
  }
  void start_import(std::string puuid) override { spawn_import(store_, std::move(puuid), sender_); }
  // A second query is built only when the request names a second season.
  void start_statistics_job(const StatisticsRequest& r) override {
    std::optional<StatisticsQuery> second;
    if (r.second_season) second = statistics_query(*r.second_season, {-1, r.second_queue_id});
    spawn_statistics_job(store_, r.account, statistics_query(r.season, r.format), std::move(second),
                         r.generation, sender_);
  }

 private:
  StoreHandle store_;
  WorkerSender sender_;
};

}  // namespace

std::unique_ptr<PageJobs> spawn_page_jobs(StoreHandle store, WorkerSender sender) {
  return std::make_unique<SpawnedPageJobs>(std::move(store), std::move(sender));
}

Page::Page(StoreHandle store_handle, WorkerSender sender, std::unique_ptr<PageJobs> jobs,
           Clock& clock)
    : store(std::move(store_handle)),
      worker_sender(std::move(sender)),
      jobs_(std::move(jobs)),
      clock_(clock) {}

void Page::redraw() {
  ++redraws;
  if (on_redraw) on_redraw();
}

void Page::emit_event(PageEvent event) {
  if (on_event) on_event(event);
}

void Page::ask_frame() {
  if (on_animation_frame) on_animation_frame();
}

std::unique_ptr<Page> build_page(StoreHandle store, const PageInit& init, WorkerSender sender,
                                 std::unique_ptr<PageJobs> jobs, Clock& clock,
                                 std::shared_ptr<CardImageLoader> card_images) {
  auto page = std::make_unique<Page>(store, std::move(sender), std::move(jobs), clock);
  Page& p = *page;

  // Season options: newest first, then every season.
  p.seasons = list_seasons(*store);
  std::vector<std::string> season_options;
  for (auto it = p.seasons.rbegin(); it != p.seasons.rend(); ++it)
    season_options.push_back(it->name);
  season_options.push_back(kAllSeasons);

  // A wall clock reading before the epoch is read as 0.
  const int64_t now_ms = std::max<int64_t>(clock.wall_ms(), 0);
  std::optional<size_t> preselected;
  // A season in force becomes current and selected, and is preselected by name. With none in
  // force, the last option, kAllSeasons, is preselected and no season is current. For example,
  // seasons A then B with none in force give the options B, A, all seasons, and row 2.
  if (std::optional<Season> in_force = season_at(p.seasons, now_ms)) {
    p.current_season = in_force->name;
    p.selected_season = in_force->name;
    for (size_t i = 0; i < season_options.size(); ++i) {
      if (season_options[i] == in_force->name) {
        preselected = i;
        break;
      }
    }
  } else {
    preselected = season_options.size() - 1;
  }

  p.account_select = {};
  p.friend_form = {};
  p.season_select.set(std::move(season_options), preselected);
  p.format_select.set({kAllFormats}, 0);
  p.format_labels = {kAllFormats};
  // Any sort other than 1 selects row 0, mastery.
  p.sort_select.set({kSortMastery, kSortName}, init.champion_sort == 1 ? 1 : 0);

  p.champion_search = {};
  p.card_search = {};
  p.champion_table = {};
  p.card_image_loader = std::move(card_images);
  p.home_grid = CardGrid::new_card_grid_state(p.card_image_loader);
  // The hand lays out whole rows, as the grid's champion-select hand mode asks.
  p.hand_grid = CardGrid::new_card_grid_state(p.card_image_loader);
  p.hand_grid->set_whole_rows(true);
  p.champ_select_search = {};

  p.page_scroll = std::make_shared<OuterScroll>();
  // The others' grid and reveal_in_champ_select share this origin, which starts at 0.
  p.others_grid_origin = std::make_shared<std::optional<float>>(0.0f);
  p.others_grid = CardGrid::new_card_grid(p.page_scroll, p.others_grid_origin, p.card_image_loader);

  p.matches_screen = new_match_list(p.seasons);
  // The subscription keeps a plain pointer to the page, which owns the match list.
  p.matches_screen.list->subscribe(
      [page = &p](const MatchListEvent& e) { page->on_match_list_event(e); });

  // The grids report to the page; the page lives longer than its grids.
  const struct {
    CardGrid* grid;
    GridKey key;
  } grids[] = {{p.others_grid.get(), kOthersGridKey},
               {p.home_grid.get(), kHomeGridKey},
               {p.hand_grid.get(), kHandGridKey}};
  for (const auto& g : grids) {
    g.grid->set_event_sink(
        [page = &p, key = g.key](const CardGridEvent& e) { page->on_card_grid_event(key, e); });
  }

  p.motion_subscription = app_motion_marker().observe([page = &p] { page->on_motion_marker(); });

  p.sync_snapshot = sync_status(*store);

  p.last_data_refresh = clock.monotonic();
  p.startup_notice = init.startup_notice;
  p.syncing = init.syncing;
  p.open_recap_at_match_end = init.open_recap_at_match_end;
  p.champion_sort = init.champion_sort;
  p.champion_query = fold_search_text("");
  p.card_query = fold_search_text("");
  p.champ_select_query = fold_search_text("");

  // First loads: the accounts and the match list, then the statistics of the filters.
  p.refresh_account_data();
  p.reload_statistics_now();
  return page;
}

// --- Card grid events ---

void Page::on_card_grid_event(GridKey grid, const CardGridEvent& event) {
  // Reveal requests are honoured only from the others' grid.
  if (const auto* lift = std::get_if<CardLiftChanged>(&event)) {
    on_card_lift_changed(grid, *lift);
  } else if (std::holds_alternative<CardsMoved>(event)) {
    on_card_layout_changed(grid);
  } else if (const auto* reveal = std::get_if<RevealCardRange>(&event)) {
    if (grid == kOthersGridKey) on_card_reveal_requested(reveal->top, reveal->bottom);
  }
}

// Any lift change of the hand drops a held hover. For a hand card still rising, the event is held
// in pending_hand_hover and the grid gets no lift, keeping by_focus. Meanwhile
// render_page_bookkeeping keeps asking for stage ticks as long as the event is held.
void Page::on_card_lift_changed(GridKey grid, const CardLiftChanged& event) {
  if (grid == kHandGridKey) pending_hand_hover.reset();
  // A hand card still rising keeps its lift back until its entrance is over.
  if (event.card &&
      hand_card_entering(grid, static_cast<uint32_t>(*event.card), clock_.monotonic())) {
    pending_hand_hover = event;
    if (event.by_focus) focus_lift_grid = grid;
    apply_card_lift_change(grid, CardLiftChanged{std::nullopt, event.by_focus});
    return;
  }
  apply_card_lift_change(grid, event);
}

void Page::on_card_layout_changed(GridKey grid) {
  // A new layout makes the grid's lift tracks stale, so they are forgotten.
  card_lift.forget_card_tracks(grid);
  redraw();
}

void Page::on_card_reveal_requested(float top, float bottom) {
  reveal_in_champ_select(top, bottom);
}

void Page::on_page_pointer_moved() {
  // Only the first pointer move after a focus lift drops the lifted card; exchange clears the
  // grid, so later moves do nothing.
  const std::optional<GridKey> grid = std::exchange(focus_lift_grid, std::nullopt);
  if (!grid) return;
  CardGrid* owner = *grid == kHomeGridKey   ? home_grid.get()
                    : *grid == kHandGridKey ? hand_grid.get()
                                            : others_grid.get();
  if (owner) owner->drop_lifted_card();
}

// A card of the hand whose rise of the running deal is not over at `now`.
bool Page::hand_card_entering(GridKey grid, uint32_t champion_id, MonoTime now) const {
  // Only the hand, during a deal that has a start, can hold a card back, and a card absent from
  // the hand's bounds is not entering. Each card's rise starts from its index in the layout and
  // lasts kCardRise.
  if (grid != kHandGridKey || !champ_select_deal || !champ_select_deal->start) return false;
  const CardBoundsMap& bounds = *hand_grid->bounds();
  const auto found = bounds.find(static_cast<int32_t>(champion_id));
  if (found == bounds.end()) return false;
  const MonoTime rise = card_entrance_start(*champ_select_deal->start, found->second.index);
  return now < rise + kCardRise;
}

// Scrolls the champion-select page so that the range of the others' grid is in view.
void Page::reveal_in_champ_select(float top, float bottom) {
  // The view shows page positions from -offset_y to height - offset_y. With origin 100, offset
  // -300 and height 400, the view holds 300 to 700. A grid range of 150 to 250 sits at 250 to 350
  // on the page, so it gets offset -250 and shows at the top. A range taller than the view keeps
  // its top in view. An unknown origin, or a range already in view, leaves the scroll alone.
  if (!*others_grid_origin) return;
  const float o = **others_grid_origin;
  const float s = page_scroll->offset_y;
  const float h = page_scroll->bounds.height;
  if (top + o < -s) {
    page_scroll->offset_y = -(top + o);
  } else if (bottom + o > h - s) {
    page_scroll->offset_y = -(bottom + o - h);
  } else {
    return;
  }
  redraw();
}

// --- Shown account ---

std::optional<AccountRow> Page::shown_account() const {
  // A chosen key counts only if it matches a stored account. Without an active account from the
  // sync, the viewed account and then the first stored one stand in; otherwise the active account
  // is shown.
  if (chosen_account_key && !accounts.empty()) {
    for (const AccountRow& row : accounts)
      if (row.puuid == *chosen_account_key) return row;
  }
  if (!sync_snapshot.active_account) {
    if (viewed_account) return viewed_account;
    if (!accounts.empty()) return accounts.front();
    return std::nullopt;
  }
  return sync_snapshot.active_account;
}

// Champion select's riot id comes before a known game's. The result, found or not, is cached by
// riot id, so the case-insensitive scan of name#tag runs only when the id changes. For example,
// Foo#EUW matches game name foo with tag euw.
std::optional<std::string> Page::session_puuid_lookup() {
  const std::string* riot_id = nullptr;
  if (champ_select_session) {
    riot_id = &champ_select_session->riot_id;
  } else if (game_session && game_session->kind == ClientSession::Kind::Known) {
    riot_id = &game_session->riot_id;
  }
  if (!riot_id) return std::nullopt;
  if (session_riot_id && *session_riot_id == *riot_id) return session_puuid;
  const std::string wanted = unicode::to_lower(*riot_id);
  std::optional<std::string> found;
  for (const AccountRow& row : accounts) {
    if (unicode::to_lower(row.game_name + "#" + row.tag_line) == wanted) {
      found = row.puuid;
      break;
    }
  }
  session_riot_id = *riot_id;
  session_puuid = found;
  return found;
}

// Outside a session this is the shown account. Inside one, it is empty when the session's riot id
// matches no stored account.
std::optional<AccountRow> Page::session_account() {
  const bool in_session = champ_select_session.has_value() ||
                          (game_session && game_session->kind == ClientSession::Kind::Known);
  if (!in_session) return shown_account();
  const std::optional<std::string> puuid = session_puuid_lookup();
  if (!puuid) return std::nullopt;
  for (const AccountRow& row : accounts)
    if (row.puuid == *puuid) return row;
  return std::nullopt;
}

void Page::select_account(std::optional<std::string> puuid) {
  // The state filters reset only when the account actually changes; the data reloads either way.
  if (puuid != chosen_account_key) {
    chosen_account_key = std::move(puuid);
    champion_state_filter = 0;
    home_state_filter = 0;
  }
  reload_account_data();
}

void Page::reload_account_data() {
  // Clearing the cached riot id makes the next session_puuid_lookup scan again. The generation is
  // bumped before any new statistics request goes out.
  session_riot_id.reset();
  ++statistics_generation;
  statistics.reset();
  statistics_error.reset();
  home_statistics.reset();
  home_statistics_error.reset();
  home_statistics_key.reset();
  match_count_known = false;
  const std::vector<ChampionStats>* rows = home_rows();
  // With no home rows, the card order is empty.
  home_card_order = rows ? order_cards(*rows, champion_sort) : std::vector<size_t>{};
  refresh_account_data();
  statistics_request();
  rebuild_ring_data();
}

// A chosen account equal to the reported one is released, so the page shows the active account
// again; any other choice is kept and reloaded.
void Page::settle_account_selection(const std::string& reported_puuid) {
  sync_snapshot = sync_status(*store);
  if (chosen_account_key && *chosen_account_key != reported_puuid) {
    select_account(chosen_account_key);
  } else {
    select_account(std::nullopt);
  }
}

// The official count applies only when the session's account is the active sync account and the
// shown season is the current one. The shown season is the selected season on the statistics page
// and the current season label elsewhere.
Page::OfficialProgress Page::official_progress_for_shown() {
  OfficialProgress out;
  const std::optional<AccountRow> session = session_account();
  out.own_view = session && sync_snapshot.active_account &&
                 session->puuid == sync_snapshot.active_account->puuid;
  const std::optional<std::string>& shown_season =
      shown_kind == kStatisticsKind ? selected_season : current_season_label;
  if (out.own_view && shown_season && current_season && *current_season == *shown_season)
    out.outcome = sync_snapshot.progress_check;
  return out;
}

void Page::statistics_request() {
  // One statistics job runs at a time: a request made while one is in flight marks another as
  // pending and refreshes with false instead of true.
  if (statistics_in_flight) {
    statistics_pending = true;
    request_statistics_refresh(false);
  } else {
    statistics_in_flight = true;
    request_statistics_refresh(true);
  }
}

void Page::data_refresh() {
  refresh_account_data();
  statistics_request();
}

}  // namespace th
