#pragma once
// Page: the whole state of the main window's content under the title bar, and the handlers that
// change it: construction, the shown account, the worker messages, the page-kind transitions
// and the filter controls. Plain C++ on the UI thread; the Qt side exposes it and forwards input.
//
// The statistics flow, the match list flow, the ring and celebration, the champion-select and
// in-game pages and the account select are members of this class, each in a source file of its
// own. What only the Qt side can do (releasing the decoded images its views hold) the page asks
// for through the `on_release_*` hooks the host installs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/banner_art/state/banner_art.h"
#include "app/card_grid/card_grid.h"
#include "app/card_lift/card_lift.h"
#include "app/champion_table/champion_table.h"
#include "app/page/accounts/account_items.h"
#include "app/page/champ_select/champ_select.h"
#include "app/page/home/banner/home_banner.h"
#include "app/page/in_game/in_game.h"
#include "app/page/matches/screen/matches_screen.h"
#include "app/page/notices/notices.h"
#include "app/page/page_event.h"
#include "app/page/ring_hover/ring_hover.h"
#include "app/page/statistics/statistics_page.h"
#include "app/ring/ticks/ring.h"
#include "app/stage/motion.h"
#include "app/text/banner_texts.h"
#include "app/theme/motion_marker.h"
#include "app/worker/frame.h"
#include "app/worker/threads.h"
#include "app/worker/worker_message.h"
#include "core/seasons/seasons.h"
#include "core/statistics/loading.h"
#include "core/statistics/statistics.h"
#include "core/store/records.h"
#include "core/store/state.h"
#include "core/util/clock.h"

namespace th {

inline constexpr const char* kAllSeasons = "Toutes les Saisons";
inline constexpr const char* kAllFormats = "Tous les Formats";
inline constexpr const char* kSortMastery = "Maîtrise";
inline constexpr const char* kSortName = "A\u2013Z";
inline constexpr const char* kSearchPlaceholder = "Rechercher";

// The page kinds, one byte each.
enum PageKind : uint8_t {
  kHomeKind = 0,
  kStatisticsKind = 1,
  kMatchesKind = 2,
  kChampSelectKind = 3,
  kInGameKind = 4,
};

// What the window opener hands to build_page.
struct PageInit {
  std::optional<std::string> startup_notice;
  bool syncing = false;
  bool open_recap_at_match_end = true;
  uint8_t champion_sort = 0;  // 0 mastery, 1 name
};

// A select control over a list of texts.
struct TextSelect {
  std::vector<std::string> options;
  std::optional<size_t> selected;
  // Replaces the options and the selected row; false (and nothing changes) when both are equal.
  bool set(std::vector<std::string> new_options, std::optional<size_t> row);
  bool select_text(const std::string& text);  // first option equal byte for byte
};

// A single-line text input.
struct TextInput {
  std::string text;
  std::string placeholder = kSearchPlaceholder;
};

// Input events of a text input as the kit numbers them.
enum InputEventCode : uint8_t { kEnterPressed = 0, kEnterPressedAlt = 1, kInputChanged = 2 };

// The running fade between page kinds.
struct PageTransition {
  std::optional<MonoTime> start;  // none: no transition
  float start_value = 0;
  uint8_t phase = 0;  // 0 fade-out, 1 fade-in
};

// Seconds of each fade phase.
inline constexpr double kFadeOutSeconds = 0.13;
inline constexpr double kFadeInSeconds = 0.28;

// The fade value v at `now` (0 body fully shown, 1 fully covered); a start in the future counts
// as no time elapsed.
float page_fade_value(const PageTransition& transition, MonoTime now);
// The phase progress m = min(e / d, 1); 0 without a transition.
float page_fade_progress(const PageTransition& transition, MonoTime now);

// One tab of the tab bar; kind -1 when it is hidden this frame.
struct TabEntry {
  const char* id;
  const char* label;
  int8_t kind;
};
struct TabState {
  bool champ_select_held = false;
  bool game_session_present = false;
};
std::vector<TabEntry> tab_entries(const TabState& state);
// The tab drawn selected: kind 1 counts as 0.
bool tab_selected(int8_t tab_kind, uint8_t target_kind);

// The ChampionStateFilter byte: 0 all, 1 validated, 2 remaining, 3 never played.
bool row_passes_state_filter(const ChampionStats& row, uint8_t filter);

// The home card filter: the passing positions of `order` (indices past the rows take none).
std::vector<size_t> home_card_filter(const std::vector<size_t>& order,
                                     const std::vector<ChampionStats>& rows, uint8_t state_filter,
                                     const std::string& folded_query,
                                     std::optional<uint32_t> celebrated_champion);

// The match id stays only while `entries` hold it.
std::optional<std::string> forget_missing_match(std::optional<std::string> id,
                                                const std::vector<MatchListEntry>& entries);

// The format filter: code -1 all formats, else 0..3 with the queue id for code 3.
struct FormatFilter {
  int32_t code = -1;
  int32_t queue_id = -1;
  bool operator==(const FormatFilter&) const = default;
};
FormatFilter format_filter_for_label(const std::optional<Statistics>& statistics,
                                     const std::string& label);

// One statistics job: the account, the page's season and format, the optional second
// computation (all formats) for the cards, and the generation the result will carry.
struct StatisticsRequest {
  std::string account;
  std::optional<std::string> season;
  FormatFilter format;
  std::optional<std::optional<std::string>> second_season;  // none: no second computation
  int32_t second_queue_id = -1;
  uint64_t generation = 0;
  bool operator==(const StatisticsRequest&) const = default;
};

// The core query of a season and a format filter (code -1: every format).
StatisticsQuery statistics_query(const std::optional<std::string>& season, FormatFilter format);

// How the page starts its one-shot jobs; tests record the requests instead.
class PageJobs {
 public:
  virtual ~PageJobs() = default;
  virtual void start_account_refresh() = 0;
  // The recent games of one champion in one season for one account, answered with `request`.
  virtual void start_recent_games(const std::string& puuid, const std::string& season,
                                  uint32_t champion, uint64_t request) {
    (void)puuid, (void)season, (void)champion, (void)request;
  }
  // The add-friend and import jobs; a test that starts none of them need not give them.
  virtual void start_add_friend(std::string /*riot_id*/) {}
  virtual void start_import(std::string /*puuid*/) {}
  virtual void start_statistics_job(const StatisticsRequest&) {}
};
// Spawns each job on its own thread with the page's store and a clone of its sender.
std::unique_ptr<PageJobs> spawn_page_jobs(StoreHandle store, WorkerSender sender);

// The keys of the page's three card grids in the card lift.
inline constexpr GridKey kHomeGridKey = 1;
inline constexpr GridKey kHandGridKey = 2;
inline constexpr GridKey kOthersGridKey = 3;

// The matches-screen group: the state of the match list, its filters and the detail pane.
using MatchesScreen = MatchesState;

// The recorded match the ring will celebrate; outcome 255 means none.
struct PendingRingEvent {
  int64_t started_at_ms = 0;
  int32_t champion_id = 0;
  uint8_t outcome = 255;
  bool present() const { return outcome != 255; }
};

struct HeldHomeCards {
  std::vector<size_t> order;
  std::vector<size_t> positions;
  std::string count_text;
  CardList cards;
};

// The statistics the home page uses: the statistics page's own, or a season of its own.
struct HomeSeason {
  bool own = true;
  std::optional<std::string> season;
  FormatFilter format;
};

// The in-game page's state: what its side panel shows, the key of the recent games shown or
// being loaded, and the request numbers.
struct InGameState {
  RecentGames recent;  // loading, rows or error
  std::vector<StatLine> stat_lines;
  std::optional<std::string> request_puuid;  // absent: no request yet
  std::string request_season;
  uint32_t request_champion = 0;
  std::optional<uint32_t> champion;
  BannerModel banner;
  std::string first_game_text;
  uint64_t request_generation = 0;
  bool reload_requested = false;
};

// The staged entrance of the hand: the cards are timed from `start` (absent while the hand had
// no card), the stage backdrop from `anchor`.
struct DealSchedule {
  std::optional<MonoTime> start;
  MonoTime anchor{};
  StageTimes stage() const { return {start, anchor}; }
};

// One row of the in-game recent games.
InGameMatchRow build_recent_match_row(const MatchListEntry& entry);

struct LastGameSignal {
  uint8_t kind = 0;  // 1: a game id is known
  uint64_t game_id = 0;
  bool present = false;
};

struct FriendForm {
  std::optional<std::string> friend_error;
  bool friend_error_needs_key = false;
  std::optional<std::string> import_account;
  std::optional<std::string> queued_import;
  std::optional<std::pair<std::string, std::string>> import_failure;
  std::optional<std::string> import_label;
  TextInput riot_id_input{{}, kRiotIdPlaceholder};
  std::set<std::string> friend_keys;
  bool friend_form_open = false;
  bool friend_busy = false;
  uint64_t focus_requests = 0;  // counts the asks to move the keyboard focus into the input
};

// What the home statistics were computed for.
struct HomeStatisticsKey {
  std::string account;
  std::optional<std::string> season;
  int32_t format_code = -1;
  int32_t queue_id = -1;
  bool operator==(const HomeStatisticsKey&) const = default;
};

class Page {
 public:
  Page(StoreHandle store, WorkerSender sender, std::unique_ptr<PageJobs> jobs, Clock& clock);
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // --- construction ---
  friend std::unique_ptr<Page> build_page(StoreHandle store, const PageInit& init,
                                          WorkerSender sender, std::unique_ptr<PageJobs> jobs,
                                          Clock& clock,
                                          std::shared_ptr<CardImageLoader> card_images);

  // --- shown account ---
  std::optional<AccountRow> shown_account() const;
  std::optional<AccountRow> session_account();
  std::optional<std::string> session_puuid_lookup();
  void select_account(std::optional<std::string> puuid);
  void reload_account_data();
  void settle_account_selection(const std::string& reported_puuid);
  struct OfficialProgress {
    std::optional<ProgressCheck> outcome;
    bool own_view = false;
  };
  OfficialProgress official_progress_for_shown();

  // --- worker messages ---
  void apply_worker_message(WorkerMessage message);
  void on_motion_marker();

  // --- page kinds ---
  void request_page_kind(uint8_t kind);
  void tick_page_transition();
  void finish_page_transition();
  void apply_page_kind();
  void hold_page_motion();
  void release_page_motion();
  bool motion_suppressed() const;
  float fade_value() const { return page_fade_value(page_transition, clock_.monotonic()); }
  // Whether anything of the page moves now: a page fade, a card's lift or a grid's hover track,
  // a champion-select deal under way, the hand's exit, an ally's pick mark, a hover waiting for
  // its card's entrance, the ring's highlight. A deal that waits for its page is not motion.
  bool motion_running() const;
  std::vector<TabEntry> tabs() const;
  // The per-frame motion bookkeeping before the elements are drawn.
  void render_page_bookkeeping();
  // The eased progress of the stage sweep over the window: present while the champion-select
  // page shows a deal whose first 0.9 s after its anchor are not over.
  std::optional<double> stage_sweep_progress() const;

  // --- selects and inputs ---
  void on_account_chosen(std::optional<std::string> key);
  void on_season_chosen(std::optional<std::string> value);
  void on_format_chosen(std::optional<std::string> value);
  void on_sort_chosen(std::optional<std::string> value);
  void on_champion_search_changed(uint8_t code);
  void on_card_search_changed(uint8_t code);
  void on_champ_select_search_changed(uint8_t code);
  void refilter_champion_table();
  void refilter_home_cards();
  void install_held_home_cards();
  void rebuild_home_cards();
  void show_selected_account();
  const std::vector<ChampionStats>* home_rows() const;

  // --- card grid events ---
  void on_card_grid_event(GridKey grid, const CardGridEvent& event);
  void on_card_lift_changed(GridKey grid, const CardLiftChanged& event);
  void on_card_layout_changed(GridKey grid);
  void on_card_reveal_requested(float top, float bottom);
  // The pointer moved over the page: a card lifted by keyboard focus drops.
  void on_page_pointer_moved();

  // Hooks of the view: a redraw, an animation frame, an event for the root view.
  std::function<void()> on_redraw;
  std::function<void()> on_animation_frame;
  std::function<void(PageEvent)> on_event;
  // The window's animation-suppression flag of the GUI framework.
  bool window_animations_suppressed = false;
  uint64_t redraws = 0;

  // --- 1. links ---
  StoreHandle store;
  WorkerSender worker_sender;
  // The page's observer of the reduced-motion marker; dropping it ends the observation.
  MotionMarker::Subscription motion_subscription;

  // --- 2. child views ---
  AccountSelect account_select;
  TextSelect season_select;
  TextSelect format_select;
  TextSelect sort_select;
  TextInput champion_search;
  TextInput card_search;
  TextInput champ_select_search;
  ChampionTable champion_table;
  // The Qt side's release of the champion table's decoded images (its portraits).
  std::function<void()> on_release_champion_table_images;
  ChartsRow charts_row;
  std::unique_ptr<CardGrid> home_grid;
  std::unique_ptr<CardGrid> hand_grid;
  std::unique_ptr<CardGrid> others_grid;
  std::shared_ptr<OuterScroll> page_scroll;
  std::shared_ptr<std::optional<float>> others_grid_origin;
  // What the three grids' image caches read and decode card art with; the others grid made
  // again by the champion-select page gets it too.
  std::shared_ptr<CardImageLoader> card_image_loader;

  // --- 3. page kind and transition ---
  uint8_t target_kind = kHomeKind;
  uint8_t shown_kind = kHomeKind;
  // The kinds shown at least once, one bit each (1 << kind): the window builds the view of a kind
  // the first time it is shown and keeps it from then on.
  uint8_t reached_kinds = 1u << kHomeKind;
  PageTransition page_transition;
  bool transition_tick_requested = false;
  bool page_motion_hold = false;

  // --- 4. filters and search ---
  std::vector<Season> seasons;
  std::optional<std::string> selected_season;
  std::optional<std::string> current_season;
  FormatFilter format_filter;
  std::vector<std::string> format_labels{kAllFormats};
  uint8_t champion_state_filter = 0;
  uint8_t champion_sort = 0;
  std::string champion_query;
  std::string card_query;
  std::string champ_select_query;

  // --- 5. accounts and sessions ---
  std::vector<AccountRow> accounts;
  std::vector<AccountItem> account_items;
  std::optional<AccountRow> viewed_account;
  std::optional<std::string> chosen_account_key;
  std::optional<std::string> statistics_account;
  std::optional<std::string> session_riot_id;
  std::optional<std::string> session_puuid;
  SyncStatus sync_snapshot;
  std::optional<ClientSession> game_session;
  std::optional<ChampSelectSession> champ_select_session;
  LastGameSignal last_game_signal;
  std::optional<ClientSession> finished_game;

  // --- 6. statistics ---
  std::optional<Statistics> statistics;
  std::optional<std::string> statistics_error;
  HomeSeason home_season;
  std::optional<Statistics> home_statistics;
  std::optional<std::string> home_statistics_error;
  std::optional<HomeStatisticsKey> home_statistics_key;
  bool match_count_known = false;
  uint64_t match_count = 0;
  uint64_t statistics_generation = 0;
  MonoTime last_data_refresh{};

  // --- 7. matches screen ---
  MatchesScreen matches_screen;

  // --- 8. home, banner and ring ---
  std::vector<size_t> home_card_order;
  uint8_t home_state_filter = 0;
  std::optional<HeldHomeCards> held_home_cards;
  bool home_cards_held = false;
  std::string home_card_count;
  std::string hand_card_count;
  std::optional<std::string> current_season_label;
  std::optional<uint32_t> celebrated_champion;
  std::optional<MonoTime> highlight_started;
  PendingRingEvent pending_ring_event;
  std::optional<BannerModel> celebration_banner;  // the home banner before the celebration
  std::optional<CardModel> celebrated_card;
  int32_t celebrated_card_champion = 0;
  bool ring_highlight_pending = false;
  bool highlight_on_matches = false;
  std::optional<RingHover> hovered_slot;
  std::optional<GridKey> lift_grid;  // the grid that owns the current card lift
  bool home_cards_stale = false;

  // --- 9. champion select and card lift ---
  CardLift card_lift;
  std::optional<DealSchedule> champ_select_deal;
  std::optional<HandExit> hand_exit;  // the hand is leaving
  std::optional<CardLiftChanged> pending_hand_hover;
  std::optional<GridKey> focus_lift_grid;
  bool deal_pending = false;
  bool stage_tick_requested = false;
  bool others_open = false;
  std::vector<AllyPickMark> ally_pick_marks;

  // --- 10. in-game panel ---
  InGameState in_game_panel;

  // --- 11. notices and status ---
  std::optional<std::string> startup_notice;
  FriendForm friend_form;
  std::optional<std::pair<uint64_t, uint64_t>> sync_progress;
  bool syncing = false;
  bool update_failed = false;

  // --- 12. job bookkeeping ---
  bool refresh_in_flight = false;
  bool refresh_again = false;
  bool statistics_in_flight = false;
  bool statistics_pending = false;
  bool open_recap_at_match_end = true;

  // --- champion select and in game ---
  // A ChampSelect message; the stored value and its consequences.
  void take_champ_select_message(std::optional<ChampSelectSession> update);
  void apply_champ_select_session(std::optional<ChampSelectSession> update);
  void rebuild_champ_select_cards();
  void build_other_champions();
  void refilter_champ_select_others();
  void renew_others_grid();
  void toggle_other_champions();
  void start_champ_select_exit();
  void start_champ_select_deal();
  bool hand_card_entering(GridKey grid, uint32_t champion_id, MonoTime now) const;
  void apply_pending_hand_hover(MonoTime now);
  // Run on the animation frame the page asked for while `stage_tick_requested`.
  void champ_select_motion_tick();
  void restart_champ_select_cards();
  void reveal_in_champ_select(float top, float bottom);
  void set_champion_sort(uint8_t sort);
  // A GameSession message (absent: no game); a RecentMatches message.
  void take_game_session_message(std::optional<ClientSession> update);
  void take_recent_games(Result<std::vector<MatchListEntry>, std::string> result, uint64_t request);
  void refresh_in_game_page();
  // The error text of the shown statistics.
  const std::optional<std::string>& shown_statistics_error() const;
  // Whether an account is known for the notices: the store's active account during a selection
  // or a game, the shown account otherwise.
  bool notice_account_known() const;
  // What the champion-select and in-game views draw.
  ChampSelectInputs champ_select_inputs() const;
  InGamePageInputs in_game_inputs() const;
  InGamePanel in_game_view_panel() const;

  // The held flag of ChampSelectHeld / ChampSelectReleased and the sort of ChampionSortChanged,
  // beside `on_event`.
  std::function<void(bool)> on_champ_select_held;
  std::function<void(uint8_t)> on_champion_sort_changed;
  // A fresh `others_grid` took the place of the old one (the view rebinds to it).
  std::function<void()> on_others_grid_renewed;
  // --- end champion select and in game ---
  // --- statistics flow ---
  // Prepares a request (account, seasons, generation); the account, or none.
  std::optional<std::string> prepare_statistics_request(bool start);
  // The stored account playing the current champion select or game.
  std::optional<std::string> session_statistics_account();
  // Prepares a request and, with start, runs it as a job; the caller keeps the in-flight marks.
  void request_statistics_refresh(bool start);
  void store_home_statistics(std::optional<Result<Statistics, std::string>> second);
  // Pushes the current statistics into every view that shows them.
  void refresh_statistics_views();
  // Computes the statistics at once on this thread.
  void reload_statistics_now();
  void apply_statistics_message(msg::Statistics& m);
  // The end of a statistics job that posted no result: its mark is released and a waiting
  // request runs.
  void statistics_job_ended();
  // The state-filter tabs of the statistics page: option i of those offered.
  void choose_champion_state_filter(size_t option);
  // The official progression value the statistics page's cards show, when it applies.
  std::optional<int32_t> statistics_page_official_progression();
  // The notices above the page and the header's status line, from the state at this render.
  std::vector<Notice> build_notices();
  std::string status_text() const;
  // --- end statistics flow ---

  // --- ring and home banner ---
  // The challenge ring and the banner art behind it. The art decodes through a loader the
  // window gives (attach_banner_art); until then the page only keeps the source it asked for.
  Ring ring;
  std::unique_ptr<BannerArtLoader> banner_loader;
  std::unique_ptr<BannerArt> banner_art;
  SharedBannerSource banner_source;
  RingSlotBoundsCell ring_slot_bounds = std::make_shared<std::optional<RingSlotBounds>>();
  SplashMap splash_map;
  BannerModel home_banner;
  // Built by the champion-select and in-game pages; the banner shows them on kinds 3 and 4.
  BannerModel champ_select_banner;
  BannerModel in_game_banner;
  uint64_t highlight_slot = 0;
  uint64_t highlight_slot_count = 0;
  uint32_t highlight_champion = 0;
  uint8_t highlight_kind = 0;
  uint8_t highlight_tick_kind = 0;
  bool highlight_tick_requested = false;

  void attach_banner_art(std::unique_ptr<BannerArtLoader> loader, AnimationSettingRead animations,
                         std::function<void()> notify = {});
  void rebuild_ring_data();
  void update_ring_state();
  SharedBannerSource banner_art_source() const;
  std::optional<uint32_t> featured_champion() const;
  void show_champ_select_banner_art(bool lifted, std::optional<uint32_t> champion);
  void set_banner_source(SharedBannerSource source);
  void start_ring_highlight();
  void clear_ring_highlight();
  // The highlight's timing at each frame: ends it 1.2 s after its sweep or once the page is no
  // longer settled, drops the celebration banner when the sweep ends, asks for the next frame.
  void tick_ring_highlight();
  bool highlight_page_settled() const;
  std::optional<BannerHighlight> banner_highlight() const;
  void hover_ring_at(double x, double y);
  void clear_ring_hover();
  std::optional<RingHover> build_ring_hover(uint32_t champion_id) const;
  void push_lift_to_ring(GridKey grid, std::optional<int32_t> lifted);
  void apply_card_lift_change(GridKey grid, const CardLiftChanged& change);
  // The observer of the window's animation-suppression flag.
  void settle_card_tracks(bool suppressed);
  // The celebrated card the home grid's lift overlay draws at `now`, with the champion's sample
  // put first; none outside a celebration.
  struct CelebrationOverlay {
    CelebrationEntry entry;
    std::vector<LiftSample> samples;
  };
  std::optional<CelebrationOverlay> home_celebration_overlay(MonoTime now) const;
  // The statistics the home page, the ring and the banner show; none without a season.
  const Statistics* shown_statistics() const;
  // The banner of the shown kind at window width W in this frame.
  HomeBannerSpec banner_spec(double window_width) const;
  // Click on a tab of "home-filter": 0 "Tous", 1 "Restants", 2 "Validés".
  void on_home_filter_chosen(size_t tab);
  MonoTime now() const { return clock_.monotonic(); }
  // --- end ring and home banner ---
  // --- match list flow ---
  // Follows the account directory after account or data changes: the stored accounts, the
  // account select's items, the listed account and the match rows.
  void refresh_account_data();
  void spawn_match_rows_job();
  void apply_match_rows(msg::MatchRows& m);
  // Entering the matches screen, and the reset when it opens a recorded match while shown.
  void reset_matches_screen();
  // Leaving the matches screen (from apply_page_kind).
  void leave_matches_screen();
  // Refilters the list and refreshes the recap pane's inputs.
  void refresh_match_list();
  // Refilters the list only.
  void refilter_match_list();
  // The MatchList's search input: `text` is its text after the event.
  void on_match_search_changed(uint8_t code, std::string_view text);
  void on_match_placement_clicked(PlacementFilter value);
  // The "matches-list-toggle" button of the narrow layout.
  void on_match_list_toggle();
  // Releases the decoded images of the match views.
  void refresh_match_images();
  // The champion names of the card-season statistics.
  ChampionLookup match_champion_lookup() const;
  // Starts the page's match jobs on their threads; tests run them where they like.
  ThreadStarter match_job_start = system_thread_starter();
  // The Qt side's release of the decoded images of the match list and of the recap pane.
  std::function<void()> on_release_match_list_images;
  std::function<void()> on_release_recap_images;
  // --- end match list flow ---

  // --- match detail pane ---
  void on_match_list_event(const MatchListEvent& event);
  void select_match_from_list(bool requested);
  void spawn_recap_job();
  void apply_recap(msg::Recap& m);
  void request_death_recap(DeathRecapRequest request);
  void apply_death_recap(msg::DeathRecap& m);
  void apply_death_recap_fetched(const msg::DeathRecapFetched& m);
  void apply_game_data(msg::GameData& m);
  void reload_loaded_death_recap();
  // "death-recap-retry".
  void retry_death_recap_fetch();
  void update_recap_pane();
  // The detail pane to its empty state (5), advancing the recap generation.
  void reset_detail_pane();
  // --- end match detail pane ---

  // --- account select, friend form and import ---
  // The select's choice (also the friend-added handling, with a puuid).
  void choose_account(const std::string& key);
  void submit_friend_form();
  void close_friend_form();
  // The form's "Paramètres" button: asks the window for the settings screen.
  void request_friend_settings();
  void request_account_import(const std::string& puuid);
  void start_account_import(const std::string& puuid);
  // The refresh request of the window ("Actualiser", changed Riot settings).
  void request_account_refresh();
  // Replaces the select's items and groups when they differ; forgets the cached session lookup
  // then. False when nothing changed.
  bool set_account_items(std::vector<AccountItem> items);
  // The select cannot be opened while a champion select or a game runs.
  bool account_select_disabled() const;
  // The "Non mis à jour" label: the session account is not the store's active account.
  bool shows_not_updated();
  // The active account, else the last active account; none with neither.
  std::optional<std::string> reference_account_puuid() const;
  void on_friend_added(msg::FriendAdded& m);
  void on_import_progress(const msg::ImportProgress& m);
  void on_import_done(msg::ImportDone& m);
  // --- end account select, friend form and import ---

 private:
  void redraw();
  void emit_event(PageEvent event);
  void ask_frame();
  void statistics_request();
  void data_refresh();
  void end_game_session_for_account();
  void on_watch_state(msg::WatchState& m);
  void open_recap_at_end(const RecordedMatch& m);
  void on_game_session(const msg::GameSession& m);
  void on_champ_select(msg::ChampSelect& m);
  void release_images_for(uint8_t kind);
  void release_champion_table_images();
  void reset_in_game_panel();

  std::unique_ptr<PageJobs> jobs_;
  Clock& clock_;
};

// `card_images` loads the card art of the three card grids (the window's shared loader in the
// program); none leaves every card without art.
std::unique_ptr<Page> build_page(StoreHandle store, const PageInit& init, WorkerSender sender,
                                 std::unique_ptr<PageJobs> jobs, Clock& clock = system_clock(),
                                 std::shared_ptr<CardImageLoader> card_images = {});

}  // namespace th
