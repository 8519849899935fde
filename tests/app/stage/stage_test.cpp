#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/ring/ticks/ticks.h"
#include "app/stage/hand.h"
#include "app/stage/motion.h"

namespace th {
namespace {

using std::chrono::milliseconds;

const MonoTime kDeal = MonoTime{} + std::chrono::hours(2);
MonoTime at(int ms) {
  return kDeal + milliseconds(ms);
}

CardModel card(std::int32_t id, std::vector<CardBadge> badges = {}) {
  CardModel c;
  c.champion_id = id;
  c.name = std::make_shared<const std::string>("Champion " + std::to_string(id));
  c.image = std::make_shared<const std::filesystem::path>("/cards/" + std::to_string(id) + ".jpg");
  c.badges = std::move(badges);
  return c;
}

CardList hand_of(std::size_t n) {
  auto cards = std::make_shared<std::vector<CardModel>>();
  for (std::size_t i = 0; i < n; ++i) cards->push_back(card(static_cast<std::int32_t>(100 + i)));
  return cards;
}

// A hand laid out in one row of 200 × 294 cards at y = 300, all visible in a tall region.
std::shared_ptr<CardBoundsMap> laid_out(const CardList& cards, GridRect clip = {0, 0, 1400, 900}) {
  auto map = std::make_shared<CardBoundsMap>();
  for (std::size_t i = 0; i < cards->size(); ++i) {
    (*map)[(*cards)[i].champion_id] =
        MeasuredCard{GridRect{10 + 214.0f * static_cast<float>(i), 300, 200, 294}, clip, i};
  }
  return map;
}

constexpr Rgba kPage = rgb(0x101010);

std::vector<LiftCard> card_layers(const std::vector<LiftDrawItem>& items) {
  std::vector<LiftCard> out;
  for (const auto& item : items) {
    if (const auto* c = std::get_if<LiftCard>(&item)) out.push_back(*c);
  }
  return out;
}
std::size_t cover_count(const std::vector<LiftDrawItem>& items) {
  std::size_t n = 0;
  for (const auto& item : items) n += std::holds_alternative<LiftQuad>(item) ? 1 : 0;
  return n;
}

TEST(StageEasing, CurvesMatchTheirTimingFunctions) {
  struct Case {
    double (*curve)(double);
    double x;
    double y;
  } cases[] = {
      {entrance_easing, 0, 0},
      {entrance_easing, 0.25, 0.890},
      {entrance_easing, 0.5, 1.019},
      {entrance_easing, 1, 1},
      {ease_out, 0, 0},
      {ease_out, 0.5, 0.685},
      {ease_out, 1, 1},
      {ease_out, -0.5, 0},
      {ease_out, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.curve(c.x), c.y, 5e-4) << "x = " << c.x;
  }
  // The entrance overshoots and comes back: above 1 in the middle, rising before that.
  EXPECT_GT(entrance_easing(0.6), 1.0);
  EXPECT_LT(entrance_easing(0.1), entrance_easing(0.2));
}

TEST(StageSchedule, EntranceRunsUntilTheLastCardHasRisen) {
  struct Case {
    std::size_t cards;
    int last_start_ms;  // -1: no card start
    int running_until_ms;
  } cases[] = {{10, 1750, 2450}, {1, 760, 1460}, {0, -1, 900}};
  for (const Case& c : cases) {
    const StageTimes stage = deal_stage_times(kDeal, c.cards);
    EXPECT_EQ(stage.stage_start, kDeal);
    if (c.cards == 0) {
      EXPECT_FALSE(stage.entrance_start);
    } else {
      ASSERT_TRUE(stage.entrance_start);
      EXPECT_EQ(card_entrance_start(*stage.entrance_start, 0), at(760));
      EXPECT_EQ(card_entrance_start(*stage.entrance_start, c.cards - 1), at(c.last_start_ms));
    }
    EXPECT_TRUE(stage_entrance_running(stage, c.cards, at(0))) << c.cards;
    EXPECT_TRUE(stage_entrance_running(stage, c.cards, at(c.running_until_ms - 1))) << c.cards;
    EXPECT_FALSE(stage_entrance_running(stage, c.cards, at(c.running_until_ms))) << c.cards;
  }
  EXPECT_FALSE(stage_entrance_running(StageTimes{}, 3, at(0)));
}

TEST(StageSchedule, CardEntranceWaitsRisesAndSettles) {
  const StageTimes stage = deal_stage_times(kDeal, 3);
  struct Case {
    std::size_t index;
    int ms;
    bool over;
    bool waiting;
    float opacity;
    float offset;
  } cases[] = {
      {0, 759, false, true, 0, 0},
      {0, 760, false, false, 0, 1},
      {0, 760 + 175, false, false, 0.890f, 0.110f},
      {0, 760 + 350, false, false, 1, -0.019f},  // overshoot: above its place, fully opaque
      {0, 760 + 700, true, false, 1, 0},         // x = 1: the grid draws it
      {2, 979, false, true, 0, 0},
      {2, 980, false, false, 0, 1},
  };
  for (const Case& c : cases) {
    const CardEntrance e = card_entrance(stage, c.index, at(c.ms));
    EXPECT_EQ(e.over, c.over) << c.index << " at " << c.ms;
    EXPECT_EQ(e.waiting, c.waiting) << c.index << " at " << c.ms;
    EXPECT_NEAR(e.opacity, c.opacity, 1e-3) << c.index << " at " << c.ms;
    EXPECT_NEAR(e.offset, c.offset, 1e-3) << c.index << " at " << c.ms;
  }
  // Without a stage (or without an entrance start) every card rests in place.
  EXPECT_EQ(card_entrance(StageTimes{}, 0, at(0)), CardEntrance{});
  EXPECT_EQ(card_entrance(deal_stage_times(kDeal, 0), 0, at(800)), CardEntrance{});
}

TEST(StageSweep, BandsTravelAcrossTheWindowAndFade) {
  const StageTimes stage = deal_stage_times(kDeal, 2);
  EXPECT_FLOAT_EQ(*stage_sweep_progress(stage, at(0)), 0);
  EXPECT_NEAR(*stage_sweep_progress(stage, at(450)), 0.685, 1e-3);
  EXPECT_FALSE(stage_sweep_progress(stage, at(900)));
  EXPECT_FALSE(stage_sweep_progress(StageTimes{}, at(0)));

  const float W = 1000;
  const StageBackdropSpec start = stage_backdrop(0, W, 700, ThemeMode::dark);
  EXPECT_EQ(start.width, W);
  EXPECT_EQ(start.height, 700);
  EXPECT_EQ(start.opacity, 1);
  // Centred at −0.5 W: every band outside the window, left of it.
  const Rgba a = ring_progress_colour(ThemeMode::dark);
  Rgba clear = a;
  clear.a = 0;
  const std::array<StageBand, 4> expected{
      StageBand{-500 - 45 - 375, 375, clear, a}, StageBand{-545, 45, a, kSweepWhite},
      StageBand{-500, 45, kSweepWhite, a}, StageBand{-455, 375, a, clear}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(start.bands[i].left, expected[i].left, 1e-3) << i;
    EXPECT_NEAR(start.bands[i].width, expected[i].width, 1e-3) << i;
    EXPECT_EQ(start.bands[i].from, expected[i].from) << i;
    EXPECT_EQ(start.bands[i].to, expected[i].to) << i;
  }
  for (const StageBand& b : start.bands) EXPECT_LE(b.left + b.width, 0);
  // At the end the centre is at 1.5 W and the layer has faded out.
  const StageBackdropSpec end = stage_backdrop(1, W, 700, ThemeMode::light);
  EXPECT_EQ(end.opacity, 0);
  EXPECT_NEAR(end.bands[2].left, 1500, 1e-3);
  EXPECT_NEAR(end.bands[0].left, 1500 - 45 - 375, 1e-3);
  EXPECT_EQ(end.bands[1].from, ring_progress_colour(ThemeMode::light));
}

TEST(AllyPickMarks, OnlySettledCardsNewlyTakenGetAMark) {
  const std::vector<CardModel> previous{card(1), card(2), card(3, {CardBadge::PickedByAlly})};
  const std::vector<CardModel> now_cards{
      card(1, {CardBadge::PickedByAlly}), card(2, {CardBadge::PickedByAlly}),
      card(3, {CardBadge::PickedByAlly}), card(4, {CardBadge::PickedByAlly})};
  struct Case {
    const char* what;
    StageTimes stage;
    int ms;
    std::vector<std::uint32_t> marked;
  } cases[] = {
      {"no stage: every newly taken card present before", StageTimes{}, 0, {1, 2}},
      // Card 0 starts at 760 ms, card 1 at 870 ms; each rises 0.7 s.
      {"card 0 settled, card 1 still rising", deal_stage_times(kDeal, 4), 1500, {1}},
      {"both still entering", deal_stage_times(kDeal, 4), 1000, {}},
      {"before any card started", deal_stage_times(kDeal, 4), 100, {}},
      {"both settled", deal_stage_times(kDeal, 4), 1570, {1, 2}},
  };
  for (const Case& c : cases) {
    const auto marks = mark_ally_picks(now_cards, previous, c.stage, at(c.ms));
    std::vector<std::uint32_t> ids;
    for (const auto& m : marks) {
      ids.push_back(m.champion_id);
      EXPECT_EQ(m.start, at(c.ms));
      ASSERT_TRUE(m.card);
      // The copy of the card as it stood before the pick.
      EXPECT_FALSE(m.card->has_badge(CardBadge::PickedByAlly));
      EXPECT_EQ(m.card->champion_id, static_cast<std::int32_t>(m.champion_id));
    }
    EXPECT_EQ(ids, c.marked) << c.what;
  }
}

TEST(AllyPickMarks, SampleBumpsThenFades) {
  const AllyPickMark mark{at(0), std::make_shared<const CardModel>(card(7)), 7};
  struct Case {
    int ms;
    float bump;
    float opacity;
  } cases[] = {{0, 8, 1},      {175, 1, 0.65f}, {250, 8 * std::pow(1 - 0.25f / 0.35f, 3.0f), 0.5f},
               {350, 0, 0.3f}, {500, 0, 0},     {900, 0, 0}};
  for (const Case& c : cases) {
    const MarkSample s = sample_ally_pick_mark(mark, at(c.ms));
    EXPECT_NEAR(s.bump, c.bump, 1e-4) << c.ms;
    EXPECT_NEAR(s.opacity, c.opacity, 1e-4) << c.ms;
    EXPECT_EQ(s.champion_id, 7u);
    EXPECT_EQ(s.card, mark.card);
  }
  EXPECT_FALSE(ally_pick_mark_over(mark, at(499)));
  EXPECT_TRUE(ally_pick_mark_over(mark, at(500)));
}

TEST(CardMotions, CombineEntranceLiftHoverAndMark) {
  const std::vector<CardModel> cards{card(1), card(2, {CardBadge::Banned}),
                                     card(3, {CardBadge::PickedByAlly}), card(4)};
  const std::vector<LiftSample> lifts{{2, 0.5f}, {3, 1.0f}};
  const std::vector<AllyPickMark> marks{{at(970), std::make_shared<const CardModel>(card(3)), 3}};
  // 970 ms after the deal: card 0 rising for 210 ms, card 1 for 100 ms, cards 2 and 3 waiting.
  const StageTimes stage = deal_stage_times(kDeal, 4);
  const auto motions = card_motions(cards, stage, lifts, 0.4f, marks, at(970));
  ASSERT_EQ(motions.size(), 4u);

  const float e0 = static_cast<float>(entrance_easing(210.0 / 700));
  EXPECT_EQ(motions[0].champion_id, 1u);
  EXPECT_NEAR(motions[0].entrance_opacity, std::clamp(e0, 0.0f, 1.0f), 1e-5);
  EXPECT_NEAR(motions[0].entrance_offset, 1 - e0, 1e-5);
  EXPECT_EQ(motions[0].lift_offset, 0);
  EXPECT_NEAR(motions[0].face.dim, 0.4f, 1e-6);
  EXPECT_EQ(motions[0].face.mode, CardFaceMode::LiftedMoving);
  EXPECT_FALSE(motions[0].mark_card);

  // A badged card rises 4 px per unit of lift, dimmed by what its lift leaves.
  EXPECT_NEAR(motions[1].lift_offset, 2, 1e-6);
  EXPECT_NEAR(motions[1].face.lift, 0.5f, 1e-6);
  EXPECT_NEAR(motions[1].face.dim, 0.2f, 1e-6);

  // Card 2 (index 2) has not started: invisible and not offset.
  EXPECT_EQ(motions[2].entrance_opacity, 0);
  EXPECT_EQ(motions[2].entrance_offset, 0);
  // Its mark at its start: bump 8; the mark's card has no badge and rises 10 px per unit.
  ASSERT_TRUE(motions[2].mark_card);
  EXPECT_EQ(motions[2].mark_card, marks[0].card);
  EXPECT_NEAR(motions[2].mark_lift_offset, 10 + 8, 1e-5);
  EXPECT_NEAR(motions[2].mark_opacity, 1, 1e-6);
  EXPECT_NEAR(motions[2].lift_offset, 4 + 8, 1e-5);
  EXPECT_EQ(motions[2].face.dim, 0);

  // Without a stage every card is in place and opaque.
  const auto still = card_motions(cards, StageTimes{}, {}, 0, {}, at(1000));
  for (const CardMotion& m : still) {
    EXPECT_EQ(m.entrance_opacity, 1);
    EXPECT_EQ(m.entrance_offset, 0);
    EXPECT_EQ(m.lift_offset, 0);
  }
}

TEST(HandExit, LastCardLeavesFirstAndEachFallsWithinItsOwnTime) {
  HandExit exit;
  exit.motions = std::make_shared<const std::vector<CardMotion>>(
      card_motions(*hand_of(3), StageTimes{}, {}, 0, {}, at(0)));
  exit.exit_start = at(0);
  EXPECT_EQ(hand_exit_leave_start(exit, 2), at(0));
  EXPECT_EQ(hand_exit_leave_start(exit, 1), at(35));
  EXPECT_EQ(hand_exit_leave_start(exit, 0), at(70));
  // q stays 0 until the card's own leave start (no squared negative progress), then eases in.
  struct Case {
    int ms;
    float q;
  } cases[] = {{-500, 0}, {0, 0}, {160, 0.25f}, {320, 1}, {1000, 1}};
  for (const Case& c : cases) EXPECT_NEAR(hand_exit_progress(at(0), at(c.ms)), c.q, 1e-6) << c.ms;
}

// The hand canvas over a 3-card hand that leaves at 0 ms.
struct ExitFixture {
  CardList cards = hand_of(3);
  HandCanvasState state;
  ExitFixture() {
    state.cards = cards;
    state.bounds = laid_out(cards);
    HandExit exit;
    exit.motions = std::make_shared<const std::vector<CardMotion>>(
        card_motions(*cards, StageTimes{}, {}, 0, {}, at(0)));
    exit.exit_start = at(0);
    state.exit = exit;
  }
  std::vector<LiftCard> layers_at(int ms) {
    state.now = at(ms);
    return card_layers(paint_hand(state, kPage));
  }
};

TEST(PaintHand, ExitDropsEachCardInTurn) {
  ExitFixture f;
  // At the exit instant nothing has moved: the first card waits 70 ms with no drop and its
  // opacity unchanged.
  auto layers = f.layers_at(0);
  ASSERT_EQ(layers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(layers[i].bounds.y, 300) << i;
    EXPECT_FLOAT_EQ(layers[i].opacity, 1) << i;
    EXPECT_EQ(layers[i].card->champion_id, static_cast<std::int32_t>(100 + i));
  }
  // 160 ms on: the third card is halfway through its time (q = 0.25), the second 125 ms in, the
  // first 90 ms in.
  layers = f.layers_at(160);
  ASSERT_EQ(layers.size(), 3u);
  const auto q = [](float ms) { return std::pow(ms / 320, 2.0f); };
  EXPECT_NEAR(layers[2].bounds.y, 300 + 48 * q(160), 1e-3);
  EXPECT_NEAR(layers[2].opacity, 1 - q(160), 1e-5);
  EXPECT_NEAR(layers[1].bounds.y, 300 + 48 * q(125), 1e-3);
  EXPECT_NEAR(layers[0].bounds.y, 300 + 48 * q(90), 1e-3);
  // Each card is gone 0.32 s after its own leave start.
  layers = f.layers_at(320);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].card->champion_id, 100);
  EXPECT_EQ(layers[1].card->champion_id, 101);
  EXPECT_TRUE(f.layers_at(390).empty());
  // The page's fade multiplies the opacity of the leaving cards.
  f.state.page_visibility = 0.5f;
  layers = f.layers_at(0);
  for (const LiftCard& l : layers) EXPECT_FLOAT_EQ(l.opacity, 0.5f);
  // Covers stay for every card while the hand leaves, ahead of the card layers.
  f.state.now = at(390);
  const auto items = paint_hand(f.state, kPage);
  ASSERT_EQ(items.size(), 3u);
  for (const auto& item : items) {
    const auto* quad = std::get_if<LiftQuad>(&item);
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->fill, kPage);
  }
}

TEST(PaintHand, ExitHidesCardsThatWereNotInTheLeavingHand) {
  ExitFixture f;
  // The grid now also shows champion 500, which the frozen hand did not hold.
  auto cards = std::make_shared<std::vector<CardModel>>(*f.cards);
  cards->insert(cards->begin(), card(500));
  f.state.cards = cards;
  f.state.bounds = laid_out(cards);
  f.state.now = at(0);
  const auto items = paint_hand(f.state, kPage);
  EXPECT_EQ(cover_count(items), 4u);
  const auto layers = card_layers(items);
  ASSERT_EQ(layers.size(), 3u);
  for (const LiftCard& l : layers) EXPECT_NE(l.card->champion_id, 500);
  // Found by search although their positions moved by one.
  EXPECT_FLOAT_EQ(layers[0].bounds.x, 10 + 214);
}

TEST(PaintHand, ExitCarriesTheFrozenLiftAndMark) {
  CardList cards = hand_of(2);
  HandCanvasState state;
  state.cards = cards;
  state.bounds = laid_out(cards);
  const std::vector<LiftSample> lifts{{101, 1.0f}};
  const std::vector<AllyPickMark> marks{
      {at(-100), std::make_shared<const CardModel>(card(101)), 101}};
  HandExit exit;
  exit.motions = std::make_shared<const std::vector<CardMotion>>(
      card_motions(*cards, StageTimes{}, lifts, 0.6f, marks, at(0)));
  exit.exit_start = at(0);
  state.exit = exit;
  state.now = at(0);
  const auto layers = card_layers(paint_hand(state, kPage));
  ASSERT_EQ(layers.size(), 3u);
  // The dimmed card at rest: a still face in motion mode.
  EXPECT_FLOAT_EQ(layers[0].bounds.y, 300);
  EXPECT_EQ(layers[0].params.mode, CardFaceMode::LiftedMoving);
  EXPECT_NEAR(layers[0].params.dim, 0.6f, 1e-6);
  EXPECT_EQ(layers[0].params.lift, 0);
  // The lifted card, raised by 10 px and the mark's bump, drawn with its glow.
  const float bump = sample_ally_pick_mark(marks[0], at(0)).bump;
  EXPECT_NEAR(layers[1].bounds.y, 300 - 10 - bump, 1e-4);
  EXPECT_EQ(layers[1].params.lift, 1);
  EXPECT_EQ(layers[2].card, marks[0].card);
  EXPECT_NEAR(layers[2].opacity, sample_ally_pick_mark(marks[0], at(0)).opacity, 1e-6);
}

TEST(PaintHand, DealRaisesCardsFromBelowTheirRegion) {
  CardList cards = hand_of(3);
  HandCanvasState state;
  state.cards = cards;
  // The visible region ends 200 px below the cards' top: they rise from at least their height.
  state.bounds = laid_out(cards, GridRect{0, 0, 1400, 500});
  state.stage = deal_stage_times(kDeal, 3);

  struct Case {
    int ms;
    std::size_t covers;
    std::size_t layers;
  } cases[] = {
      {500, 3, 0},   // nobody started: covered, nothing visible
      {1100, 3, 3},  // card 0 at x = 340/700, card 1 at 230/700, card 2 at 120/700
      {1460, 2, 2},  // card 0 settled: left to the grid
      {1680, 0, 0},  // every card settled
  };
  for (const Case& c : cases) {
    state.now = at(c.ms);
    const auto items = paint_hand(state, kPage);
    EXPECT_EQ(cover_count(items), c.covers) << c.ms;
    EXPECT_EQ(card_layers(items).size(), c.layers) << c.ms;
    // Covers first, then the layers.
    bool seen_layer = false;
    for (const auto& item : items) {
      if (std::holds_alternative<LiftCard>(item))
        seen_layer = true;
      else
        EXPECT_FALSE(seen_layer) << c.ms;
    }
  }
  state.now = at(1100);
  const auto layers = card_layers(paint_hand(state, kPage));
  const float e0 = static_cast<float>(entrance_easing(340.0 / 700));
  EXPECT_NEAR(layers[0].bounds.y, 300 + 294 * (1 - e0), 1e-2);
  EXPECT_NEAR(layers[0].opacity, std::min(e0, 1.0f), 1e-5);
  EXPECT_EQ(layers[0].params, CardFaceParams{});
  // Drawn under the region's clip once they hang out of it.
  ASSERT_TRUE(layers[0].mask);
  EXPECT_EQ(*layers[0].mask, (GridRect{0, 0, 1400, 500}));
  // Cards not laid out this frame are skipped.
  state.bounds = std::make_shared<CardBoundsMap>();
  EXPECT_TRUE(paint_hand(state, kPage).empty());
}

TEST(PaintHand, MarkBumpsTheCardUnlessALiftTrackDrawsIt) {
  CardList cards = hand_of(2);
  HandCanvasState state;
  state.cards = cards;
  state.bounds = laid_out(cards);
  state.marks = {{at(0), std::make_shared<const CardModel>(card(101)), 101}};
  state.now = at(100);
  const MarkSample s = sample_ally_pick_mark(state.marks[0], at(100));

  auto items = paint_hand(state, kPage);
  EXPECT_EQ(cover_count(items), 1u);
  auto layers = card_layers(items);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].card->champion_id, 101);
  EXPECT_NEAR(layers[0].bounds.y, 300 - s.bump, 1e-4);
  EXPECT_EQ(layers[0].opacity, 1);
  EXPECT_EQ(layers[0].params.mode, CardFaceMode::Grid);
  EXPECT_FALSE(layers[0].mask);  // inside the region
  EXPECT_EQ(layers[1].card, state.marks[0].card);
  EXPECT_NEAR(layers[1].bounds.y, 300 - s.bump, 1e-4);
  EXPECT_NEAR(layers[1].opacity, s.opacity, 1e-6);

  // A faded mark leaves only the card; a lifted card is the lift overlay's.
  state.now = at(600);
  layers = card_layers(paint_hand(state, kPage));
  ASSERT_EQ(layers.size(), 1u);
  state.lift_track_ids = {101};
  EXPECT_TRUE(paint_hand(state, kPage).empty());
}

TEST(PaintHand, CanvasIsBuiltOnlyWhileSomethingMoves) {
  HandExit exit;
  EXPECT_FALSE(hand_canvas_needed(StageTimes{}, std::nullopt, 0));
  EXPECT_FALSE(hand_canvas_needed(deal_stage_times(kDeal, 0), std::nullopt, 0));
  EXPECT_TRUE(hand_canvas_needed(deal_stage_times(kDeal, 1), std::nullopt, 0));
  EXPECT_TRUE(hand_canvas_needed(StageTimes{}, exit, 0));
  EXPECT_TRUE(hand_canvas_needed(StageTimes{}, std::nullopt, 1));
}

}  // namespace
}  // namespace th
