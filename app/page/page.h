#pragma once
// Page: the whole state of the main window's content under the title bar, and the handlers that
// change it: construction, the shown account, the worker messages, the page-kind transitions
// and the filter controls. Plain C++ on the UI thread; the Qt side exposes it and forwards input.
//
// Operations that belong to the statistics flow, the match list flow, the ring and celebration,
// the champion-select and in-game pages and the account select are members of this class whose
// bodies only record that they were asked (`later_calls`); they grow their real work with those
// flows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/card_grid/card_grid.h"
#include "app/banner_art/state/banner_art.h"
#include "app/card_lift/card_lift.h"
#include "app/page/home/banner/home_banner.h"
#include "app/page/home/content/banner_texts.h"
#include "app/page/page_event.h"
#include "app/page/ring_hover/ring_hover.h"
#include "app/ring/ticks/ring.h"
#include "app/theme/motion_marker.h"
#include "app/worker/threads.h"
#include "app/worker/worker_message.h"
#include "core/seasons/seasons.h"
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

// One entry of the account select.
struct AccountItem {
  std::string key;  // the puuid
  std::string label;
  bool operator==(const AccountItem&) const = default;
};

struct AccountSelect {
  std::vector<std::vector<AccountItem>> groups;
  std::optional<std::string> selected_key;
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

// How the page starts its one-shot jobs; tests record the requests instead.
class PageJobs {
 public:
  virtual ~PageJobs() = default;
  virtual void start_account_refresh() = 0;
};
// Spawns each job on its own thread with the page's store and a clone of its sender.
std::unique_ptr<PageJobs> spawn_page_jobs(StoreHandle store, WorkerSender sender);

// Operations of the flows that are built beside the Page; recorded when asked.
enum class LaterOp : uint8_t {
  RequestStatisticsRefresh,  // arg: start
  RefreshAccountData,
  StoreHomeStatistics,
  RefreshStatisticsViews,
  ApplyChampSelectSession,  // arg: a session given
  StartChampSelectExit,
  RestartChampSelectCards,
  StartChampSelectDeal,
  RebuildChampSelectCards,
  RefilterChampSelectOthers,
  ChangeChampionSort,  // arg: the sort byte
  ChampSelectMotionTick,
  ResetMatchesScreen,
  RefreshMatchImages,
  RefreshMatchList,
  SelectMatchFromList,
  SpawnMatchRowsJob,
  SpawnRecapJob,
  RequestDeathRecap,
  ApplyRecap,
  ApplyDeathRecap,
  ApplyDeathRecapFetched,
  ApplyGameData,
  ApplyFriendAdded,
  ApplyImportProgress,
  StartAccountImport,
  RefreshInGamePage,
  ChooseAccount,
  ReleaseChampionTableImages,
  SaveApiKeyInput,
  HandCardStillEntering,  // arg: the champion id
  RevealOthersCard,
};
struct LaterCall {
  LaterOp op;
  int64_t arg = 0;
  bool operator==(const LaterCall&) const = default;
};

// The keys of the page's three card grids in the card lift.
inline constexpr GridKey kHomeGridKey = 1;
inline constexpr GridKey kHandGridKey = 2;
inline constexpr GridKey kOthersGridKey = 3;

// What the matches screen keeps for the page's bookkeeping (its views join it with the match
// list flow).
struct MatchesScreen {
  uint8_t detail_state = 5;  // 0..4 recap shown, 5 nothing selected, 6 loading, 7 missing, 8 error
  std::vector<MatchListEntry> match_entries;
  std::optional<std::string> selected_match;
  std::optional<std::string> wanted_match;
  std::optional<std::string> matches_error;
  SharedCatalog shared_catalog;
  uint64_t match_rows_generation = 0;
  uint64_t recap_generation = 0;
  bool match_rows_in_flight = false;
  bool match_rows_pending = false;
  bool match_rows_stale = false;
  bool recap_in_flight = false;
  bool recap_pending = false;
  bool death_recap_in_flight = false;
  bool pending_death_recap = false;
  std::optional<std::string> last_forced_death_recap;
  std::string placement_filter_query;  // the list's own search
  uint8_t placement_filter = 0;
};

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

struct InGamePanel {
  uint8_t rows_state = 0;  // 0 loading, 1 rows, 2 failed
  std::optional<uint64_t> request_key;
  uint64_t request = 0;
  std::vector<std::string> stat_lines;
};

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
  TextInput riot_id_input{{}, "Pseudo#TAG"};
  std::vector<std::string> friend_keys;
  bool friend_form_open = false;
  bool friend_busy = false;
};

// What the table on the statistics page was last given.
struct ChampionTableInput {
  std::vector<ChampionStats> rows;
  bool season = false;
};

class Page {
 public:
  Page(StoreHandle store, WorkerSender sender, std::unique_ptr<PageJobs> jobs, Clock& clock);
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // --- construction ---
  friend std::unique_ptr<Page> build_page(StoreHandle store, const PageInit& init,
                                          WorkerSender sender, std::unique_ptr<PageJobs> jobs,
                                          Clock& clock);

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
  // One turn of the message loop: applies the next queued message whole. Ended once every
  // sender is gone; the loop then drops the receiver.
  enum class PumpStatus { Applied, Empty, Ended };
  static PumpStatus apply_next_message(Page& page, WorkerReceiver& receiver);

  // --- page kinds ---
  void request_page_kind(uint8_t kind);
  void tick_page_transition();
  void finish_page_transition();
  void apply_page_kind();
  void hold_page_motion();
  void release_page_motion();
  bool motion_suppressed() const;
  float fade_value() const { return page_fade_value(page_transition, clock_.monotonic()); }
  std::vector<TabEntry> tabs() const;
  // The per-frame motion bookkeeping before the elements are drawn.
  void render_page_bookkeeping();

  // --- selects and inputs ---
  void on_account_chosen(std::optional<std::string> key);
  void on_season_chosen(std::optional<std::string> value);
  void on_format_chosen(std::optional<std::string> value);
  void on_sort_chosen(std::optional<std::string> value);
  void on_champion_search_changed(uint8_t code);
  void on_card_search_changed(uint8_t code);
  void on_champ_select_search_changed(uint8_t code);
  void on_key_input_event(uint8_t code);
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
  ChampionTableInput champion_table;
  std::unique_ptr<CardGrid> home_grid;
  std::unique_ptr<CardGrid> hand_grid;
  std::unique_ptr<CardGrid> others_grid;
  std::shared_ptr<OuterScroll> page_scroll;
  std::shared_ptr<std::optional<float>> others_grid_origin;

  // --- 3. page kind and transition ---
  uint8_t target_kind = kHomeKind;
  uint8_t shown_kind = kHomeKind;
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
  std::optional<std::string> home_statistics_key;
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
  bool celebrated_card_found = false;
  int32_t celebrated_card_champion = 0;
  bool ring_highlight_pending = false;
  bool highlight_on_matches = false;
  std::optional<RingHover> hovered_slot;
  std::optional<GridKey> lift_grid;  // the grid that owns the current card lift
  bool home_cards_stale = false;

  // --- 9. champion select and card lift ---
  CardLift card_lift;
  bool champ_select_deal = false;  // a staged entrance of the hand is scheduled
  bool hand_exit = false;          // the hand is leaving
  bool pending_hand_hover = false;
  std::optional<GridKey> focus_lift_grid;
  bool deal_pending = false;
  bool stage_tick_requested = false;
  bool others_open = false;
  size_t ally_pick_marks = 0;

  // --- 10. in-game panel ---
  InGamePanel in_game_panel;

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

  // --- account refresh request ---
  // The title bar's refresh and the settings' Riot changes: an account refresh job, or a mark
  // that one more runs when the running one ends. (A shown friend is refreshed by an import
  // once the account import is built.)
  void request_account_refresh();
  // --- end account refresh request ---

  // Later-flow operations asked for, in order.
  std::vector<LaterCall> later_calls;

 private:
  void later(LaterOp op, int64_t arg = 0) { later_calls.push_back({op, arg}); }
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
  void reset_in_game_panel();

  std::unique_ptr<PageJobs> jobs_;
  Clock& clock_;
};

std::unique_ptr<Page> build_page(StoreHandle store, const PageInit& init, WorkerSender sender,
                                 std::unique_ptr<PageJobs> jobs, Clock& clock = system_clock());

}  // namespace th
