// The champion-select and in-game pages of the Page on a real store, a recording job starter and
// a manual clock: how sessions are classified, when the hand is dealt, its marks, hover and exit,
// the other champions, the card sort, and the recent games of the champion in game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "app/card_order/card_order.h"
#include "app/motion/motion_watch.h"
#include "app/page/page.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;

// One recorded `start_recent_games` call; the defaulted equality lets a test compare a whole
// request in one expectation.
struct RecentRequest {
  std::string puuid;
  std::string season;
  uint32_t champion = 0;
  uint64_t request = 0;
  bool operator==(const RecentRequest&) const = default;
};

// Records the recent-games requests the page starts instead of running them, and ignores account
// refreshes. This lets tests assert which requests were made and with which generation number.
class RecordingJobs final : public PageJobs {
 public:
  explicit RecordingJobs(std::vector<RecentRequest>* recent) : recent_(recent) {}
  void start_account_refresh() override {}
  void start_recent_games(const std::string& puuid, const std::string& season, uint32_t champion,
                          uint64_t request) override {
    recent_->push_back({puuid, season, champion, request});
  }

 private:
  // Not owned: it points at the fixture's `recent` vector.
  std::vector<RecentRequest>* recent_;
};

// `key` copies `name` before `name` is moved from, so both fields hold the champion's name.
// Swapping these two lines would leave `key` empty.
ChampionStats row(uint32_t id, std::string name, uint64_t games = 0) {
  ChampionStats r;
  r.id = id;
  r.key = name;
  r.name = std::move(name);
  r.games = games;
  return r;
}

// Six champions in row order; the favourites below are 5, 1 and 3 in the client's order.
const std::vector<ChampionStats> kRows = {row(1, "Ahri", 4),    row(2, "Brand"),
                                          row(3, "Caitlyn", 2), row(4, "Darius"),
                                          row(5, "Ezreal", 1),  row(6, "Fiora")};

// The default session is the fixture's own summoner with favourites 5, 1, 3 in the client's order.
// The page deals them in row order, so the expected hand is 1, 3, 5.
ChampSelectSession session(
    std::string riot_id = "Moi#EUW",
    std::optional<std::vector<ChampionId>> favorites = std::vector<ChampionId>{5, 1, 3}) {
  ChampSelectSession s{std::move(riot_id), {}};
  s.snapshot.crowd_favorites = std::move(favorites);
  return s;
}

// Builds a known game session. With no champion, `champion_known` is false and the id falls back
// to 0.
ClientSession game(std::optional<uint64_t> id, std::string riot_id = "Moi#EUW",
                   std::optional<uint32_t> champion = 3) {
  ClientSession g;
  g.kind = ClientSession::Kind::Known;
  g.game_id = id;
  g.riot_id = std::move(riot_id);
  g.champion_known = champion.has_value();
  g.champion_id = champion.value_or(0);
  return g;
}

// `kMe` is the active account and matches the sessions' default Riot ID "Moi#EUW". `kOther`
// matches "Autre#EUW".
const AccountRow kMe{"puuid-me", "Moi", "EUW"};
const AccountRow kOther{"puuid-autre", "Autre", "EUW"};

// Builds a page on a fresh on-disk store, records the page's events, held flags and animation
// frames, and drives time only through `clock`. The helpers below send messages in the order the
// workers would, then set the statistics as the statistics flow would leave them.
class ChampSelectFlowTest : public ::testing::Test {
 protected:
  // Every test starts with a page whose statistics are already loaded.
  void SetUp() override { open(); }
  // `set_reduced_motion` is not tied to the page, so turning it off here keeps one test's setting
  // from reaching the next test.
  void TearDown() override { set_reduced_motion(false); }

  // Tests that loop over cases call this again. The incremented `opens` gives each call a new
  // database file, so no case sees the rows of the previous one.
  void open(PageInit init = {}) {
    // Drops the old page before the store handle it was built with is replaced.
    page.reset();
    auto opened =
        test::open_test_store(folder.path() / ("tallyhorn" + std::to_string(++opens) + ".db"));
    ASSERT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    store->state.lock()->active_account = kMe;
    // Both accounts are stored: the page reads them from the account directory.
    test::exec(*store,
               "INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES "
               "('puuid-me', 'Moi', 'EUW', 0), ('puuid-autre', 'Autre', 'EUW', 0)");
    {
      auto db = store->connection.lock();
      // The directory is reloaded after the insert so it holds both accounts when the page is
      // built.
      ASSERT_TRUE(reload_account_directory(*store, *db).ok());
    }
    auto [sender, receiver] = make_worker_channel();
    // The manual clock is handed to the page, so every delay, deal and fade below advances only
    // through `clock.advance`.
    page = build_page(store, init, sender, std::make_unique<RecordingJobs>(&recent), clock);
    // The matches screen's jobs are taken and never run here.
    page->match_job_start = [](std::function<void()>) { return true; };
    // Events, held flags and frames are collected for the expectations; tests clear them before
    // the step they check.
    page->on_event = [this](PageEvent e) { events.push_back(e); };
    page->on_champ_select_held = [this](bool held) { held_events.push_back(held); };
    page->on_animation_frame = [this] { ++frames; };
    page->accounts = {kMe, kOther};
    page->sync_snapshot.active_account = kMe;
    // Statistics are loaded once the page exists, because `load_statistics` writes into the page.
    load_statistics();
  }

  // The card season's statistics as the statistics flow leaves them.
  void load_statistics() {
    // `home_card_order` is the identity over the six rows, so the others grid follows row order
    // until a test sets another order.
    Statistics stats;
    stats.rows = kRows;
    page->statistics = stats;
    // Any earlier error is cleared so the status rules do not stop at `StatisticsError`.
    page->statistics_error.reset();
    // "S1" is the season expected in every recent-games request below.
    page->current_season_label = "S1";
    page->home_card_order = {0, 1, 2, 3, 4, 5};
  }

  // A selection starts and the statistics of its account come back.
  void begin(ChampSelectSession s = session()) {
    // The message goes first because a start may clear the account data. The statistics are set
    // after it, and the rebuild then deals the hand from them.
    page->apply_worker_message(msg::ChampSelect{std::move(s)});
    load_statistics();
    page->rebuild_champ_select_cards();
  }

  // A game starts and the statistics of its account come back (the ring rebuild then refreshes
  // the in-game page).
  void enter_game(ClientSession g) {
    // Same order as `begin`: the message, then the statistics, then the refresh that may start a
    // recent-games request.
    page->apply_worker_message(msg::GameSession{std::move(g)});
    load_statistics();
    page->refresh_in_game_page();
  }

  // Every step of the page's fade until it rests.
  void settle_fade() {
    // At most 20 steps of 50 ms, i.e. one second. The loop stops as soon as the transition has no
    // start, meaning the fade has finished.
    for (int i = 0; i < 20 && page->page_transition.start; ++i) {
      clock.advance(50ms);
      page->tick_page_transition();
    }
  }

  // Lays out the hand: card i measured in slot i.
  void measure_hand() {
    // Works before any cards exist; the `cards &&` check covers an absent list.
    const CardList& cards = page->hand_grid->cards();
    // Slot i sits i * 100 px along one row, each card 90 by 130 inside a 1000 by 1000 viewport.
    for (size_t i = 0; cards && i < cards->size(); ++i)
      page->hand_grid->measure_grid_card((*cards)[i].champion_id, i, {float(i) * 100, 0, 90, 130},
                                         {0, 0, 1000, 1000});
  }

  std::vector<int32_t> hand_ids() const {
    std::vector<int32_t> ids;
    // Dereferences the card list without a check, so callers must have dealt a hand first.
    for (const CardModel& card : *page->hand_grid->cards()) ids.push_back(card.champion_id);
    return ids;
  }

  // Holds the database files made by `open`.
  test::TempFolder folder;
  int opens = 0;
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<Page> page;
  std::vector<RecentRequest> recent;
  std::vector<PageEvent> events;
  std::vector<bool> held_events;
  int frames = 0;
};

// Each case holds a session or not, optionally knows a game, then applies one update. Changing
// case in the Riot ID counts as another summoner and reloads the account. Ending into a game of
// the same summoner, ignoring letter case, only rebuilds the ring and keeps the statistics. A
// snapshot refresh of the same summoner keeps the others open with their search.
TEST_F(ChampSelectFlowTest, SessionsAreClassifiedAsStartEndChangeRefreshOrNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> held;  // the Riot ID held before
    std::optional<ClientSession> in_game;
    std::optional<ChampSelectSession> update;
    std::vector<bool> held_events;
    uint8_t kind;           // the target kind afterwards
    bool account_reloaded;  // the account selection was cleared (the data reload)
    bool ring_rebuilt_only;
    bool others_folded;
  };
  // Differs from `session()` only in its bans, so applying it is a refresh rather than an equal
  // update.
  ChampSelectSession banned = session();
  banned.snapshot.banned = {2};
  const std::vector<Case> cases = {
      {"start", std::nullopt, std::nullopt, session(), {true}, kChampSelectKind, true, false, true},
      {"refresh with a new snapshot",
       "Moi#EUW",
       std::nullopt,
       banned,
       {},
       kChampSelectKind,
       false,
       false,
       false},
      {"another letter case is another summoner",
       "Moi#EUW",
       std::nullopt,
       session("moi#euw"),
       {},
       kChampSelectKind,
       true,
       false,
       true},
      {"end without a game",
       "Moi#EUW",
       std::nullopt,
       std::nullopt,
       {false},
       kHomeKind,
       true,
       false,
       true},
      {"end into a game of the same summoner, letter case ignored",
       "Moi#EUW",
       game(9, "MOI#euw"),
       std::nullopt,
       {false},
       kInGameKind,
       false,
       true,
       true},
      {"end into a game of another summoner",
       "Moi#EUW",
       game(9, "Autre#EUW"),
       std::nullopt,
       {false},
       kInGameKind,
       true,
       false,
       true},
      {"nothing held, nothing comes",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {},
       kHomeKind,
       false,
       false,
       false},
  };
  set_reduced_motion(true);  // every end applies at once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    // Applied directly rather than as a worker message, so the held state exists before the update
    // under test.
    if (c.held) page->apply_champ_select_session(session(*c.held));
    if (c.in_game) page->apply_worker_message(msg::GameSession{*c.in_game});
    load_statistics();
    // These three fields are set so the expectations can see which ones the update clears.
    page->chosen_account_key = kOther.puuid;
    page->others_open = true;
    page->champ_select_search.text = "ah";
    held_events.clear();
    // Compared by address: a folded section gets a new grid object.
    const CardGrid* others_before = page->others_grid.get();

    page->apply_champ_select_session(c.update);

    EXPECT_EQ(held_events, c.held_events);
    EXPECT_EQ(page->target_kind, c.kind);
    // Under reduced motion an end takes effect at once, so a session stays held only when the
    // update carries one.
    EXPECT_EQ(page->champ_select_session.has_value(), c.update.has_value());
    // A reload shows as a cleared account choice; the refresh and ring-only cases keep `kOther`
    // chosen.
    EXPECT_EQ(!page->chosen_account_key.has_value(), c.account_reloaded);
    // The loaded account data stay when only the ring is rebuilt.
    if (c.ring_rebuilt_only) {
      EXPECT_TRUE(page->statistics);
    }
    // Folding, a new grid and an emptied search always happen together in these cases.
    EXPECT_EQ(!page->others_open, c.others_folded);
    EXPECT_EQ(page->others_grid.get() != others_before, c.others_folded);
    EXPECT_EQ(page->champ_select_search.text.empty(), c.others_folded);
  }
}

// `redraws` is unchanged, so an update equal to the held session causes no redraw.
TEST_F(ChampSelectFlowTest, AnEqualUpdateIsDroppedBeforeAnyWork) {
  begin();
  const uint64_t redraws = page->redraws;
  page->apply_worker_message(msg::ChampSelect{session()});
  EXPECT_EQ(page->redraws, redraws);
}

TEST_F(ChampSelectFlowTest, AStartSwitchesToTheHandAtOnceAndDealsItsFavouritesInRowOrder) {
  begin();
  EXPECT_EQ(page->shown_kind, kChampSelectKind);
  EXPECT_FALSE(page->page_transition.start);  // no fade
  EXPECT_EQ(events, std::vector<PageEvent>{PageEvent::ChampSelectHeld});
  // Shows the favourites 5, 1, 3 dealt in row order.
  EXPECT_EQ(hand_ids(), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(page->hand_grid->order(), (std::vector<size_t>{0, 1, 2}));
  // The count pill's text is the number of dealt cards.
  EXPECT_EQ(page->hand_card_count, "3");
  EXPECT_TRUE(page->hand_grid->whole_rows());
  EXPECT_EQ(page->champ_select_banner.title.view().empty(), false);
  ASSERT_TRUE(page->champ_select_deal);
  EXPECT_FALSE(page->deal_pending);
  EXPECT_EQ(page->champ_select_deal->anchor, clock.monotonic());
  // The deal is anchored at the start of the selection and begins 380 ms later.
  EXPECT_EQ(page->champ_select_deal->start, clock.monotonic() + 380ms);
  // The first card rises 760 ms after the deal was scheduled.
  const StageTimes stage = page->champ_select_deal->stage();
  EXPECT_TRUE(card_entrance(stage, 0, clock.monotonic() + 759ms).waiting);
  EXPECT_FALSE(card_entrance(stage, 0, clock.monotonic() + 761ms).waiting);
}

TEST_F(ChampSelectFlowTest, TheSweepRunsTheFirst900MsOfTheDealOnTheChampSelectPageOnly) {
  // Without a deal there is no sweep at all.
  EXPECT_FALSE(page->stage_sweep_progress());  // no deal
  begin();
  // Another kind shown over a running deal draws no sweep.
  page->shown_kind = kHomeKind;
  EXPECT_FALSE(page->stage_sweep_progress());
  page->shown_kind = kChampSelectKind;

  const MonoTime anchor = page->champ_select_deal->anchor;
  struct Case {
    std::chrono::milliseconds since_anchor;
    std::optional<double> eased;
  };
  const Case cases[] = {
      {0ms, 0.0}, {450ms, ease_out(0.5)}, {899ms, ease_out(899.0 / 900)}, {900ms, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.since_anchor.count());
    // Moves the clock to anchor + offset. The cases are ascending, so the step is never negative.
    clock.advance(std::chrono::duration_cast<Millis>(anchor + c.since_anchor - clock.monotonic()));
    const std::optional<double> e = page->stage_sweep_progress();
    ASSERT_EQ(e.has_value(), c.eased.has_value());
    if (e) {
      EXPECT_NEAR(*e, *c.eased, 1e-9);
    }
  }
}

// Window suppression and the page-motion hold postpone the deal: it is pending at the start and
// scheduled on release. Reduced motion neither deals nor waits, so the hand shows at once.
TEST_F(ChampSelectFlowTest, TheDealWaitsForItsGates) {
  struct Case {
    const char* what;
    bool reduced;
    bool window_suppressed;
    bool page_hold;
    bool dealt_at_start;
    bool pending_after_start;
  };
  const std::vector<Case> cases = {
      {"motion allowed", false, false, false, true, false},
      {"reduced motion: the hand shows at once", true, false, false, false, false},
      {"window animations suppressed", false, true, false, false, true},
      {"page motion held", false, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    set_reduced_motion(c.reduced);
    // Suppressing the card tracks is how these cases model window animations being suppressed.
    if (c.window_suppressed) page->settle_card_tracks(true);
    if (c.page_hold) page->hold_page_motion();
    begin();
    EXPECT_EQ(page->shown_kind, kChampSelectKind);
    EXPECT_EQ(page->champ_select_deal.has_value(), c.dealt_at_start);
    EXPECT_EQ(page->deal_pending, c.pending_after_start);

    // The hold ends later: the waiting deal starts from that moment.
    clock.advance(2s);
    if (c.window_suppressed) page->settle_card_tracks(false);
    if (c.page_hold) page->release_page_motion();
    if (c.pending_after_start) {
      ASSERT_TRUE(page->champ_select_deal);
      EXPECT_EQ(page->champ_select_deal->start, clock.monotonic() + 380ms);
      EXPECT_FALSE(page->deal_pending);
    }
    // Reset for each case because `open` does not touch the setting.
    set_reduced_motion(false);
  }
}

// The deal's anchor is fixed when the selection starts, but its start is set only when the cards
// arrive: 100 ms later the start becomes arrival + 380 ms while the anchor keeps the first
// instant.
TEST_F(ChampSelectFlowTest, AnEmptyHandIsDealtWithoutStartUntilItsCardsArrive) {
  page->statistics.reset();  // the hand waits for the statistics
  page->apply_worker_message(msg::ChampSelect{session()});
  ASSERT_TRUE(page->champ_select_deal);
  EXPECT_FALSE(page->champ_select_deal->start);
  const MonoTime anchor = clock.monotonic();
  clock.advance(100ms);
  load_statistics();
  page->rebuild_champ_select_cards();
  EXPECT_EQ(page->champ_select_deal->start, clock.monotonic() + 380ms);
  EXPECT_EQ(page->champ_select_deal->anchor, anchor);

  // The motion tick drops the schedule once the last card settled.
  clock.advance(380ms + 380ms + 2 * 110ms + 700ms - 1ms);
  page->champ_select_motion_tick();
  EXPECT_TRUE(page->champ_select_deal);
  clock.advance(2ms);
  page->champ_select_motion_tick();
  EXPECT_FALSE(page->champ_select_deal);
}

// The deal ends between a frame's tick and its bookkeeping. The bookkeeping must still ask for a
// tick so that the next tick drops the deal. Once the deal is dropped, nothing requests ticks.
TEST_F(ChampSelectFlowTest, ADealWhoseEntranceEndsAfterTheFramesTickIsDroppedByTheNextTick) {
  begin();
  ASSERT_TRUE(page->champ_select_deal);
  page->render_page_bookkeeping();
  EXPECT_TRUE(page->stage_tick_requested);
  // The frame's tick runs just before the last card settles, its bookkeeping just after.
  clock.advance(380ms + 380ms + 2 * 110ms + 700ms - 1ms);
  page->champ_select_motion_tick();
  ASSERT_TRUE(page->champ_select_deal);
  clock.advance(2ms);
  page->render_page_bookkeeping();
  EXPECT_TRUE(page->stage_tick_requested);
  page->champ_select_motion_tick();
  EXPECT_FALSE(page->champ_select_deal);
  // Nothing moves any more: no tick is asked for.
  page->render_page_bookkeeping();
  EXPECT_FALSE(page->stage_tick_requested);
}

// What the window's pictures wait for: nothing moves once the deal has been dropped, a card's
// lift and its grid's hover have settled, and the exit and its fade are over.
TEST_F(ChampSelectFlowTest, MotionRunsUntilTheDealTheLiftAndTheExitAreOver) {
  // Nothing moves before a selection starts.
  EXPECT_FALSE(page->motion_running());
  begin();
  measure_hand();
  EXPECT_TRUE(page->motion_running());  // the deal
  // One millisecond past the last card's settle time.
  clock.advance(380ms + 380ms + 2 * 110ms + 700ms + 1ms);
  EXPECT_TRUE(page->motion_running());  // until a tick drops it
  page->champ_select_motion_tick();
  ASSERT_FALSE(page->champ_select_deal);
  EXPECT_FALSE(page->motion_running());

  // A card rises in 350 ms, the grid's hover in 300; both fall back as long.
  for (const bool lifted : {true, false}) {
    SCOPED_TRACE(lifted);
    page->hand_grid->on_card_hover(3, lifted);
    EXPECT_TRUE(page->motion_running());
    clock.advance(340ms);
    EXPECT_TRUE(page->motion_running());
    clock.advance(11ms);
    EXPECT_FALSE(page->motion_running());
  }

  // Ending the selection starts an exit, which counts as motion until the fade clears it.
  page->apply_worker_message(msg::ChampSelect{std::nullopt});
  ASSERT_TRUE(page->hand_exit);
  EXPECT_TRUE(page->motion_running());
  settle_fade();
  EXPECT_FALSE(page->hand_exit);
  EXPECT_FALSE(page->motion_running());
}

TEST_F(ChampSelectFlowTest, AnAllyPickIsMarkedOnlyOnceItsCardHasEntered) {
  begin();
  ChampSelectSession taken = session();
  taken.snapshot.ally_picks = {3};
  // Card 1 rises at start + 380 + 110 ms, i.e. anchor + 870 ms. At 500 ms it has not entered, so
  // the pick gets no mark.
  clock.advance(500ms);  // card 1 (Caitlyn) still waits for its rise
  page->apply_worker_message(msg::ChampSelect{taken});
  EXPECT_TRUE(page->ally_pick_marks.empty());

  // Goes back to the plain session so that the later `taken` message differs from the held one. An
  // equal update would be dropped before any work.
  page->apply_worker_message(msg::ChampSelect{session()});
  clock.advance(2s);
  taken.snapshot.ally_picks = {3};
  page->apply_worker_message(msg::ChampSelect{taken});
  ASSERT_EQ(page->ally_pick_marks.size(), 1u);
  EXPECT_EQ(page->ally_pick_marks[0].champion_id, 3u);
  // The mark starts at the moment the pick arrives on an entered card.
  EXPECT_EQ(page->ally_pick_marks[0].start, clock.monotonic());

  // The page asks for motion ticks while the mark runs and drops it after 0.5 s.
  page->render_page_bookkeeping();
  EXPECT_TRUE(page->stage_tick_requested);
  // 501 ms is just past the mark's half second, so this tick removes the mark and the page stops
  // asking for ticks.
  clock.advance(501ms);
  page->champ_select_motion_tick();
  EXPECT_TRUE(page->ally_pick_marks.empty());
  EXPECT_FALSE(page->stage_tick_requested);
}

// A hover on a card that is still rising is kept as pending and applied by the motion tick once
// the card has entered. The lift happens only if the grid still reports the hover at that time.
TEST_F(ChampSelectFlowTest, AHoverOnAnEnteringCardWaitsForItsEntranceAndTheGridsAgreement) {
  struct Case {
    const char* what;
    bool leave_before;  // the pointer leaves the card before its entrance ends
    bool lifted_by_tick;
    std::optional<int32_t> lifted_after;
  };
  const std::vector<Case> cases = {
      {"still on the card", false, true, 5},
      {"left meanwhile: the grid no longer agrees", true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    begin();
    measure_hand();
    clock.advance(1000ms);  // card 2 (Ezreal) rises from +980 ms to +1680 ms
    page->hand_grid->on_card_hover(5, true);
    ASSERT_TRUE(page->pending_hand_hover);
    EXPECT_EQ(page->pending_hand_hover->card, 5);
    EXPECT_NE(page->lift_grid, kHandGridKey);  // an unlift instead
    if (c.leave_before) {
      page->hand_grid->on_card_hover(5, false);
      EXPECT_FALSE(page->pending_hand_hover);
      // A lift still pending comes back: the grid has nothing lifted.
      page->pending_hand_hover = CardLiftChanged{5, false};
    }
    // At 1600 ms card 2 is still rising (it ends at 1680 ms); the extra 100 ms moves past its end.
    clock.advance(600ms);
    page->champ_select_motion_tick();
    EXPECT_TRUE(page->pending_hand_hover);  // still rising
    clock.advance(100ms);
    page->champ_select_motion_tick();
    EXPECT_FALSE(page->pending_hand_hover);
    EXPECT_EQ(page->lift_grid == kHandGridKey, c.lifted_by_tick);
    EXPECT_EQ(page->hand_grid->lifted(), c.lifted_after);
  }
}

// The exit starts when the end arrives. The fade follows 240 ms later, or at once for an empty
// hand. The session stays held until the fade ends, and only then is the held flag sent as false.
TEST_F(ChampSelectFlowTest, TheEndPlaysTheExitThenFadesIntoTheNextKind) {
  struct Case {
    const char* what;
    bool empty_hand;
    bool in_game;
    std::chrono::milliseconds fade_delay;
    uint8_t kind;
  };
  const std::vector<Case> cases = {
      {"a hand, no game", false, false, 240ms, kHomeKind},
      {"an empty hand fades at once", true, false, 0ms, kHomeKind},
      {"a game already known", false, true, 240ms, kInGameKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    // An empty favourites list deals no cards, so the exit has no motions and no reason to delay
    // the fade.
    begin(c.empty_hand ? session("Moi#EUW", std::vector<ChampionId>{}) : session());
    if (c.in_game) page->apply_worker_message(msg::GameSession{game(77)});
    EXPECT_EQ(page->shown_kind, kChampSelectKind);  // a game during the selection waits
    // A pending hover is planted so the test can see the end discard it.
    page->pending_hand_hover = CardLiftChanged{1, false};
    clock.advance(3s);
    held_events.clear();
    const MonoTime end = clock.monotonic();
    page->apply_worker_message(msg::ChampSelect{std::nullopt});

    ASSERT_TRUE(page->hand_exit);
    EXPECT_EQ(page->hand_exit->exit_start, end);
    // One exit motion per dealt card.
    EXPECT_EQ(page->hand_exit->motions->size(), c.empty_hand ? 0u : 3u);
    EXPECT_TRUE(page->champ_select_session);  // held while the exit plays
    EXPECT_FALSE(page->champ_select_deal);
    EXPECT_FALSE(page->pending_hand_hover);
    ASSERT_TRUE(page->page_transition.start);
    EXPECT_EQ(*page->page_transition.start, end + c.fade_delay);
    // Nothing is reported while the exit plays.
    EXPECT_TRUE(held_events.empty());

    // Another end while the exit plays changes nothing.
    page->apply_worker_message(msg::ChampSelect{std::nullopt});
    EXPECT_EQ(*page->page_transition.start, end + c.fade_delay);

    settle_fade();
    EXPECT_FALSE(page->hand_exit);
    EXPECT_FALSE(page->champ_select_session);
    EXPECT_EQ(page->shown_kind, c.kind);
    EXPECT_EQ(held_events, std::vector<bool>{false});
  }
}

// The new start first finishes the running exit, which reports false, then reports true for the
// new session and deals a fresh hand anchored at that moment.
TEST_F(ChampSelectFlowTest, ANewSessionDuringTheExitEndsTheOldOneFirst) {
  begin();
  clock.advance(3s);
  page->apply_worker_message(msg::ChampSelect{std::nullopt});
  ASSERT_TRUE(page->hand_exit);
  clock.advance(100ms);
  held_events.clear();
  begin(session("Moi#EUW", std::vector<ChampionId>{2}));
  EXPECT_EQ(held_events, (std::vector<bool>{false, true}));
  EXPECT_FALSE(page->hand_exit);
  EXPECT_EQ(page->shown_kind, kChampSelectKind);
  EXPECT_EQ(hand_ids(), std::vector<int32_t>{2});
  ASSERT_TRUE(page->champ_select_deal);  // a fresh deal
  EXPECT_EQ(page->champ_select_deal->anchor, clock.monotonic());
}

// When the hand is not on screen an end has nothing to animate: the session goes at once and the
// card search on the matches page is emptied.
TEST_F(ChampSelectFlowTest, AnEndWhileAnotherKindIsShownSkipsTheExit) {
  begin();
  set_reduced_motion(true);
  // Switched under reduced motion so the matches page is shown without a fade.
  page->request_page_kind(kMatchesKind);
  set_reduced_motion(false);
  ASSERT_EQ(page->shown_kind, kMatchesKind);
  page->card_search.text = "ah";
  page->card_query = "ah";
  page->apply_worker_message(msg::ChampSelect{std::nullopt});
  EXPECT_FALSE(page->hand_exit);
  EXPECT_FALSE(page->champ_select_session);
  EXPECT_EQ(page->target_kind, kHomeKind);
  EXPECT_TRUE(page->card_search.text.empty());
  EXPECT_TRUE(page->card_query.empty());
}

TEST_F(ChampSelectFlowTest, TheOtherChampionsFollowTheHomeOrderTheSearchAndTheFold) {
  begin();
  // The reversed home order puts rows 6, 4, 2 first once the favourites 1, 3, 5 are left out.
  page->home_card_order = {5, 4, 3, 2, 1, 0};  // another sort
  page->toggle_other_champions();
  ASSERT_TRUE(page->others_open);
  std::vector<int32_t> ids;
  for (const CardModel& card : *page->others_grid->cards()) ids.push_back(card.champion_id);
  EXPECT_EQ(ids, (std::vector<int32_t>{6, 4, 2}));  // without the favourites
  EXPECT_EQ(page->others_grid->order(), (std::vector<size_t>{0, 1, 2}));

  // "DAR" finds Darius, index 1 of the others list, despite the letter case.
  page->champ_select_search.text = "DAR";
  page->on_champ_select_search_changed(kInputChanged);
  EXPECT_EQ(page->others_grid->order(), std::vector<size_t>{1});

  const CardGrid* open_grid = page->others_grid.get();
  *page->others_grid_origin = 120.0f;
  page->toggle_other_champions();
  EXPECT_FALSE(page->others_open);
  EXPECT_NE(page->others_grid.get(), open_grid);
  EXPECT_FALSE(*page->others_grid_origin);
  EXPECT_TRUE(page->others_grid->order().empty());

  // Unfolded again: built anew from the current order and search.
  page->toggle_other_champions();
  EXPECT_EQ(page->others_grid->order(), std::vector<size_t>{1});

  // Without a crowd-favourite list the list holds every champion; the refresh keeps it open
  // with its search.
  page->apply_worker_message(msg::ChampSelect{session("Moi#EUW", std::nullopt)});
  EXPECT_EQ(page->champ_select_inputs().favorites, std::nullopt);
  EXPECT_TRUE(page->others_open);
  EXPECT_EQ(page->others_grid->cards()->size(), 6u);
  EXPECT_EQ(page->others_grid->order().size(), 1u) << "the search still applies";
  EXPECT_TRUE(page->hand_grid->cards()->empty());
}

// Card bounds are relative to the grid origin, so a card's page position is origin + top / bottom.
// Above the view: top 300 + 100 = 400 gives offset -400. Below the view: bottom 880 minus viewport
// 500 gives -380. Visible: the view 100 to 600 already holds 400 to 580, so the offset is
// unchanged.
TEST_F(ChampSelectFlowTest, AFocusedOtherCardIsScrolledIntoView) {
  struct Case {
    const char* what;
    float offset;  // before
    float top;
    float bottom;
    float expected;
  };
  // Origin cell at 300 px, viewport 500 px high.
  const std::vector<Case> cases = {
      {"above the view: its top at the upper edge", -600, 100, 280, -400},
      {"below the view: its bottom at the lower edge", 0, 400, 580, -380},
      {"visible: unchanged", -100, 100, 280, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *page->others_grid_origin = 300.0f;
    page->page_scroll->bounds.height = 500;
    page->page_scroll->offset_y = c.offset;
    // The reveal event is addressed to the others grid by its key.
    page->on_card_grid_event(kOthersGridKey, RevealCardRange{c.top, c.bottom});
    EXPECT_FLOAT_EQ(page->page_scroll->offset_y, c.expected);
  }
  // Before the origin cell is measured nothing moves.
  *page->others_grid_origin = std::nullopt;
  page->page_scroll->offset_y = 0;
  page->on_card_grid_event(kOthersGridKey, RevealCardRange{900, 1000});
  EXPECT_EQ(page->page_scroll->offset_y, 0);
}

TEST_F(ChampSelectFlowTest, TheCardSortReordersTheCardsAndIsReportedOnce) {
  std::vector<uint8_t> sorts;
  page->on_champion_sort_changed = [&](uint8_t s) { sorts.push_back(s); };
  begin();
  page->toggle_other_champions();
  page->set_champion_sort(0);  // already the sort
  EXPECT_TRUE(sorts.empty());
  // A new sort is reported once through the callback and once as a page event, and it reorders the
  // home order as `order_cards` does for that sort.
  page->set_champion_sort(1);
  EXPECT_EQ(sorts, std::vector<uint8_t>{1});
  EXPECT_EQ(page->sort_select.selected, 1u);
  EXPECT_EQ(page->home_card_order, order_cards(kRows, 1));
  EXPECT_EQ(std::count(events.begin(), events.end(), PageEvent::ChampionSortChanged), 1);
}

// The status rule is computed from the inputs the page itself derives after a selection message.
TEST_F(ChampSelectFlowTest, TheNoticesFollowTheStatisticsAndTheList) {
  struct Case {
    const char* what;
    std::optional<std::vector<ChampionId>> favorites;
    bool loaded;
    ChampSelectStatusRule rule;
  };
  const std::vector<Case> cases = {
      {"favourites", std::vector<ChampionId>{1}, true, ChampSelectStatusRule::None},
      {"no list", std::nullopt, true, ChampSelectStatusRule::ListAbsent},
      {"an empty list", std::vector<ChampionId>{}, true, ChampSelectStatusRule::ListEmpty},
      {"statistics loading", std::vector<ChampionId>{1}, false, ChampSelectStatusRule::NotLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    page->apply_worker_message(msg::ChampSelect{session("Moi#EUW", c.favorites)});
    if (c.loaded) {
      load_statistics();
    } else {
      page->statistics.reset();  // the selection's statistics jobs have not answered yet
      // Both statistics are cleared so the page reports them as not loaded.
      page->home_statistics.reset();
      page->current_season_label = "S1";
    }
    EXPECT_EQ(champ_select_status(page->champ_select_inputs()).rule, c.rule);
  }
}

// --- In game ---

TEST(RecentMatchRow, PlacementToneAndQueueLabel) {
  // Placement 1 gets the first-place tone even without a win. A win at another placement gets the
  // won tone. Format codes 0 and 2 have names, and an unknown code falls back to a label that
  // holds the queue id.
  struct Case {
    uint8_t placement;
    bool win;
    int32_t format_code;
    int32_t queue_id;
    const char* placement_text;
    uint8_t tone;
    const char* label;
  };
  const std::vector<Case> cases = {
      {1, false, 0, 1750, "1\u1d49\u02b3", kToneFirstPlace, "Arena 3x6"},
      {3, false, 2, 1710, "3\u1d49", kToneOther, "Arena 16 joueurs"},
      {2, true, 3, 1999, "2\u1d49", kToneWon, "Arena (file 1999)"},
  };
  for (const Case& c : cases) {
    MatchListEntry entry;
    entry.placement = c.placement;
    entry.win = c.win;
    entry.queue = {c.format_code, c.queue_id};
    entry.date_text = "12/11/2023 21:04";
    // `provisional` follows `win` only so the two cases differ; the row copies it unchanged.
    entry.provisional = c.win;
    const InGameMatchRow r = build_recent_match_row(entry);
    EXPECT_EQ(r.placement_text, c.placement_text);
    EXPECT_EQ(r.tone, c.tone);
    EXPECT_EQ(r.queue_label, c.label);
    EXPECT_EQ(r.date_text, entry.date_text);
    EXPECT_EQ(r.provisional, c.win);
  }
}

// A request is keyed by account, season and champion. The same key asks nothing unless a reload
// was requested, and then keeps the rows on screen. Any key change asks again and shows loading.
// An account that is not in the directory asks nothing.
TEST_F(ChampSelectFlowTest, TheRecentGamesAreAskedPerAccountSeasonAndChampionOrOnReload) {
  set_reduced_motion(true);
  enter_game(game(1));
  ASSERT_EQ(page->shown_kind, kInGameKind);
  ASSERT_EQ(recent.size(), 1u);
  // The first request carries generation 1, the number the answer must echo.
  EXPECT_EQ(recent[0], (RecentRequest{kMe.puuid, "S1", 3, 1}));
  EXPECT_EQ(page->in_game_panel.first_game_text, "Premi\u00e8re Partie avec Caitlyn cette Saison");
  EXPECT_FALSE(page->in_game_panel.stat_lines.empty());
  EXPECT_EQ(page->in_game_panel.champion, 3u);
  page->take_recent_games(std::vector<MatchListEntry>{MatchListEntry{}}, 1);
  ASSERT_TRUE(std::holds_alternative<RecentGamesLoaded>(page->in_game_panel.recent));

  struct Step {
    const char* what;
    std::string riot_id;
    uint32_t champion;
    std::string season;
    bool reload;
    bool asked;
    bool loading;  // the rows gave way to the loading text
  };
  const std::vector<Step> steps = {
      {"same key: nothing", "Moi#EUW", 3, "S1", false, false, false},
      {"same key with a data change: asked, rows kept", "Moi#EUW", 3, "S1", true, true, false},
      {"another champion", "Moi#EUW", 5, "S1", false, true, true},
      {"another season", "Moi#EUW", 5, "S2", false, true, true},
      {"another account", "Autre#EUW", 5, "S2", false, true, true},
      {"an unknown account: no request", "Inconnu#EUW", 5, "S2", false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    page->game_session = game(1, s.riot_id, s.champion);
    page->current_season_label = s.season;
    page->in_game_panel.reload_requested = s.reload;
    // The panel is reset to loaded before each step so that a switch to loading can be seen.
    page->in_game_panel.recent = RecentGamesLoaded{};
    const size_t before = recent.size();
    const uint64_t generation = page->in_game_panel.request_generation;
    page->refresh_in_game_page();
    EXPECT_EQ(recent.size() > before, s.asked);
    // The generation grows by exactly one per request made.
    EXPECT_EQ(page->in_game_panel.request_generation, generation + (s.asked ? 1 : 0));
    EXPECT_EQ(std::holds_alternative<RecentGamesLoading>(page->in_game_panel.recent), s.loading);
    if (s.asked) {
      EXPECT_EQ(recent.back().season, s.season);
      EXPECT_EQ(recent.back().champion, s.champion);
      EXPECT_EQ(recent.back().request, page->in_game_panel.request_generation);
      EXPECT_FALSE(page->in_game_panel.reload_requested);
    }
  }
}

TEST_F(ChampSelectFlowTest, OnlyTheAnswerToTheLatestRequestIsShown) {
  set_reduced_motion(true);
  // Before any request an answer finds no key.
  page->take_recent_games(std::vector<MatchListEntry>{}, 0);
  EXPECT_TRUE(std::holds_alternative<RecentGamesLoading>(page->in_game_panel.recent));

  enter_game(game(1));
  page->game_session = game(1, "Moi#EUW", 5);  // the champion changed
  page->refresh_in_game_page();
  // The game's start and the champion change each made a request.
  ASSERT_EQ(page->in_game_panel.request_generation, 2u);
  // The answer to request 1 arrives after request 2 was made and is ignored.
  page->apply_worker_message(msg::RecentMatches{std::vector<MatchListEntry>{{}, {}}, 1});
  EXPECT_TRUE(std::holds_alternative<RecentGamesLoading>(page->in_game_panel.recent));
  page->apply_worker_message(msg::RecentMatches{err(std::string("Parties indisponibles : x")), 2});
  ASSERT_TRUE(std::holds_alternative<RecentGamesFailed>(page->in_game_panel.recent));
  EXPECT_EQ(std::get<RecentGamesFailed>(page->in_game_panel.recent).error,
            "Parties indisponibles : x");

  // The game ends: the panel empties and keeps counting its requests.
  page->apply_worker_message(msg::GameSession{ClientSession::nothing()});
  settle_fade();
  EXPECT_EQ(page->shown_kind, kHomeKind);
  EXPECT_FALSE(page->in_game_panel.request_puuid);
  EXPECT_TRUE(page->in_game_panel.first_game_text.empty());
  EXPECT_TRUE(page->in_game_panel.stat_lines.empty());
  EXPECT_FALSE(page->in_game_panel.champion);
  EXPECT_EQ(page->in_game_panel.banner, BannerModel{});
  // The count is kept rather than reset, so a later request gets a number no earlier answer can
  // match.
  EXPECT_EQ(page->in_game_panel.request_generation, 2u);
}

TEST_F(ChampSelectFlowTest, TheInGameNoticeFollowsTheStatistics) {
  set_reduced_motion(true);
  enter_game(game(1));
  // With statistics and the account present, the panel is shown below the banner.
  InGameContent content = in_game_content(page->in_game_inputs(), page->in_game_view_panel());
  EXPECT_EQ(content.kind, InGameBelowBanner::Panel);
  page->statistics.reset();
  content = in_game_content(page->in_game_inputs(), page->in_game_view_panel());
  EXPECT_EQ(content.kind, InGameBelowBanner::Notice);
  EXPECT_EQ(content.notice, "Chargement des statistiques\u2026");
  // Without an active account the notice reports the account as unavailable.
  page->sync_snapshot.active_account.reset();
  content = in_game_content(page->in_game_inputs(), page->in_game_view_panel());
  EXPECT_EQ(content.notice, "Compte indisponible");
}

// A whole selection and game driven by messages as the worker threads post them.
TEST_F(ChampSelectFlowTest, ASelectionThenItsGameThenItsEnd) {
  // Runs the whole flow twice, once for each setting of opening the recap when a match ends.
  for (const bool open_recap : {false, true}) {
    SCOPED_TRACE(open_recap);
    PageInit init;
    init.open_recap_at_match_end = open_recap;
    open(init);
    events.clear();

    // The selection starts: the hand is dealt.
    const MonoTime start = clock.monotonic();
    page->apply_worker_message(msg::ChampSelect{session()});
    ASSERT_EQ(page->shown_kind, kChampSelectKind);
    // During the selection the third tab is the champion-select page. After the game starts it
    // shows -1 and the fourth tab is the in-game page.
    EXPECT_EQ(page->tabs()[2].kind, kChampSelectKind);
    // The statistics of the session account come back.
    page->apply_worker_message(
        msg::Statistics{true, 3, Statistics{}, page->statistics_generation, std::nullopt});
    load_statistics();
    page->rebuild_champ_select_cards();
    measure_hand();
    ASSERT_EQ(hand_ids(), (std::vector<int32_t>{1, 3, 5}));
    clock.advance(759ms);
    EXPECT_TRUE(page->hand_card_entering(kHandGridKey, 1, clock.monotonic()));
    EXPECT_TRUE(card_entrance(page->champ_select_deal->stage(), 0, clock.monotonic()).waiting);
    clock.advance(2ms);
    EXPECT_FALSE(card_entrance(page->champ_select_deal->stage(), 0, clock.monotonic()).waiting);
    // Simulates frames 16 ms apart: bookkeeping, the frame's time, then a tick only when one was
    // requested, until the deal is dropped.
    while (page->champ_select_deal) {
      page->render_page_bookkeeping();
      clock.advance(16ms);
      if (page->stage_tick_requested) page->champ_select_motion_tick();
    }
    EXPECT_GT(clock.monotonic(), start + 380ms + 380ms + 220ms + 700ms);

    // An ally takes a favourite.
    ChampSelectSession taken = session();
    taken.snapshot.ally_picks = {5};
    page->apply_worker_message(msg::ChampSelect{taken});
    ASSERT_EQ(page->ally_pick_marks.size(), 1u);
    EXPECT_EQ(page->ally_pick_marks[0].champion_id, 5u);
    // Index 2 of the hand is Ezreal, champion 5, in row order.
    EXPECT_TRUE((*page->hand_grid->cards())[2].has_badge(CardBadge::PickedByAlly));

    // The game starts while the selection is still held, then the selection ends.
    page->apply_worker_message(msg::GameSession{game(4242)});
    EXPECT_EQ(std::count(events.begin(), events.end(), PageEvent::GameStarted), 1);
    EXPECT_EQ(page->shown_kind, kChampSelectKind);
    page->apply_worker_message(msg::ChampSelect{std::nullopt});
    ASSERT_TRUE(page->hand_exit);
    settle_fade();
    EXPECT_EQ(page->shown_kind, kInGameKind);
    EXPECT_EQ(page->tabs()[3].kind, kInGameKind);
    EXPECT_EQ(page->tabs()[2].kind, -1);
    ASSERT_FALSE(recent.empty());
    // The in-game request uses the game's champion 3 and generation 1.
    EXPECT_EQ(recent.back(), (RecentRequest{kMe.puuid, "S1", 3, 1}));
    MatchListEntry last;
    last.placement = 2;
    last.queue = {0, 1750};
    page->apply_worker_message(msg::RecentMatches{std::vector<MatchListEntry>{last}, 1});
    ASSERT_TRUE(std::holds_alternative<RecentGamesLoaded>(page->in_game_panel.recent));
    EXPECT_EQ(std::get<RecentGamesLoaded>(page->in_game_panel.recent).rows.size(), 1u);

    // The game ends and its match is recorded.
    RecordedMatch r;
    r.puuid = kMe.puuid;
    r.match_id = "EUW1_4242";
    r.game_id = 4242;
    r.season = "S1";
    r.champion_id = 3;
    // The recorded match ends the game. With the recap option the matches page opens on that match
    // after the fade.
    page->apply_worker_message(msg::WatchState{page->sync_snapshot, {r}, {}, true});
    EXPECT_FALSE(page->game_session);
    settle_fade();
    EXPECT_EQ(page->shown_kind, open_recap ? kMatchesKind : kHomeKind);
    if (open_recap) {
      EXPECT_EQ(page->matches_screen.rows.pending_match_id, "EUW1_4242");
    }
    // The client still reports the finished game for a while: nothing changes.
    page->apply_worker_message(msg::GameSession{game(4242)});
    EXPECT_FALSE(page->game_session);
    page->apply_worker_message(msg::GameSession{ClientSession::nothing()});
    EXPECT_FALSE(page->in_game_panel.request_puuid);
  }
}

}  // namespace
}  // namespace th
