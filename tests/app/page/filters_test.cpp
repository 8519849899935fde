// The page's selects, search boxes and home card filter, and the session messages that change
// what they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/motion/motion_watch.h"
#include "app/page/page.h"
#include "core/store/store.h"
#include "tests/app/page/page_support.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;

using test::NoJobs;

// The name copies key before key is moved into r.key, so swapping these two lines would leave the
// name empty.
ChampionStats row(uint32_t id, std::string key, ChampionStatus status) {
  ChampionStats r;
  r.id = id;
  r.name = key;
  r.key = std::move(key);
  r.status = status;
  return r;
}

// One row per status, ids 1 to 4, kept in this order by show_rows.
const std::vector<ChampionStats> kRows = {
    row(1, "Ahri", ChampionStatus::Validated), row(2, "Garen", ChampionStatus::InProgress),
    row(3, "Lux", ChampionStatus::NotPlayed), row(4, "Zed", ChampionStatus::NoSeason)};

// With index 9 dropped, the order reads Zed, Ahri, Garen, Lux at positions 0 to 3. In these cases
// filter 1 keeps Ahri (1), filter 2 keeps Garen and Lux (2, 3) and filter 3 keeps Lux (3). A
// celebrated id passes despite the filter or query: id 3 adds Lux at position 3 under filter 1,
// and id 4 keeps Zed at position 0 under the query "nobody".
TEST(HomeCardFilter, PositionsPassByStateAndSearchAndTheCelebratedChampionAlways) {
  // Index 9 lies past the rows: it takes no position.
  const std::vector<size_t> order = {3, 9, 0, 1, 2};
  struct Case {
    uint8_t filter;
    const char* query;
    std::optional<uint32_t> celebrated;
    std::vector<size_t> positions;
  };
  const std::vector<Case> cases = {
      {0, "", std::nullopt, {0, 1, 2, 3}},
      {1, "", std::nullopt, {1}},
      {2, "", std::nullopt, {2, 3}},
      {3, "", std::nullopt, {3}},
      {0, "gar", std::nullopt, {2}},
      {1, "", 3u, {1, 3}},
      {0, "nobody", 4u, {0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(home_card_filter(order, kRows, c.filter, c.query, c.celebrated), c.positions)
        << int(c.filter) << " '" << c.query << "'";
  }
}

// The label of each listed queue maps to its filter. The loop compares codes only, while the full
// comparison checks that the filter for queue 2400 also carries that queue number. Without
// statistics every label gives the default filter.
TEST(FormatLabels, MapToTheFormatOfTheStatistics) {
  Statistics stats;
  stats.formats = {queue_kind_of(1750), queue_kind_of(1700), queue_kind_of(2400)};
  const std::optional<Statistics> some = stats;
  struct Case {
    std::optional<Statistics> statistics;
    std::string label;
    FormatFilter filter;
  };
  const std::vector<Case> cases = {
      {some, "Arena 16 joueurs", {2, 0}},     {some, "Arena 3x6", {0, 0}},
      {some, "Arena (file 2400)", {3, 2400}}, {some, "Tous les Formats", {}},
      {std::nullopt, "Arena 3x6", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_filter_for_label(c.statistics, c.label).code, c.filter.code) << c.label;
  EXPECT_EQ(format_filter_for_label(some, "Arena (file 2400)"), (FormatFilter{3, 2400}));
}

// An id survives only when some entry in the list has it. An unlisted id, an empty list and no id
// all give nothing.
TEST(ForgetMissingMatch, KeepsOnlyAListedId) {
  MatchListEntry listed;
  listed.match_id = "EUW1_2";
  EXPECT_EQ(forget_missing_match("EUW1_2", {listed}), "EUW1_2");
  EXPECT_FALSE(forget_missing_match("EUW1_3", {listed}));
  EXPECT_FALSE(forget_missing_match("EUW1_2", {}));
  EXPECT_FALSE(forget_missing_match(std::nullopt, {listed}));
}

// Each test gets a fresh store file in a temporary folder, a page built with no background jobs
// and a manual clock, and a record of every page event in order.
class FiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    page = build_page(store, {}, make_worker_channel().first, std::make_unique<NoJobs>(), clock);
    // The matches screen's jobs are taken and never run here.
    page->match_job_start = [](std::function<void()>) { return true; };
    page->on_event = [this](PageEvent e) { events.push_back(e); };
  }
  // Reduced motion is set through a free function, so it is reset here to start each later test
  // with motion allowed.
  void TearDown() override { set_reduced_motion(false); }

  // The home page shows `kRows` in row order.
  void show_rows() {
    // The statistics, season label and order are set before the rebuild, which reads them.
    Statistics stats;
    stats.rows = kRows;
    page->statistics = stats;
    page->current_season_label = "S1";
    page->home_card_order = {0, 1, 2, 3};
    page->rebuild_home_cards();
  }

  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<Page> page;
  std::vector<PageEvent> events;
};

TEST_F(FiltersTest, SeasonAndFormatChoicesSetTheFiltersAndAskForStatistics) {
  // Each choice recomputes the statistics at once, in a new generation.
  const uint64_t generation = page->statistics_generation;
  page->on_season_chosen("S2");
  EXPECT_EQ(page->selected_season, "S2");
  // Choosing the all-seasons text clears the selected season instead of storing the text.
  page->on_season_chosen(std::string(kAllSeasons));
  EXPECT_FALSE(page->selected_season);
  page->format_filter = {0, 0};
  page->on_format_chosen("Arena 3x6");  // no statistics yet: every format
  EXPECT_EQ(page->format_filter.code, -1);
  EXPECT_EQ(page->statistics_generation, generation + 3);

  // A list closed without a choice changes nothing.
  const uint64_t redraws = page->redraws;
  // A closed list with no choice gives nullopt. None of these calls may redraw or start a new
  // generation.
  page->on_season_chosen(std::nullopt);
  page->on_format_chosen(std::nullopt);
  page->on_sort_chosen(std::nullopt);
  page->on_account_chosen(std::nullopt);
  EXPECT_EQ(page->redraws, redraws);
  EXPECT_EQ(page->statistics_generation, generation + 3);
}

// Only the en-dash text sets sort 1, and "Maîtrise" sets 0. The ASCII hyphen text is ignored,
// which is why exactly two sort events are recorded.
TEST_F(FiltersTest, TheSortSelectKnowsOnlyItsTwoTexts) {
  page->on_sort_chosen("A\u2013Z");
  page->on_sort_chosen("A-Z");  // an ASCII hyphen is another text
  EXPECT_EQ(page->champion_sort, 1);
  page->on_sort_chosen("Ma\u00eetrise");
  EXPECT_EQ(page->champion_sort, 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), PageEvent::ChampionSortChanged), 2);
}

TEST_F(FiltersTest, TheCardSearchRefiltersTheHomeGridAtOnceAndOnlyOnChange) {
  show_rows();
  page->refilter_home_cards();
  EXPECT_EQ(page->home_grid->order(), (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(page->home_card_count, "4");

  page->card_search.text = "L\u00fbx";
  // Pressing Enter leaves the query untouched. Only an input change stores it, folded from "Lûx"
  // to "lux".
  page->on_card_search_changed(kEnterPressed);
  EXPECT_TRUE(page->card_query.empty());
  page->on_card_search_changed(kInputChanged);
  EXPECT_EQ(page->card_query, "lux");
  // Lux sits at position 2 in the identity order, so it is the only position left and the count
  // reads "1".
  EXPECT_EQ(page->home_grid->order(), (std::vector<size_t>{2}));
  EXPECT_EQ(page->home_card_count, "1");
}

TEST_F(FiltersTest, ASearchTypedWhileItsPageIsHiddenAppliesWhenThePageIsEntered) {
  // Reduced motion makes the switches between page kinds apply without a running transition.
  set_reduced_motion(true);
  show_rows();
  page->refilter_home_cards();
  page->request_page_kind(kStatisticsKind);
  page->refilter_champion_table();
  EXPECT_EQ(page->champion_table.rows().size(), 4u);

  page->card_search.text = "gar";
  page->on_card_search_changed(kInputChanged);
  EXPECT_EQ(page->home_grid->order().size(), 4u);  // not shown: only stored
  page->champion_search.text = "ze";
  page->on_champion_search_changed(kInputChanged);
  ASSERT_EQ(page->champion_table.rows().size(), 1u);
  EXPECT_EQ(page->champion_table.rows()[0].key, "Zed");

  page->request_page_kind(kHomeKind);
  // Entering the home page applies the stored "gar", which leaves Garen at position 1.
  EXPECT_EQ(page->home_grid->order(), (std::vector<size_t>{1}));
}

TEST_F(FiltersTest, HeldHomeCardsWaitAndAreInstalledWhole) {
  show_rows();
  page->refilter_home_cards();
  // The held cards are Zed then Ahri, taken from rows 3 and 0.
  auto held_cards = std::make_shared<const std::vector<CardModel>>(
      collect_card_models(std::vector<size_t>{3, 0}, kRows));
  page->held_home_cards = HeldHomeCards{{3, 0}, {}, "", held_cards};
  page->home_cards_held = true;
  page->card_query = "ze";
  page->refilter_home_cards();  // the held record is filtered, the grid left alone
  // The query "ze" keeps only Zed, the held record's position 0.
  EXPECT_EQ(page->held_home_cards->positions, (std::vector<size_t>{0}));
  EXPECT_EQ(page->home_grid->order().size(), 4u);
  page->install_held_home_cards();
  EXPECT_EQ(page->home_card_order, (std::vector<size_t>{3, 0}));
  EXPECT_EQ(page->home_card_count, "1");
  // The grid holds both held cards but shows only position 0. Installing also clears the held flag
  // and the record.
  EXPECT_EQ(page->home_grid->cards()->size(), 2u);
  EXPECT_EQ(page->home_grid->order(), (std::vector<size_t>{0}));
  EXPECT_FALSE(page->home_cards_held || page->held_home_cards);
}

TEST_F(FiltersTest, DuringAGameTheAccountSelectShowsTheSessionAccount) {
  const AccountRow me{"p-me", "Moi", "EUW"}, other{"p-other", "Autre", "EUW"};
  page->accounts = {me, other};
  page->chosen_account_key = me.puuid;
  page->show_selected_account();
  EXPECT_EQ(page->account_select.selected_key, me.puuid);
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  // The session's id "autre#euw" is matched to the account named Autre on EUW, even though the
  // case differs.
  game.riot_id = "autre#euw";
  page->game_session = game;
  page->show_selected_account();
  EXPECT_EQ(page->account_select.selected_key, other.puuid);
}

TEST_F(FiltersTest, OnlyANewGameIdCountsAsANewGame) {
  set_reduced_motion(true);
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  page->apply_worker_message(msg::GameSession{game});
  // The first known session switches to the in-game page and raises one event.
  EXPECT_EQ(page->shown_kind, kInGameKind);
  game.champion_known = true;
  game.champion_id = 99;
  page->apply_worker_message(msg::GameSession{game});  // only the champion changed
  EXPECT_EQ(events.size(), 1u);
  game.game_id = 12;
  page->apply_worker_message(msg::GameSession{game});  // the id became known
  EXPECT_EQ(events.size(), 2u);

  // Clearing the session returns to home, and the last game signal keeps the id 12 that was seen.
  page->apply_worker_message(msg::GameSession{ClientSession::nothing()});
  EXPECT_FALSE(page->game_session);
  EXPECT_EQ(page->shown_kind, kHomeKind);
  EXPECT_TRUE(page->last_game_signal.present);
  EXPECT_EQ(page->last_game_signal.game_id, 12u);
}

TEST_F(FiltersTest, AnUnchangedChampSelectDrawsNothing) {
  ChampSelectSession session{"Moi#EUW", {}};
  session.snapshot.local_champion = 103;
  page->apply_worker_message(msg::ChampSelect{session});
  ASSERT_TRUE(page->champ_select_session);
  const uint64_t redraws = page->redraws;
  page->apply_worker_message(msg::ChampSelect{session});
  EXPECT_EQ(page->redraws, redraws);
  set_reduced_motion(true);
  // With reduced motion the session ends at once. A second empty message then draws nothing.
  page->apply_worker_message(msg::ChampSelect{std::nullopt});
  EXPECT_FALSE(page->champ_select_session);  // no exit to play: the session ends at once
  const uint64_t ended = page->redraws;
  page->apply_worker_message(msg::ChampSelect{std::nullopt});
  EXPECT_EQ(page->redraws, ended);
}

TEST_F(FiltersTest, ReducedMotionSettlesARunningFade) {
  // Requesting another page starts a transition, and a marker while motion is allowed leaves it
  // running.
  page->request_page_kind(kMatchesKind);
  clock.advance(40ms);
  page->on_motion_marker();  // motion still allowed: nothing
  EXPECT_TRUE(page->page_transition.start);
  set_reduced_motion(true);
  notify_motion_changed();  // the page observes the program's marker
  // Once motion is reduced, the marker settles the fade and the requested page is shown.
  EXPECT_FALSE(page->page_transition.start);
  EXPECT_EQ(page->shown_kind, kMatchesKind);
}

TEST_F(FiltersTest, TheMessageLoopAppliesOneMessagePerTurnAndEndsWithTheChannel) {
  // Two messages are queued. Each call applies one of them, and once the queue is empty the call
  // reports Empty.
  auto [sender, receiver] = make_worker_channel();
  {
    WorkerSender mine = std::move(sender);
    mine.send(msg::Progress{1, 2});
    mine.send(msg::BackgroundFailed{});
    EXPECT_EQ(apply_next_message(
                  receiver, [&](WorkerMessage m) { page->apply_worker_message(std::move(m)); }),
              PumpStatus::Applied);
    EXPECT_TRUE(page->sync_progress);
    EXPECT_FALSE(page->update_failed);  // one message per turn
    EXPECT_EQ(apply_next_message(
                  receiver, [&](WorkerMessage m) { page->apply_worker_message(std::move(m)); }),
              PumpStatus::Applied);
    // BackgroundFailed is applied second and clears the progress that Progress had set.
    EXPECT_TRUE(page->update_failed);
    EXPECT_FALSE(page->sync_progress);  // applied in order
    EXPECT_EQ(apply_next_message(
                  receiver, [&](WorkerMessage m) { page->apply_worker_message(std::move(m)); }),
              PumpStatus::Empty);
  }
  // The sender is dropped at the end of the block, so the channel now reports Ended rather than
  // Empty.
  EXPECT_EQ(apply_next_message(receiver,
                               [&](WorkerMessage m) { page->apply_worker_message(std::move(m)); }),
            PumpStatus::Ended);
}

TEST_F(FiltersTest, ALayoutChangeForgetsThatGridsLiftTracks) {
  // Hover tracks are started on two grids.
  page->card_lift.set_card_hover(kHomeGridKey, true, 1, false, clock.monotonic());
  page->card_lift.set_card_hover(kHandGridKey, true, 2, false, clock.monotonic());
  // A layout change on the home grid drops only its own tracks, and the hand grid's track remains.
  page->on_card_grid_event(kHomeGridKey, CardsMoved{});
  for (const LiftTrack& track : page->card_lift.lift_tracks()) EXPECT_NE(track.grid, kHomeGridKey);
  EXPECT_FALSE(page->card_lift.lift_tracks().empty());
}

}  // namespace
}  // namespace th
