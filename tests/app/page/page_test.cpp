// The Page on a real store, a recording job starter and a manual clock: construction, the shown
// account, the worker messages and the page-kind transitions.
#include "app/page/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/motion/motion_watch.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;

// Counts the account refreshes the page starts, through a pointer to the fixture's counter.
class RecordingJobs final : public PageJobs {
 public:
  explicit RecordingJobs(int* refreshes) : refreshes_(refreshes) {}
  void start_account_refresh() override { ++*refreshes_; }

 private:
  int* refreshes_;
};

// A season that starts on the first of the given month, with no end.
Season season(std::string name, int32_t year, uint8_t month = 1) {
  return {std::move(name), {year, month, 1}, std::nullopt};
}

MatchListEntry listed(std::string match_id) {
  MatchListEntry entry;
  entry.match_id = std::move(match_id);
  return entry;
}

// A client session of the known kind, optionally with a game id.
ClientSession known_game(std::optional<uint64_t> game_id = std::nullopt) {
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  game.game_id = game_id;
  return game;
}

const AccountRow kMe{"puuid-me", "Moi", "EUW"};
const AccountRow kFriend{"puuid-ami", "\u00c9lodie", "Fr1"};

class PageTest : public ::testing::Test {
 protected:
  // ManualClock starts on 2023-11-14.
  void open(std::vector<Season> seasons, PageInit init = {}) {
    // Each open uses a new store in the temporary folder, with the given season table.
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(with_seasons(std::move(opened), std::move(seasons)));
    // Set before build_page, so the page's sync snapshot starts with this active account.
    store->state.lock()->active_account = kMe;
    auto [sender, receiver] = make_worker_channel();
    // The manual clock drives every time-based rule here: the fades, the throttles and the season
    // in force.
    page = build_page(store, init, sender, std::make_unique<RecordingJobs>(&refreshes), clock);
    // The match jobs are only counted here.
    page->match_job_start = [this](std::function<void()>) {
      ++match_jobs;
      return true;
    };
    page->on_event = [this](PageEvent e) { events.push_back(e); };
    page->on_animation_frame = [this] { ++frames; };
  }

  // Reduced motion is process-wide, so each test ends with it off for the next one.
  void TearDown() override { set_reduced_motion(false); }

  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<Page> page;
  // Stores both accounts and publishes the account directory.
  void store_accounts() {
    // The accounts are inserted with plain SQL; the account directory is then reloaded under the
    // connection lock so the page can see both.
    for (const AccountRow& row : {kMe, kFriend})
      test::exec(*store, "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('" + row.puuid +
                             "', '" + row.game_name + "', '" + row.tag_line + "')");
    auto db = store->connection.lock();
    ASSERT_TRUE(reload_account_directory(*store, *db).ok());
  }

  int refreshes = 0;
  int match_jobs = 0;
  int frames = 0;
  std::vector<PageEvent> events;
};

// The clock's day decides the season in force, and the options run newest first with the
// all-seasons entry last. S2's start is the latest one before that day, so S2 at row 1 is in
// force. When no season has started, the all-seasons row 3 is chosen with no season. With two
// seasons of one name, row 0, the later one, is chosen.
TEST_F(PageTest, BuildPageOffersTheSeasonsNewestFirstAndPreselectsTheSeasonInForce) {
  struct Case {
    const char* what;
    std::vector<Season> table;
    std::vector<std::string> options;
    size_t row;
    std::optional<std::string> selected;
  };
  const std::vector<Case> cases = {
      {"season in force",
       {season("S1", 2022), season("S2", 2023, 6), season("S3", 2024)},
       {"S3", "S2", "S1", kAllSeasons},
       1,
       "S2"},
      {"no season started yet",
       {season("A", 2030), season("B", 2031), season("C", 2032)},
       {"C", "B", "A", kAllSeasons},
       3,
       std::nullopt},
      {"empty table", {}, {kAllSeasons}, 0, std::nullopt},
      {"two seasons named alike: the later one's row",
       {season("Saison", 2022), season("Saison", 2023, 3)},
       {"Saison", "Saison", kAllSeasons},
       0,
       "Saison"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous page is dropped before the next one is built.
    page.reset();
    open(c.table);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->season_select.options, c.options);
    EXPECT_EQ(page->season_select.selected, c.row);
    EXPECT_EQ(page->selected_season, c.selected);
    EXPECT_EQ(page->current_season, c.selected);
  }
}

TEST_F(PageTest, BuildPageStartsAtHomeWithItsControlsAndFirstLoads) {
  for (uint8_t sort : {uint8_t{0}, uint8_t{1}}) {
    page.reset();
    refreshes = 0;
    // The init fields read here are, in order: the startup notice, syncing, opening the recap at
    // match end, and the sort index.
    open({season("S1", 2023)}, {"Notice", true, false, sort});
    EXPECT_EQ(page->sort_select.options, (std::vector<std::string>{"Ma\u00eetrise", "A\u2013Z"}));
    EXPECT_EQ(page->sort_select.selected, sort == 1 ? 1u : 0u);
    EXPECT_EQ(page->champion_sort, sort);
  }
  EXPECT_EQ(page->format_select.options, std::vector<std::string>{"Tous les Formats"});
  EXPECT_EQ(page->format_select.selected, 0u);
  EXPECT_EQ(page->format_filter.code, -1);
  EXPECT_EQ(page->target_kind, kHomeKind);
  EXPECT_EQ(page->shown_kind, kHomeKind);
  EXPECT_FALSE(page->page_transition.start);
  EXPECT_TRUE(page->champion_query.empty() && page->card_query.empty() &&
              page->champ_select_query.empty());
  EXPECT_EQ(page->champion_search.placeholder, "Rechercher");
  EXPECT_EQ(page->friend_form.riot_id_input.placeholder, "Pseudo#TAG");
  EXPECT_TRUE(page->hand_grid->whole_rows());
  EXPECT_EQ(page->others_grid->mode(), CardGridMode::OuterScroller);
  EXPECT_EQ(page->sync_snapshot.active_account, kMe);  // taken from the store
  EXPECT_EQ(page->startup_notice, "Notice");
  EXPECT_TRUE(page->syncing);
  EXPECT_FALSE(page->open_recap_at_match_end);
  EXPECT_FALSE(page->pending_ring_event.present());
  // The accounts and match list first, then the statistics, computed at once: no job runs.
  // The accounts were followed: the match rows wait for the matches screen.
  EXPECT_TRUE(page->matches_screen.match_rows_stale);
  EXPECT_EQ(page->matches_screen.listed_account, kMe.puuid);
  // The statistics already exist with none in flight, and no account refresh was started.
  EXPECT_TRUE(page->statistics);
  EXPECT_FALSE(page->statistics_in_flight);
  EXPECT_EQ(refreshes, 0);
}

// The chosen account is used if it is still stored, then the store's active account. Without
// those, the last viewed one comes before the first stored one, and with none of these nothing is
// shown.
TEST_F(PageTest, ShownAccountFollowsTheChoiceThenTheActiveThenTheLastViewed) {
  open({});
  page->accounts = {kMe, kFriend};
  EXPECT_EQ(page->shown_account(), kMe);  // the store's active account
  page->chosen_account_key = kFriend.puuid;
  EXPECT_EQ(page->shown_account(), kFriend);
  page->chosen_account_key = "removed meanwhile";
  EXPECT_EQ(page->shown_account(), kMe);
  page->sync_snapshot.active_account.reset();
  EXPECT_EQ(page->shown_account(), kMe);  // the first stored account
  page->viewed_account = kFriend;
  EXPECT_EQ(page->shown_account(), kFriend);
  page->accounts.clear();
  page->viewed_account.reset();
  EXPECT_FALSE(page->shown_account());
}

// The lookup ignores letter case, accented letters included; the cached riot id is the exact text
// and is taken again whenever the session's id changes.
TEST_F(PageTest, SessionAccountIgnoresLetterCaseAndLooksUpAgainWhenTheRiotIdChanges) {
  open({});
  page->accounts = {kMe, kFriend};
  page->champ_select_session = ChampSelectSession{"\u00e9LODIE#fr1", {}};
  EXPECT_EQ(page->session_account(), kFriend);
  EXPECT_EQ(page->session_riot_id, "\u00e9LODIE#fr1");
  page->champ_select_session->riot_id = "\u00c9lodie#FR1";  // same letters, other case
  EXPECT_EQ(page->session_account(), kFriend);
  EXPECT_EQ(page->session_riot_id, "\u00c9lodie#FR1");  // the cache key is exact text
  page->champ_select_session->riot_id = "Stranger#EUW";
  EXPECT_FALSE(page->session_account());  // a summoner that is not stored
}

TEST_F(PageTest, SelectingAnAccountResetsTheFiltersAndAlwaysReloads) {
  open({});
  store_accounts();
  page->champion_state_filter = 2;
  page->home_state_filter = 3;
  // The generation counts statistics requests: a new account bumps it twice, the same account
  // once.
  const uint64_t generation = page->statistics_generation;
  page->select_account(kFriend.puuid);
  EXPECT_EQ(page->chosen_account_key, kFriend.puuid);
  EXPECT_EQ(page->champion_state_filter, 0);
  EXPECT_EQ(page->home_state_filter, 0);
  // One for the reload, one for the job it starts.
  EXPECT_EQ(page->statistics_generation, generation + 2);
  page->home_state_filter = 3;
  page->select_account(kFriend.puuid);  // the same account: only the reload
  EXPECT_EQ(page->home_state_filter, 3);
  EXPECT_EQ(page->statistics_generation, generation + 3);
  EXPECT_EQ(page->matches_screen.listed_account, kFriend.puuid);
  // A statistics job was already running: the later requests only wait.
  EXPECT_TRUE(page->statistics_pending);

  // Settling the chosen account clears the choice.
  page->settle_account_selection(kFriend.puuid);  // the settings view activated it
  EXPECT_FALSE(page->chosen_account_key);
}

// An outcome needs the shown account to be the own one and the current season label to match the
// current season; another account gets neither the own view nor an outcome.
TEST_F(PageTest, OfficialProgressAppliesOnlyToTheOwnAccountInTheCounterSeason) {
  open({season("S1", 2023)});
  page->accounts = {kMe, kFriend};
  page->sync_snapshot.progress_check = {ProgressCheck::Differ, 12, 10};
  page->current_season = "S1";
  page->current_season_label = "S1";
  auto own = page->official_progress_for_shown();
  EXPECT_TRUE(own.own_view);
  ASSERT_TRUE(own.outcome);
  EXPECT_EQ(own.outcome->counter_value, 12u);
  page->current_season_label = "S0";
  EXPECT_FALSE(page->official_progress_for_shown().outcome);
  page->current_season_label = "S1";
  page->chosen_account_key = kFriend.puuid;
  auto other = page->official_progress_for_shown();
  EXPECT_FALSE(other.own_view);
  EXPECT_FALSE(other.outcome);
}

// A message equal to the state the page already holds causes no redraw.
TEST_F(PageTest, AWatchStateWithNothingNewDrawsNothing) {
  open({});
  page->syncing = false;
  const uint64_t redraws = page->redraws;
  page->apply_worker_message(msg::WatchState{page->sync_snapshot, {}, {}, false});
  EXPECT_EQ(page->redraws, redraws);

  // Each difference counts as new: the status, the sync flags, a signal, a change.
  SyncStatus other = page->sync_snapshot;
  // Each following message differs in one way and costs exactly one redraw: a new issue, then a
  // progress to clear, then the account-data change flag, which also marks the match rows stale.
  other.last_issue = SyncIssue{SyncIssue::Kind::RateLimited, "trop de requ\u00eates"};
  page->apply_worker_message(msg::WatchState{other, {}, {}, false});
  EXPECT_EQ(page->redraws, redraws + 1);
  EXPECT_EQ(page->sync_snapshot, other);
  page->sync_progress = std::make_pair(1u, 4u);
  page->apply_worker_message(msg::WatchState{other, {}, {}, false});
  EXPECT_EQ(page->redraws, redraws + 2);
  EXPECT_FALSE(page->sync_progress);
  page->matches_screen.match_rows_stale = false;
  page->apply_worker_message(msg::WatchState{other, {}, {}, true});
  EXPECT_EQ(page->redraws, redraws + 3);
  EXPECT_TRUE(page->matches_screen.match_rows_stale);  // the account data followed the change
}

// Both the match id and the game id come from the start time, so start 555 gives EUW1_555 and game
// 555; the outcome is cast to the milestone.
RecordedMatch recorded(std::string puuid, std::optional<std::string> season_name, uint8_t outcome,
                       int64_t start, uint32_t champion) {
  RecordedMatch r;
  r.puuid = std::move(puuid);
  r.match_id = "EUW1_" + std::to_string(start);
  r.game_id = static_cast<uint64_t>(start);
  r.season = std::move(season_name);
  r.started_at_ms = start;
  r.champion_id = champion;
  r.milestone = static_cast<MatchMilestone>(outcome);
  return r;
}

// The pending ring event is the greatest match by outcome, then by start, then by champion.
// Matches of another account, another season or no season are skipped, and 255 stands for nothing
// pending.
TEST_F(PageTest, RecordedMatchesOfTheShownSeasonPickTheGreatestForTheRing) {
  struct Case {
    const char* what;
    std::vector<RecordedMatch> matches;
    uint8_t outcome;  // 255: nothing pending
    int64_t start;
    int32_t champion;
  };
  const std::vector<Case> cases = {
      {"greater outcome wins",
       {recorded(kMe.puuid, "S1", 1, 900, 7), recorded(kMe.puuid, "S1", 2, 100, 3)},
       2,
       100,
       3},
      {"equal outcomes: the later start",
       {recorded(kMe.puuid, "S1", 1, 100, 9), recorded(kMe.puuid, "S1", 1, 200, 4)},
       1,
       200,
       4},
      {"equal outcome and start: the greater champion",
       {recorded(kMe.puuid, "S1", 0, 100, 40), recorded(kMe.puuid, "S1", 0, 100, 41),
        recorded(kMe.puuid, "S1", 0, 100, 12)},
       0,
       100,
       41},
      {"another account, another season, no season: skipped",
       {recorded(kFriend.puuid, "S1", 2, 100, 1), recorded(kMe.puuid, "S0", 2, 100, 2),
        recorded(kMe.puuid, std::nullopt, 2, 100, 3)},
       255,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.reset();
    open({season("S1", 2023)}, {std::nullopt, false, false, 0});
    page->current_season_label = "S1";
    const uint64_t generation = page->statistics_generation;
    page->apply_worker_message(msg::WatchState{page->sync_snapshot, c.matches, {}, false});
    EXPECT_EQ(page->pending_ring_event.outcome, c.outcome);
    // Whenever an event is pending, the highlight and banner are set and a statistics request is
    // made.
    if (c.outcome != 255) {
      EXPECT_EQ(page->pending_ring_event.started_at_ms, c.start);
      EXPECT_EQ(page->pending_ring_event.champion_id, c.champion);
      EXPECT_TRUE(page->ring_highlight_pending);
      EXPECT_TRUE(page->celebration_banner);
      EXPECT_EQ(page->celebrated_card_champion, c.champion);
      EXPECT_GT(page->statistics_generation, generation);
    }
  }
}

TEST_F(PageTest, UnderReducedMotionARecordedMatchIsNotCelebrated) {
  open({season("S1", 2023)}, {std::nullopt, false, false, 0});
  page->current_season_label = "S1";
  set_reduced_motion(true);
  page->apply_worker_message(
      msg::WatchState{page->sync_snapshot, {recorded(kMe.puuid, "S1", 2, 100, 3)}, {}, false});
  EXPECT_FALSE(page->pending_ring_event.present());
  EXPECT_FALSE(page->ring_highlight_pending);
}

TEST_F(PageTest, ARecordedGameEndsTheSessionAndOpensItsRecapWhenAsked) {
  open({season("S1", 2023)}, {std::nullopt, false, true, 0});
  page->current_season_label = "S1";
  page->selected_season = "S0";  // a filter that hides the new match
  page->accounts = {kMe};        // the game's summoner is the shown account
  // Game id 555 is the one the recorded match below carries, which ties the two together.
  ClientSession game = known_game(555);
  game.riot_id = "Moi#EUW";
  page->apply_worker_message(msg::GameSession{game});
  EXPECT_EQ(events, std::vector<PageEvent>{PageEvent::GameStarted});
  EXPECT_EQ(page->target_kind, kInGameKind);
  page->finish_page_transition();
  EXPECT_EQ(page->shown_kind, kInGameKind);

  // The recorded match of that game ends the session. Because the filter hid it, the selected
  // season switches to S1, and the match waits to be opened on the matches screen.
  page->apply_worker_message(
      msg::WatchState{page->sync_snapshot, {recorded(kMe.puuid, "S1", 2, 555, 3)}, {}, true});
  EXPECT_FALSE(page->game_session);
  ASSERT_TRUE(page->finished_game);
  EXPECT_EQ(page->matches_screen.rows.pending_match_id, "EUW1_555");
  EXPECT_EQ(page->selected_season, "S1");
  EXPECT_EQ(page->season_select.options[*page->season_select.selected], "S1");
  EXPECT_EQ(page->target_kind, kMatchesKind);
  // Leaving the game made S0 the card season: the celebration of the S1 match was cancelled.
  EXPECT_FALSE(page->highlight_on_matches);
  EXPECT_EQ(events.back(), PageEvent::RecapOpened);

  // The client still reports the finished game: it stays finished.
  page->apply_worker_message(msg::GameSession{game});
  EXPECT_FALSE(page->game_session);
  // No second event: the finished game is not started again.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(PageTest, AClientFailureIsNoGameSessionAndEndsARunningOne) {
  open({});
  set_reduced_motion(true);
  page->accounts = {kMe, kFriend};
  // An account is chosen first, to show that a client failure leaves the choice alone.
  page->select_account(kFriend.puuid);
  // A tab is visible when its kind is not negative.
  auto in_game_tab = [&] {
    for (const TabEntry& tab : page->tabs())
      if (tab.id == std::string("tab-in-game") && tab.kind >= 0) return true;
    return false;
  };

  // A failed client session counts as no session: no event and no in-game tab.
  page->apply_worker_message(msg::GameSession{ClientSession::failed("Client injoignable")});
  EXPECT_FALSE(page->game_session);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(in_game_tab());
  EXPECT_EQ(page->target_kind, kHomeKind);
  EXPECT_EQ(page->chosen_account_key, kFriend.puuid) << "the chosen account stays";

  // Under reduced motion the game page is shown at once.
  page->apply_worker_message(msg::GameSession{known_game(555)});
  ASSERT_EQ(page->shown_kind, kInGameKind);
  // The failure ends the running game and returns home without a second event.
  page->apply_worker_message(msg::GameSession{ClientSession::failed("Client injoignable")});
  EXPECT_FALSE(page->game_session);
  EXPECT_FALSE(in_game_tab());
  EXPECT_EQ(page->target_kind, kHomeKind);
  EXPECT_EQ(events, std::vector<PageEvent>{PageEvent::GameStarted});
}

TEST_F(PageTest, BackgroundFailedClearsTheInFlightMarkOfItsJobKind) {
  struct Case {
    BackgroundJob job;
    bool* (*mark)(Page&);
  };
  // Each job kind is paired with an accessor for its own in-flight flag.
  const std::vector<Case> cases = {
      {BackgroundJob::Statistics, [](Page& p) { return &p.statistics_in_flight; }},
      {BackgroundJob::MatchRows, [](Page& p) { return &p.matches_screen.match_rows_in_flight; }},
      {BackgroundJob::Recap, [](Page& p) { return &p.matches_screen.recap_in_flight; }},
      {BackgroundJob::DeathRecap, [](Page& p) { return &p.matches_screen.death_recap_in_flight; }},
  };
  open({});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.job));
    *c.mark(*page) = true;
    page->update_failed = false;
    // The failure clears that flag and marks the update as failed.
    page->apply_worker_message(msg::BackgroundFailed{c.job});
    EXPECT_FALSE(*c.mark(*page));
    EXPECT_TRUE(page->update_failed);
  }
  // A job of no kind leaves the marks alone.
  page->statistics_in_flight = true;
  page->apply_worker_message(msg::BackgroundFailed{});
  EXPECT_TRUE(page->statistics_in_flight);
}

// An Accounts message that arrives while another refresh was asked for starts it at once and keeps
// the refresh in flight; the next one, with no request waiting, ends it. RefreshFailed clears the
// refresh and sync flags and records the failure without starting a refresh.
TEST_F(PageTest, AccountsAndRefreshFailedRunTheRefreshProtocol) {
  open({});
  page->refresh_in_flight = true;
  page->refresh_again = true;
  page->update_failed = true;
  page->apply_worker_message(msg::Accounts{page->sync_snapshot});
  EXPECT_EQ(refreshes, 1);  // the refresh asked for meanwhile
  EXPECT_TRUE(page->refresh_in_flight);
  EXPECT_FALSE(page->update_failed);
  page->apply_worker_message(msg::Accounts{page->sync_snapshot});
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(page->refresh_in_flight);

  page->refresh_in_flight = page->refresh_again = true;
  page->syncing = true;
  page->apply_worker_message(msg::RefreshFailed{});
  EXPECT_FALSE(page->refresh_in_flight || page->refresh_again || page->syncing);
  EXPECT_TRUE(page->update_failed);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(PageTest, ResultsOfStaleGenerationsAreDropped) {
  open({});
  page->statistics.reset();  // computed by the construction
  // Both are cleared, so a dropped result can be seen to leave them unset.
  page->match_count_known = false;
  Statistics stats;
  stats.rows.push_back({});
  // Results are applied only when their generation equals the page's: 4 against 5 is dropped, yet
  // the job still counts as ended.
  page->statistics_generation = 5;
  page->apply_worker_message(msg::Statistics{true, 3, stats, 4, std::nullopt});
  EXPECT_FALSE(page->statistics);
  EXPECT_FALSE(page->match_count_known);
  EXPECT_FALSE(page->statistics_in_flight);  // the job is over all the same
  page->apply_worker_message(msg::Statistics{true, 3, stats, 5, std::nullopt});
  EXPECT_TRUE(page->statistics);
  EXPECT_EQ(page->match_count, 3u);

  page->matches_screen.match_rows_generation = 2;
  page->matches_screen.rows.entries = std::vector<MatchListEntry>{listed("EUW1_1")};
  // Match rows of generation 1 against 2 are dropped; generation 2 replaces the rows and drops a
  // pending match that is no longer listed.
  page->apply_worker_message(msg::MatchRows{std::vector<MatchListEntry>{listed("EUW1_9")}, 1});
  EXPECT_EQ(page->matches_screen.rows.entries->front().match_id, "EUW1_1");
  page->matches_screen.rows.pending_match_id = "EUW1_1";
  page->apply_worker_message(msg::MatchRows{std::vector<MatchListEntry>{listed("EUW1_9")}, 2});
  EXPECT_EQ(page->matches_screen.rows.entries->front().match_id, "EUW1_9");
  EXPECT_FALSE(page->matches_screen.rows.pending_match_id);  // no longer listed

  page->matches_screen.recap_generation = 3;
  page->matches_screen.recap_in_flight = true;
  // A stale empty recap leaves the detail unchanged instead of marking the match as gone.
  page->apply_worker_message(msg::Recap{std::optional<MatchRecap>{}, DeathRecapStatus{}, {}, 2});
  EXPECT_EQ(detail_state(page->matches_screen.detail), 5);  // not "no longer stored"
  EXPECT_FALSE(page->matches_screen.recap_in_flight);       // the job is over all the same
}

// Progress is always stored, but it reloads the account data at most once a second, counted from
// the last statistics request.
TEST_F(PageTest, ProgressRefreshesTheDataAtMostOncePerSecond) {
  open({});
  // Each refresh of the account data marks the match rows stale.
  const auto refreshed = [&] {
    return std::exchange(page->matches_screen.match_rows_stale, false);
  };
  // Clears the stale mark left by construction, which made the first request at the clock's start.
  refreshed();
  // Progress at the same instant as that request: no reload.
  page->apply_worker_message(msg::Progress{1, 10});
  EXPECT_EQ(page->sync_progress, std::make_pair(uint64_t{1}, uint64_t{10}));
  EXPECT_FALSE(refreshed());
  // A full second later, the next progress reloads.
  clock.advance(1000ms);
  page->apply_worker_message(msg::Progress{2, 10});
  EXPECT_TRUE(refreshed());
  clock.advance(999ms);  // within a second of that refresh's statistics request
  page->apply_worker_message(msg::Progress{3, 10});
  EXPECT_FALSE(refreshed());
  EXPECT_EQ(page->sync_progress, std::make_pair(uint64_t{3}, uint64_t{10}));
}

// Phase 0 runs for 130 ms on a square curve, value = start + (1 - start) * (t/130)^2, so 65 ms
// from 0 gives 0.25 and from 0.5 gives 0.625. Phase 1 runs for 280 ms on a cube, value = start *
// (1 - t/280)^3, so 140 ms from 1 gives 0.125. After its end, each phase holds at 1 or 0.
TEST(PageFade, ValueFollowsThePhaseCurves) {
  const MonoTime t0 = MonoTime{} + 1h;
  struct Case {
    uint8_t phase;
    float start_value;
    Millis elapsed;
    float v;
  };
  const std::vector<Case> cases = {
      {0, 0.0f, 0ms, 0.0f},     {0, 0.0f, 65ms, 0.25f},    {0, 0.0f, 130ms, 1.0f},
      {0, 0.5f, 65ms, 0.625f},  {0, 0.0f, 500ms, 1.0f},    {1, 1.0f, 0ms, 1.0f},
      {1, 1.0f, 140ms, 0.125f}, {1, 0.5f, 140ms, 0.0625f}, {1, 1.0f, 280ms, 0.0f},
      {0, 0.3f, -240ms, 0.3f},  // a start in the future: no time has passed yet
  };
  for (const Case& c : cases) {
    // Start time, start value, phase.
    PageTransition t{t0, c.start_value, c.phase};
    EXPECT_NEAR(page_fade_value(t, t0 + c.elapsed), c.v, 1e-5)
        << int(c.phase) << " " << c.elapsed.count();
  }
  // A transition with no start gives 0.
  EXPECT_EQ(page_fade_value({}, t0), 0.0f);
}

// The challenge and matches tabs always show. The in-game tab needs a game, and a champion select
// hides it when both sessions are held.
TEST(PageTabs, VisibilityFollowsTheSessions) {
  auto shown = [](const TabState& state) {
    std::vector<std::string> ids;
    for (const TabEntry& tab : tab_entries(state))
      if (tab.kind >= 0) ids.push_back(tab.id);
    return ids;
  };
  EXPECT_EQ(shown({false, false}), (std::vector<std::string>{"tab-challenge", "tab-matches"}));
  EXPECT_EQ(shown({false, true}),
            (std::vector<std::string>{"tab-challenge", "tab-matches", "tab-in-game"}));
  EXPECT_EQ(shown({true, true}),
            (std::vector<std::string>{"tab-challenge", "tab-matches", "tab-champ-select"}));
  EXPECT_EQ(std::string(tab_entries({})[0].label), "D\u00e9fi");
  EXPECT_EQ(std::string(tab_entries({true, false})[2].label), "S\u00e9lection");
  // The home tab counts as selected while the statistics kind is the target.
  EXPECT_TRUE(tab_selected(kHomeKind, kStatisticsKind));
  EXPECT_FALSE(tab_selected(kMatchesKind, kStatisticsKind));
}

// Each refused request leaves the target unchanged, starts no transition and draws nothing.
TEST_F(PageTest, RequestPageKindRefusesSilently) {
  struct Case {
    const char* what;
    bool champ_select;
    bool game;
    uint8_t kind;
  };
  const std::vector<Case> cases = {
      {"the kind already asked for", false, false, kHomeKind},
      {"in game without a game session", false, false, kInGameKind},
      {"in game while a champion select is held", true, true, kInGameKind},
      {"champion select without a session", false, true, kChampSelectKind},
  };
  open({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page->champ_select_session.reset();
    page->game_session.reset();
    if (c.champ_select) page->champ_select_session = ChampSelectSession{};
    if (c.game) page->game_session = known_game();
    const uint64_t redraws = page->redraws;
    page->request_page_kind(c.kind);
    EXPECT_EQ(page->target_kind, kHomeKind);
    EXPECT_FALSE(page->page_transition.start);
    EXPECT_EQ(page->redraws, redraws);
  }
}

TEST_F(PageTest, ASecondClickDuringTheFadeOutFadesBackWithoutApplyingTheOtherKind) {
  open({});
  // The target changes at once and one animation frame is asked for.
  page->request_page_kind(kMatchesKind);
  EXPECT_EQ(page->target_kind, kMatchesKind);  // the tab is selected at once
  EXPECT_TRUE(tab_selected(kMatchesKind, page->target_kind));
  EXPECT_EQ(frames, 1);
  clock.advance(65ms);
  page->tick_page_transition();
  EXPECT_NEAR(page->fade_value(), 0.25f, 1e-5);
  // A request back during the fade-out turns it into a fade-in from the current 0.25, so home
  // stays shown and the matches kind is never applied.
  page->request_page_kind(kHomeKind);
  EXPECT_EQ(page->page_transition.phase, 1);
  EXPECT_NEAR(page->page_transition.start_value, 0.25f, 1e-5);
  // At most 40 ticks of 16 ms, more than the 280 ms the fade-in needs.
  for (int i = 0; i < 40 && page->page_transition.start; ++i) {
    clock.advance(16ms);
    page->tick_page_transition();
    EXPECT_EQ(page->shown_kind, kHomeKind);
  }
  EXPECT_FALSE(page->page_transition.start);
  EXPECT_EQ(page->matches_screen.match_rows_generation,
            0u);  // the matches screen was never entered
  // Once the transition is finished, no further tick is asked for.
  EXPECT_FALSE(page->transition_tick_requested);
}

// Ticks come every 10 ms. The kind is applied when the 130 ms fade-out ends, and the 280 ms
// fade-in ends the transition at 410 ms.
TEST_F(PageTest, ASwitchFadesOutAppliesTheKindAndFadesInInAboutFourTenthsOfASecond) {
  open({});
  page->request_page_kind(kMatchesKind);
  Millis elapsed{0};
  std::optional<Millis> applied_at;
  while (page->page_transition.start && elapsed < 2000ms) {
    clock.advance(10ms);
    elapsed += 10ms;
    page->tick_page_transition();
    if (!applied_at && page->shown_kind == kMatchesKind) applied_at = elapsed;
  }
  ASSERT_TRUE(applied_at);
  EXPECT_EQ(*applied_at, 130ms);
  EXPECT_EQ(elapsed, 410ms);
  EXPECT_EQ(page->fade_value(), 0.0f);
  EXPECT_EQ(page->matches_screen.match_rows_generation, 1u);  // entered once
}

TEST_F(PageTest, WithReducedMotionASwitchIsImmediate) {
  open({});
  set_reduced_motion(true);
  page->request_page_kind(kMatchesKind);
  EXPECT_EQ(page->shown_kind, kMatchesKind);
  EXPECT_FALSE(page->page_transition.start);
  // No animation frame is requested at all.
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(page->fade_value(), 0.0f);
}

TEST_F(PageTest, AKindIsReachedOnceItIsShownAndStaysReached) {
  open({});
  // reached_kinds holds one bit per kind, set when the kind is shown, not when it is asked for.
  const auto reached = [&](uint8_t kind) { return (page->reached_kinds & (1u << kind)) != 0; };
  EXPECT_TRUE(reached(kHomeKind));
  EXPECT_FALSE(reached(kMatchesKind));
  // During the fade the matches screen is asked for but not yet shown.
  page->request_page_kind(kMatchesKind);
  ASSERT_TRUE(page->page_transition.start);
  EXPECT_FALSE(reached(kMatchesKind));
  set_reduced_motion(true);
  page->request_page_kind(kStatisticsKind);
  EXPECT_TRUE(reached(kStatisticsKind));
  // Going back home keeps the statistics bit; a bit is never cleared.
  page->request_page_kind(kHomeKind);
  EXPECT_TRUE(reached(kStatisticsKind));
  EXPECT_FALSE(reached(kChampSelectKind));
  EXPECT_FALSE(reached(kInGameKind));
}

TEST_F(PageTest, LeavingTheMatchesScreenDropsItsRunningLoads) {
  open({});
  set_reduced_motion(true);
  page->request_page_kind(kMatchesKind);
  MatchesScreen& s = page->matches_screen;
  s.match_rows_in_flight = true;
  s.rows.selected_match_id = "EUW1_1";
  s.detail = DetailRecap{"EUW1_1", nullptr, nullptr, {recap::DeathRecapFetch::State::Loaded, {}}};
  // Leaving bumps both generations by one so the results of running loads are dropped, marks the
  // rows stale, and clears the selection and the detail.
  const uint64_t rows = s.match_rows_generation, recap = s.recap_generation;
  page->request_page_kind(kHomeKind);
  EXPECT_TRUE(s.match_rows_stale);
  EXPECT_EQ(s.match_rows_generation, rows + 1);
  EXPECT_EQ(s.recap_generation, recap + 1);
  EXPECT_FALSE(s.rows.selected_match_id);
  EXPECT_EQ(detail_state(s.detail), 5);
}

TEST_F(PageTest, HoldingTheMotionEndsTheFadeOnTheTargetAndReleaseRestartsTheMotions) {
  open({});
  page->request_page_kind(kMatchesKind);
  clock.advance(50ms);
  // Holding the motion mid-fade jumps to the target and ends the transition.
  page->hold_page_motion();
  EXPECT_EQ(page->shown_kind, kMatchesKind);
  EXPECT_FALSE(page->page_transition.start);
  EXPECT_TRUE(page->motion_suppressed());
  page->request_page_kind(kHomeKind);  // while held: at once
  EXPECT_EQ(page->shown_kind, kHomeKind);
  page->release_page_motion();
  EXPECT_FALSE(page->motion_suppressed());
}

// The recent games are kept while the game runs; they go back to loading only once the session has
// ended and the page is left.
TEST_F(PageTest, LeavingTheInGamePageEmptiesItsPanelOnlyOnceTheGameEnded) {
  open({});
  set_reduced_motion(true);
  const ClientSession game = known_game(7);
  page->apply_worker_message(msg::GameSession{game});
  ASSERT_EQ(page->shown_kind, kInGameKind);
  page->in_game_panel.recent = RecentGamesLoaded{};
  page->request_page_kind(kMatchesKind);
  // the game still runs
  EXPECT_TRUE(std::holds_alternative<RecentGamesLoaded>(page->in_game_panel.recent));
  page->request_page_kind(kInGameKind);
  page->game_session.reset();
  page->request_page_kind(kHomeKind);
  EXPECT_TRUE(std::holds_alternative<RecentGamesLoading>(page->in_game_panel.recent));
}

}  // namespace
}  // namespace th
