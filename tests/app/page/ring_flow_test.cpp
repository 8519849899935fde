// The page's ring and banner state on a real store and a manual clock: the ticks and the home
// banner rebuilt from statistics, the ring's mark and the banner's splash on each kind, the ring
// hover, the card lift glue, and a celebration from the recorded match to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/motion/motion_watch.h"
#include "app/page/page.h"
#include "core/statistics/loading.h"
#include "core/store/store.h"
#include "tests/app/page/home/home_store.h"
#include "tests/app/page/page_support.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;

using test::NoJobs;

const AccountRow kMe{"puuid-me", "Moi", "EUW"};
const AccountRow kFriend{"puuid-ami", "\u00c9lodie", "Fr1"};

SharedBannerSource splash_of(uint32_t champion) {
  return std::make_shared<const BannerSource>(
      BannerSource{"/splashes/Champion" + std::to_string(champion) + ".jpg"});
}

class RingFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(
        with_seasons(std::move(opened), {{test::kHomeSeasonName, {2023, 1, 1}, std::nullopt}}));
    store->state.lock()->active_account = kMe;
    test::fill_home_store(*store, {kMe.puuid, 40, 200, 12});
    auto [sender, receiver] = make_worker_channel();
    page = build_page(store, PageInit{std::nullopt, false, false, 0}, sender,
                      std::make_unique<NoJobs>(), clock);
    page->on_animation_frame = [this] { ++frames; };
    // The matches screen's jobs are taken and never run: these tests follow the ring alone.
    page->match_job_start = [](std::function<void()>) { return true; };
    page->accounts = {kMe, kFriend};
    page->current_season_label = test::kHomeSeasonName;
  }
  void TearDown() override { set_reduced_motion(false); }

  // The season's statistics as the job computes them, each row with a splash.
  Statistics compute() {
    auto result = load_statistics(*store, kMe.puuid, {test::kHomeSeasonName, std::nullopt});
    EXPECT_TRUE(result.ok());
    Statistics s = std::move(result).value();
    for (ChampionStats& row : s.rows)
      row.splash = SplashArt{row.key, splash_of(row.id)->path, 50, 30};
    return s;
  }

  // A statistics result of `generation`, pushed into the ring as the statistics flow does.
  void deliver(uint64_t generation) {
    page->statistics_in_flight = true;
    page->apply_worker_message(msg::Statistics{true, 200, compute(), generation, std::nullopt});
    if (!page->statistics || generation != page->statistics_generation) return;
    if (page->ring.ticks()->empty()) page->rebuild_ring_data();
    if (page->ring_highlight_pending) {
      page->rebuild_ring_data();
      page->ring_highlight_pending = false;
      page->start_ring_highlight();
    }
  }

  void place_ring_slot() {
    *page->ring_slot_bounds = RingSlotBounds{100, 50, 280, 280};  // half a pixel per unit
  }
  // The pointer over tick `slot` of `count`, in the middle of the band.
  void hover_slot(std::size_t slot, std::size_t count) {
    const double a = (slot + 0.5) * 2 * std::numbers::pi / static_cast<double>(count);
    page->hover_ring_at(100 + 140 + std::sin(a) * 115, 50 + 140 - std::cos(a) * 115);
  }

  // A game that validated champion 20 (not validated before), stored and reported.
  void record_validation() {
    {
      auto db = store->connection.lock();
      ASSERT_TRUE(db->execute("INSERT INTO matches (puuid, match_id, queue_id, champion_id,"
                              " champion_name, placement, win, started_at_ms, raw, provisional)"
                              " VALUES (?1, 'EUW1_9', 1750, 20, 'Champion20', 1, 1, ?2, '{}', 0)",
                              kMe.puuid, kValidatedAt)
                      .ok());
    }
    RecordedMatch r;
    r.puuid = kMe.puuid;
    r.match_id = "EUW1_9";
    r.game_id = 9;
    r.season = test::kHomeSeasonName;
    r.started_at_ms = kValidatedAt;
    r.champion_id = 20;
    r.milestone = MatchMilestone::Validation;
    page->apply_worker_message(msg::WatchState{page->sync_snapshot, {r}, {}, true});
  }

  static constexpr int64_t kValidatedAt = test::kHomeSeasonStartMs + 300LL * 3'600'000;
  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<Page> page;
  int frames = 0;
};

TEST_F(RingFlowTest, StatisticsGiveTheTicksValidatedFirstAndTheHomeBannerItsCount) {
  deliver(page->statistics_generation);
  const RingTickList& ticks = page->ring.ticks();
  ASSERT_EQ(ticks->size(), 40u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ((*ticks)[i].kind, kRingValidated);
    EXPECT_EQ((*ticks)[i].champion_id, i + 1);  // in the order of their validation
  }
  EXPECT_EQ((*ticks)[12].kind, kRingPlayed);
  EXPECT_EQ(page->home_banner.title.view(), "12 / 40 champions valid\u00e9s");
  EXPECT_EQ(page->home_banner.title.emphasized(), "12");
  // The banner features the last validated champion and shows the last game's splash.
  EXPECT_EQ(page->featured_champion(), 12u);
  ASSERT_TRUE(page->banner_source);
  EXPECT_EQ(page->banner_source->path, splash_of(40)->path);
  EXPECT_TRUE(page->splash_map.empty());  // filled only during a champion select
}

TEST_F(RingFlowTest, ViewingAnotherAccountPutsItsNameBeforeTheTitle) {
  page->chosen_account_key = kFriend.puuid;
  deliver(page->statistics_generation);
  EXPECT_EQ(page->home_banner.title.view(),
            "D\u00e9fi de \u00c9lodie \u00b7 12 / 40 champions valid\u00e9s");
  EXPECT_EQ(page->home_banner.title.emphasized(), "12");
  page->chosen_account_key = kMe.puuid;
  page->rebuild_ring_data();
  EXPECT_EQ(page->home_banner.title.view(), "12 / 40 champions valid\u00e9s");
  // Without a season the title is empty: the name alone.
  page->chosen_account_key = kFriend.puuid;
  page->current_season_label.reset();
  page->rebuild_ring_data();
  EXPECT_EQ(page->home_banner.title.view(), "D\u00e9fi de \u00c9lodie");
  EXPECT_TRUE(page->ring.ticks()->empty());
}

TEST_F(RingFlowTest, HoveringATickMarksItShowsItsProgressAndItsSplash) {
  deliver(page->statistics_generation);
  place_ring_slot();
  const int redraws = static_cast<int>(page->redraws);
  hover_slot(3, 40);  // champion 4, validated at the first try
  ASSERT_TRUE(page->hovered_slot);
  EXPECT_EQ(page->hovered_slot->champion_id, 4u);
  EXPECT_EQ(page->hovered_slot->text.emphasized(), "Champion 4");
  EXPECT_NE(page->hovered_slot->text.view().find(" \u00b7 du premier coup"), std::string::npos);
  EXPECT_EQ(page->ring.hovered(), 4u);
  EXPECT_EQ(page->banner_source->path, splash_of(4)->path);
  EXPECT_EQ(page->banner_spec(1000).detail, page->hovered_slot->text);

  // Moving within the tick keeps the hover as it is.
  const SharedText kept = page->hovered_slot->text.text;
  const int after_first = static_cast<int>(page->redraws);
  EXPECT_GT(after_first, redraws);
  page->hover_ring_at(100 + 140 + 0.001, 50 + 140 - 115);  // slot 0 now
  EXPECT_EQ(page->hovered_slot->champion_id, 1u);
  hover_slot(0, 40);
  EXPECT_EQ(page->redraws, static_cast<uint64_t>(after_first) + 1);
  EXPECT_NE(page->hovered_slot->text.text, kept);

  // Out of the band: cleared, the mark and the banner go back.
  page->hover_ring_at(100 + 140, 50 + 140);
  EXPECT_FALSE(page->hovered_slot);
  EXPECT_EQ(page->ring.hovered(), std::nullopt);
  EXPECT_EQ(page->banner_source->path, splash_of(40)->path);
}

TEST_F(RingFlowTest, ALiftedCardMarksTheRingOverTheHoverAndOnlyItsGridPutsItDown) {
  deliver(page->statistics_generation);
  place_ring_slot();
  hover_slot(3, 40);
  page->apply_card_lift_change(kHomeGridKey, {7, false});
  EXPECT_EQ(page->ring.hovered(), 7u);
  EXPECT_EQ(page->lift_grid, kHomeGridKey);
  EXPECT_EQ(page->card_lift.sample_lift_values(kHomeGridKey, page->now()).size(), 1u);
  // A lift ending in another grid changes nothing.
  page->apply_card_lift_change(kOthersGridKey, {std::nullopt, false});
  EXPECT_EQ(page->ring.hovered(), 7u);
  page->apply_card_lift_change(kHomeGridKey, {std::nullopt, false});
  EXPECT_EQ(page->ring.hovered(), 4u);  // back to the hovered tick
  EXPECT_FALSE(page->lift_grid);
  page->clear_ring_hover();
  EXPECT_EQ(page->ring.hovered(), std::nullopt);
}

TEST_F(RingFlowTest, UnderReducedMotionALiftSnapsAndKeyboardLiftsAreRemembered) {
  set_reduced_motion(true);
  page->apply_card_lift_change(kHomeGridKey, {5, true});
  EXPECT_EQ(page->focus_lift_grid, kHomeGridKey);
  EXPECT_FALSE(page->card_lift.card_lift_running(page->now()));
  const auto samples = page->card_lift.sample_lift_values(kHomeGridKey, page->now());
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].value, 1);
  page->apply_card_lift_change(kHomeGridKey, {std::nullopt, false});
  EXPECT_FALSE(page->focus_lift_grid);
  EXPECT_TRUE(page->card_lift.lift_tracks().empty());
}

TEST_F(RingFlowTest, EachKindChoosesItsMarkAndItsBannerSplash) {
  deliver(page->statistics_generation);
  // Champion select: the crowd favourites are highlighted, the banner shows its own splash.
  ChampSelectSession session;
  session.snapshot.crowd_favorites = std::vector<ChampionId>{3, 9};
  page->champ_select_session = session;
  page->champ_select_banner.art = splash_of(30);
  page->rebuild_ring_data();
  EXPECT_EQ(page->splash_map.size(), 40u);
  page->target_kind = page->shown_kind = kChampSelectKind;
  page->update_ring_state();
  ASSERT_TRUE(page->ring.highlights());
  EXPECT_EQ(*page->ring.highlights(), (std::vector<uint32_t>{3, 9}));
  EXPECT_EQ(page->banner_source->path, splash_of(30)->path);
  page->apply_card_lift_change(kHandGridKey, {9, false});  // a lifted hand card: its splash
  EXPECT_EQ(page->ring.hovered(), 9u);
  EXPECT_EQ(page->banner_source->path, splash_of(9)->path);
  page->apply_card_lift_change(kHandGridKey, {std::nullopt, false});
  EXPECT_EQ(page->banner_source->path, splash_of(30)->path);

  // The game: its champion and the in-game banner's splash; no highlighted ticks.
  page->champ_select_session.reset();
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  game.champion_known = true;
  game.champion_id = 15;
  page->game_session = game;
  page->in_game_banner.art = splash_of(15);
  page->target_kind = page->shown_kind = kInGameKind;
  page->update_ring_state();
  EXPECT_FALSE(page->ring.highlights());
  EXPECT_EQ(page->ring.hovered(), 15u);
  EXPECT_EQ(page->banner_source->path, splash_of(15)->path);

  // The matches screen: the selected match's champion, except while a celebration waits there.
  MatchListEntry entry;
  entry.match_id = "EUW1_5";
  entry.champion_id = 6;
  page->matches_screen.rows.entries = std::vector<MatchListEntry>{entry};
  page->matches_screen.rows.selected_match_id = "EUW1_5";
  page->target_kind = page->shown_kind = kMatchesKind;
  page->update_ring_state();
  EXPECT_EQ(page->ring.hovered(), 6u);
  EXPECT_EQ(page->banner_source->path, splash_of(6)->path);
  page->pending_ring_event = {kValidatedAt, 20, 2};
  page->highlight_on_matches = true;
  page->matches_screen.rows.selected_match_id.reset();
  page->update_ring_state();
  EXPECT_EQ(page->ring.hovered(), std::nullopt);
  EXPECT_EQ(page->banner_source->path, splash_of(6)->path);  // unchanged
}

TEST_F(RingFlowTest, APendingEventWhoseChampionHasNoTickStartsNothingAndIsCleared) {
  deliver(page->statistics_generation);
  page->pending_ring_event = {kValidatedAt, 999, 2};
  page->celebrated_champion = 999;
  page->start_ring_highlight();
  EXPECT_FALSE(page->highlight_started);
  EXPECT_FALSE(page->pending_ring_event.present());
  EXPECT_FALSE(page->celebrated_champion);
}

TEST_F(RingFlowTest, ACelebrationRunsFromTheRecordedMatchOnTheSettledHomePageToItsEnd) {
  deliver(page->statistics_generation);
  page->refilter_home_cards();
  page->rebuild_home_cards();
  const BannerModel before = page->home_banner;
  const uint64_t old_generation = page->statistics_generation;

  record_validation();
  EXPECT_EQ(page->pending_ring_event.outcome, 2);
  EXPECT_TRUE(page->ring_highlight_pending);
  ASSERT_TRUE(page->celebration_banner);
  EXPECT_EQ(*page->celebration_banner, before);
  ASSERT_GT(page->statistics_generation, old_generation);
  page->start_ring_highlight();  // waits for the statistics
  EXPECT_FALSE(page->highlight_started);

  // A result of the earlier generation is dropped.
  deliver(old_generation);
  EXPECT_TRUE(page->ring_highlight_pending);
  EXPECT_EQ(page->ring.ticks()->at(12).kind, kRingPlayed);

  // The new statistics arrive while the settings screen covers the page: nothing starts.
  page->hold_page_motion();
  deliver(page->statistics_generation);
  EXPECT_FALSE(page->ring_highlight_pending);
  EXPECT_FALSE(page->highlight_started);
  EXPECT_EQ(page->home_banner.title.view(), "13 / 40 champions valid\u00e9s");
  EXPECT_EQ(page->ring.ticks()->at(12), (RingTick{20, kRingValidated}));

  // The page is settled again: the sweep toward slot 12 of 40 starts.
  frames = 0;
  page->release_page_motion();
  ASSERT_TRUE(page->highlight_started);
  EXPECT_EQ(page->highlight_slot, 12u);
  EXPECT_EQ(page->highlight_slot_count, 40u);
  EXPECT_EQ(page->highlight_champion, 20u);
  EXPECT_EQ(page->highlight_kind, 2);
  EXPECT_FALSE(page->pending_ring_event.present());
  EXPECT_EQ(frames, 1);
  // During the sweep the banner keeps the texts from before the validation.
  EXPECT_EQ(page->banner_spec(1000).model.title.view(), "12 / 40 champions valid\u00e9s");
  page->hover_ring_at(240, 75);  // ignored while it runs
  EXPECT_FALSE(page->hovered_slot);

  const double sweep = 0.65 + 0.55 * 12 / 40;
  const MonoTime start = *page->highlight_started;
  std::optional<double> banner_dropped_at;
  double last_running = 0;
  while (page->highlight_started && clock.monotonic() - start < 5s) {
    clock.advance(16ms);
    const int asked = frames;
    page->render_page_bookkeeping();
    const double t = std::chrono::duration<double>(clock.monotonic() - start).count();
    if (page->highlight_started) {
      last_running = t;
      EXPECT_EQ(frames, asked + 1);
      if (!banner_dropped_at && !page->celebration_banner) banner_dropped_at = t;
    }
  }
  ASSERT_TRUE(banner_dropped_at);
  EXPECT_GE(*banner_dropped_at, sweep);
  EXPECT_LT(*banner_dropped_at, sweep + 0.016);
  EXPECT_LT(last_running, sweep + 1.2);
  EXPECT_GE(last_running, sweep + 1.2 - 0.016);
  EXPECT_FALSE(page->highlight_started);
  EXPECT_FALSE(page->celebrated_champion);
  EXPECT_EQ(page->banner_spec(1000).model.title.view(), "13 / 40 champions valid\u00e9s");
  // Nothing moves any more: no frame is asked for.
  const int settled = frames;
  clock.advance(16ms);
  page->render_page_bookkeeping();
  EXPECT_EQ(frames, settled);
}

TEST_F(RingFlowTest, LeavingTheHomePageOrReducingMotionEndsARunningCelebration) {
  deliver(page->statistics_generation);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    page->pending_ring_event = {kValidatedAt, 5, 2};
    page->start_ring_highlight();
    ASSERT_TRUE(page->highlight_started);
    clock.advance(100ms);
    if (way == 0) {
      page->request_page_kind(kMatchesKind);
      page->render_page_bookkeeping();
      EXPECT_FALSE(page->highlight_started);
      page->finish_page_transition();
      page->request_page_kind(kHomeKind);
      page->finish_page_transition();
    } else {
      set_reduced_motion(true);
      page->render_page_bookkeeping();
      EXPECT_FALSE(page->highlight_started);
      set_reduced_motion(false);
    }
  }
}

TEST_F(RingFlowTest, TheAnimationSuppressionFlagSettlesTheCardsAndItsClearingStartsAHighlight) {
  deliver(page->statistics_generation);
  page->apply_card_lift_change(kHomeGridKey, {5, false});
  ASSERT_TRUE(page->card_lift.card_lift_running(page->now()));
  page->settle_card_tracks(true);
  EXPECT_FALSE(page->card_lift.card_lift_running(page->now()));
  page->pending_ring_event = {kValidatedAt, 5, 1};
  page->start_ring_highlight();
  EXPECT_FALSE(page->highlight_started);
  page->settle_card_tracks(false);
  ASSERT_TRUE(page->highlight_started);
  EXPECT_EQ(page->highlight_kind, 1);
}

TEST_F(RingFlowTest, TheCelebratedCardRisesOnTheHomeOverlayDuringTheSweep) {
  deliver(page->statistics_generation);
  CardModel card;
  card.champion_id = 5;
  page->celebrated_card = card;
  page->pending_ring_event = {kValidatedAt, 5, 2};
  page->start_ring_highlight();
  ASSERT_TRUE(page->highlight_started);
  const MonoTime start = *page->highlight_started;
  const double sweep = 0.65 + 0.55 * 4 / 40;
  auto overlay = page->home_celebration_overlay(start + 100ms);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->entry.champion_id, 5u);
  EXPECT_NEAR(overlay->entry.time, 0.1 - sweep, 1e-4);
  ASSERT_EQ(overlay->samples.size(), 1u);
  EXPECT_EQ(overlay->samples[0], (LiftSample{5, 0}));
  EXPECT_FALSE(page->home_celebration_overlay(start + 1s));  // past the sweep
}

TEST_F(RingFlowTest, ChoosingAStateFilterTabStoresItsValueAndFreesTheCelebratedCard) {
  const struct {
    std::size_t tab;
    uint8_t value;
  } cases[] = {{2, 1}, {1, 2}, {0, 0}};
  for (const auto& c : cases) {
    page->celebrated_champion = 5;
    page->on_home_filter_chosen(c.tab);
    EXPECT_EQ(page->home_state_filter, c.value);
    EXPECT_FALSE(page->celebrated_champion);
  }
  page->home_state_filter = 2;
  page->celebrated_champion = 5;
  page->on_home_filter_chosen(3);
  EXPECT_EQ(page->home_state_filter, 2);
  EXPECT_EQ(page->celebrated_champion, 5u);
}

}  // namespace
}  // namespace th
