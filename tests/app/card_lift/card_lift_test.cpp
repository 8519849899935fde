#include "app/card_lift/card_lift.h"

#include <gtest/gtest.h>

namespace th {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr GridKey kGrid = 0x0000000100000002;
constexpr GridKey kHand = 0x0000000200000001;

struct Fixture {
  ManualClock clock;
  CardLift lift;
  MonoTime now() const { return clock.monotonic(); }
  void wait(int ms) { clock.advance(milliseconds(ms)); }
  const LiftTrack& track(std::uint32_t champion) const {
    for (const LiftTrack& t : lift.lift_tracks()) {
      if (t.champion_id == champion) return t;
    }
    static LiftTrack none;
    ADD_FAILURE() << "no track for " << champion;
    return none;
  }
  std::vector<std::uint32_t> order() const {
    std::vector<std::uint32_t> ids;
    for (const LiftTrack& t : lift.lift_tracks()) ids.push_back(t.champion_id);
    return ids;
  }
};

TEST(LiftTrack, EaseOutCubicAndRetarget) {
  LiftTrack t;
  const MonoTime start = MonoTime{} + std::chrono::hours(1);
  t.start = start;
  t.duration = milliseconds(350);
  t.from = 0;
  t.to = 1;
  struct Case {
    int ms;
    float value;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {175, 0.875f}, {350, 1}, {1000, 1}, {-10, 0}}) {
    EXPECT_NEAR(track_value(t, start + milliseconds(c.ms)), c.value, 1e-6) << c.ms;
  }
  EXPECT_FALSE(track_settled(t, start + milliseconds(349)));
  EXPECT_TRUE(track_settled(t, start + milliseconds(350)));
  // Half-way (value 0.875 after 175 ms) back to 0: 0.875 × 350 ms.
  const LiftTrack back = retarget_track(t, 0, kLiftNsPerUnit, start + milliseconds(175));
  EXPECT_FLOAT_EQ(back.from, 0.875f);
  EXPECT_EQ(back.to, 0);
  EXPECT_EQ(back.start, start + milliseconds(175));
  EXPECT_EQ(back.duration, nanoseconds(306'250'000));
  LiftTrack zero = t;
  zero.duration = nanoseconds(0);
  EXPECT_EQ(track_value(zero, start), 1);
  EXPECT_TRUE(track_settled(zero, start));
}

TEST(CardLift, RiseSinkAndRetargetTimes) {
  Fixture f;
  f.lift.set_card_hover(kGrid, true, 7, false, f.now());
  EXPECT_EQ(f.track(7).duration, milliseconds(350));  // a full rise
  EXPECT_TRUE(f.lift.card_lift_running(f.now()));
  f.wait(100);
  const float up = track_value(f.track(7), f.now());
  f.lift.set_card_hover(kGrid, false, 7, false, f.now());  // left part way up
  EXPECT_EQ(f.track(7).to, 0);
  EXPECT_NEAR(std::chrono::duration<double>(f.track(7).duration).count(), 0.35 * up, 1e-9);
  f.wait(350);
  EXPECT_FALSE(f.lift.card_lift_running(f.now()));
  f.lift.prune_settled_lift_tracks(f.now());
  EXPECT_TRUE(f.lift.lift_tracks().empty());  // settled at 0: gone

  // A card that stays lifted keeps its settled track; hovering it again changes neither its start
  // nor its duration, but puts it last.
  f.lift.set_card_hover(kGrid, true, 1, false, f.now());
  f.wait(400);
  const LiftTrack settled = f.track(1);
  f.lift.set_card_hover(kHand, true, 9, false, f.now());  // another grid leaves card 1 alone
  f.wait(400);
  f.lift.prune_settled_lift_tracks(f.now());
  EXPECT_EQ(f.order(), (std::vector<std::uint32_t>{1, 9}));  // settled at 1: they stay
  f.lift.set_card_hover(kGrid, true, 1, false, f.now());
  EXPECT_EQ(f.order(), (std::vector<std::uint32_t>{9, 1}));
  EXPECT_EQ(f.track(1), settled);
}

TEST(CardLift, MovingFromCardToCardDrawsTheNewOneOnTop) {
  Fixture f;
  f.lift.set_card_hover(kGrid, true, 1, false, f.now());
  f.lift.set_card_hover(kHand, true, 9, true, f.now());  // another grid is not touched below
  f.wait(400);
  f.lift.set_card_hover(kGrid, true, 2, false, f.now());
  EXPECT_EQ(f.track(1).to, 0);
  EXPECT_EQ(f.track(1).duration, milliseconds(350));
  EXPECT_EQ(f.track(2).to, 1);
  EXPECT_EQ(f.track(9).to, 1);
  const std::vector<LiftSample> samples = f.lift.sample_lift_values(kGrid, f.now());
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0], (LiftSample{1, 1}));
  EXPECT_EQ(samples[1], (LiftSample{2, 0}));  // last: drawn above the sinking card
  EXPECT_TRUE(f.lift.sample_lift_values(42, f.now()).empty());
}

TEST(CardLift, HoverTrackOnlyForWholeRowsGrids) {
  Fixture f;
  f.lift.set_card_hover(kGrid, true, 1, false, f.now());
  EXPECT_TRUE(f.lift.hover_tracks().empty());
  EXPECT_EQ(f.lift.hover_value(kGrid, f.now()), 0);

  f.lift.set_card_hover(kHand, true, 5, true, f.now());
  ASSERT_EQ(f.lift.hover_tracks().size(), 1u);
  EXPECT_EQ(f.lift.hover_tracks()[0].duration, milliseconds(300));
  f.wait(150);
  const MonoTime mid = f.now();
  f.lift.set_card_hover(kHand, true, 6, true, f.now());  // same target: the hover track stays
  EXPECT_EQ(f.lift.hover_tracks()[0].duration, milliseconds(300));
  f.lift.set_card_hover(kHand, false, 6, true, f.now());
  EXPECT_EQ(f.lift.hover_tracks()[0].start, mid);
  EXPECT_NEAR(std::chrono::duration<double>(f.lift.hover_tracks()[0].duration).count(), 0.3 * 0.875,
              1e-6);
  f.wait(300);
  f.lift.prune_settled_hover_tracks(f.now());
  EXPECT_TRUE(f.lift.hover_tracks().empty());
}

TEST(CardLift, SettleForgetAndRunning) {
  Fixture f;
  f.lift.set_card_hover(kGrid, true, 1, false, f.now());
  f.lift.set_card_hover(kGrid, true, 2, false, f.now());
  f.lift.set_card_hover(kHand, true, 3, true, f.now());
  f.lift.settle_card_tracks(f.now());
  EXPECT_FALSE(f.lift.card_lift_running(f.now()));
  EXPECT_EQ(f.order(), (std::vector<std::uint32_t>{2, 3}));  // 1 settled at 0 and pruned
  EXPECT_EQ(f.lift.hover_value(kHand, f.now()), 1);
  f.lift.forget_card_tracks(kHand);
  EXPECT_EQ(f.order(), std::vector<std::uint32_t>{2});
  EXPECT_TRUE(f.lift.hover_tracks().empty());
}

CardList cards_with(std::vector<std::pair<int32_t, bool>> ids_badged) {
  auto list = std::make_shared<std::vector<CardModel>>();
  for (auto [id, badged] : ids_badged) {
    CardModel c;
    c.champion_id = id;
    c.name = std::make_shared<const std::string>("c");
    if (badged) c.badges = {CardBadge::Validated};
    list->push_back(c);
  }
  return list;
}

const LiftQuad& quad(const LiftDrawItem& item) {
  return std::get<LiftQuad>(item);
}
const LiftCard& raised(const LiftDrawItem& item) {
  return std::get<LiftCard>(item);
}

TEST(CardLiftOverlay, DrawList) {
  auto bounds = std::make_shared<CardBoundsMap>();
  const GridRect clip{0, 0, 1000, 600};
  (*bounds)[1] = {{10, 100, 200, 300}, clip, 0};
  (*bounds)[2] = {{220, 100, 200, 300}, clip, 1};
  (*bounds)[3] = {{430, 100, 200, 300}, clip, 2};
  (*bounds)[4] = {{640, 500, 200, 300}, clip, 3};  // beyond the visible region
  LiftOverlayState state;
  state.bounds = bounds;
  state.cards = cards_with({{1, false}, {2, true}, {3, false}, {4, false}});
  state.samples = {{2, 1}, {4, 0.5f}, {8, 1}};  // 8 was not drawn this frame: skipped
  state.hover = 0.5f;
  const Rgba page = rgb(0x11152A);
  const std::vector<LiftDrawItem> items = paint_card_lift(state, page);
  ASSERT_EQ(items.size(), 6u);
  // Dim quads for the cards without a sample, in card order.
  EXPECT_EQ(quad(items[0]), (LiftQuad{{10, 100, 200, 300}, card_shade_colour(0.5f), clip}));
  EXPECT_EQ(quad(items[1]), (LiftQuad{{430, 100, 200, 300}, card_shade_colour(0.5f), clip}));
  // Champion 2: the cover quad, then the card raised 4 px (it has a badge), unmasked.
  EXPECT_EQ(quad(items[2]), (LiftQuad{{220, 100, 200, 300}, page, clip}));
  const LiftCard& two = raised(items[3]);
  EXPECT_EQ(two.card->champion_id, 2);
  EXPECT_EQ(two.bounds, (GridRect{220, 96, 200, 300}));
  EXPECT_FALSE(two.mask.has_value());
  EXPECT_EQ(two.params.mode, CardFaceMode::LiftedMoving);
  EXPECT_FLOAT_EQ(two.params.dim, 0);
  EXPECT_EQ(two.params.celebration_state[0], 2);
  // Champion 4: half lifted, no badge: 5 px; it leaves the clip, so it is masked by it.
  const LiftCard& four = raised(items[5]);
  EXPECT_EQ(four.bounds, (GridRect{640, 495, 200, 300}));
  ASSERT_TRUE(four.mask.has_value());
  EXPECT_EQ(*four.mask, clip);
  EXPECT_FLOAT_EQ(four.params.dim, 0.25f);

  // Without motion the cards stay in place and the face has no glow mode.
  state.motion = false;
  state.hover = 0;
  const std::vector<LiftDrawItem> still = paint_card_lift(state, page);
  ASSERT_EQ(still.size(), 4u);
  EXPECT_EQ(raised(still[1]).bounds, (GridRect{220, 100, 200, 300}));
  EXPECT_EQ(raised(still[1]).params.mode, CardFaceMode::LiftedStill);
}

TEST(CardLiftOverlay, ClipWithinOnePixelAndExtras) {
  auto bounds = std::make_shared<CardBoundsMap>();
  (*bounds)[1] = {{-1, 0, 100, 150}, {0, 0, 500, 500}, 0};  // 1 px out: no mask
  (*bounds)[2] = {{-1.5f, 0, 100, 150}, {0, 0, 500, 500}, 1};
  LiftOverlayState state;
  state.bounds = bounds;
  state.cards = cards_with({{1, false}, {2, false}});
  state.samples = {{1, 1}, {2, 1}};
  std::vector<LiftDrawItem> items = paint_card_lift(state, rgb(0));
  EXPECT_FALSE(raised(items[1]).mask.has_value());
  EXPECT_TRUE(raised(items[3]).mask.has_value());

  // A celebration entry before its landing draws its own model with its progress at 0.
  auto celebrated = std::make_shared<CardModel>((*state.cards)[0]);
  celebrated->played = 1;
  state.extra = CelebrationEntry{celebrated, 1, -0.2f};
  items = paint_card_lift(state, rgb(0));
  EXPECT_EQ(raised(items[1]).card, celebrated);
  EXPECT_FLOAT_EQ(raised(items[1]).params.celebration_progress, 0);
  EXPECT_EQ(raised(items[1]).params.celebration_state, (std::array<uint8_t, 3>{1, 0, 0}));
  state.extra = CelebrationEntry{celebrated, 1, 0.6f};
  items = paint_card_lift(state, rgb(0));
  EXPECT_NE(raised(items[1]).card, celebrated);
  EXPECT_FLOAT_EQ(raised(items[1]).params.celebration_progress, 0.5f);

  // A mark sample bumps the card and draws the mark's card above it.
  auto mark = std::make_shared<CardModel>((*state.cards)[1]);
  mark->badges = {CardBadge::PickedByAlly};
  state.extra = std::vector<MarkSample>{{mark, 2, 6, 0.4f}};
  items = paint_card_lift(state, rgb(0));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(raised(items[3]).bounds.y, -16);  // 10 px lift and 6 px bump
  EXPECT_EQ(raised(items[4]).card, mark);
  EXPECT_EQ(raised(items[4]).bounds.y, -10);  // 4 px lift (a badge) and the bump
  EXPECT_FLOAT_EQ(raised(items[4]).opacity, 0.4f);
}

}  // namespace
}  // namespace th
