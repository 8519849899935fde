/*
 * Tests Ring, the state behind the ring view, together with the highlight timing functions. Ring
 * holds a shared tick list, an optional list of highlighted champion ids and an optional hovered
 * id. Each setter calls the change callback only when the new value differs. Changing ticks or
 * highlights also clears the shared geometry cell, which ensure_ring_geometry refills for a given
 * bounds size; hover changes leave it alone. render_ring snapshots this state into a
 * RingTicksSpec, from which ring_hover_mark derives the hovered tick's mark. The RingHighlight
 * tests pin ring_sweep_duration and ring_highlight_frame: an eased clockwise sweep to the slot
 * centre, then a settle in which the tick swells and, in celebration mode, the crown bounces.
 */
#include "app/ring/ticks/ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace th {
namespace {

constexpr double kPi = std::numbers::pi;

// notified is declared before ring, so it is initialised before the ring can call back into it.
struct Counted {
  int notified = 0;
  Ring ring{[this] { ++notified; }};
};

TEST(RingView, EqualSettersKeepTheCacheAndStaySilent) {
  Counted c;
  c.ring.set_ring_ticks({{1, 0}, {2, 1}});
  EXPECT_EQ(c.notified, 1);
  RingGeometryCell& cell = *c.ring.geometry_cache();
  // Filling the cell lets the test see whether each later setter cleared it.
  ensure_ring_geometry(cell, *c.ring.ticks(), nullptr, 400, 400);
  ASSERT_TRUE(cell.geometry);
  const RingTickList before = c.ring.ticks();

  c.ring.set_ring_ticks({{1, 0}, {2, 1}});
  EXPECT_EQ(c.notified, 1);
  EXPECT_TRUE(cell.geometry);
  EXPECT_EQ(c.ring.ticks(), before);

  // Same ids, another kind: a change.
  c.ring.set_ring_ticks({{1, 0}, {2, 2}});
  EXPECT_EQ(c.notified, 2);
  EXPECT_FALSE(cell.geometry);

  ensure_ring_geometry(cell, *c.ring.ticks(), nullptr, 400, 400);
  // Setting none when there already is none neither notifies nor clears the cache.
  c.ring.set_ring_highlights(std::nullopt);  // none stays none
  EXPECT_EQ(c.notified, 2);
  EXPECT_TRUE(cell.geometry);
  c.ring.set_ring_highlights(std::vector<uint32_t>{2, 1});
  EXPECT_EQ(c.notified, 3);
  EXPECT_FALSE(cell.geometry);
  // highlights().get() passes the listed ids, or null when there are none.
  ensure_ring_geometry(cell, *c.ring.ticks(), c.ring.highlights().get(), 400, 400);
  c.ring.set_ring_highlights(std::vector<uint32_t>{2, 1});
  EXPECT_EQ(c.notified, 3);
  EXPECT_TRUE(cell.geometry);
  // The lists are compared in order, so the same ids reordered count as a change.
  c.ring.set_ring_highlights(std::vector<uint32_t>{1, 2});  // order matters
  EXPECT_EQ(c.notified, 4);
  // An empty list means highlight mode with nobody listed, which the geometry tests show dims
  // every tick.
  c.ring.set_ring_highlights(std::vector<uint32_t>{});  // an empty list is not none
  EXPECT_EQ(c.notified, 5);
  ASSERT_TRUE(c.ring.highlights());

  // Hover changes notify but never touch the cache.
  ensure_ring_geometry(cell, *c.ring.ticks(), c.ring.highlights().get(), 400, 400);
  // The second, equal hover is silent, so the count only moves from 5 to 6.
  c.ring.set_ring_hover(2);
  c.ring.set_ring_hover(2);
  EXPECT_EQ(c.notified, 6);
  EXPECT_TRUE(cell.geometry);
  c.ring.set_ring_hover(std::nullopt);
  EXPECT_EQ(c.notified, 7);
}

TEST(RingView, CacheFollowsTheBoundsSize) {
  Ring ring;
  ring.set_ring_ticks({{1, 0}});
  RingGeometryCell& cell = *ring.geometry_cache();
  // The geometry's address is kept so the next call can be checked for returning the same object
  // without rebuilding.
  const RingGeometry* first = &ensure_ring_geometry(cell, *ring.ticks(), nullptr, 400, 300);
  const auto crown_x = cell.geometry->crown->contours[0][0].x;
  EXPECT_EQ(&ensure_ring_geometry(cell, *ring.ticks(), nullptr, 400, 300), first);
  EXPECT_EQ(cell.geometry->crown->contours[0][0].x, crown_x);
  // New bounds rebuild the geometry. The scale rises from 300/560 to 600/560, which pushes the
  // crown's first point right.
  ensure_ring_geometry(cell, *ring.ticks(), nullptr, 600, 600);
  EXPECT_EQ(cell.geometry->width, 600);
  EXPECT_GT(cell.geometry->crown->contours[0][0].x, crown_x);
}

TEST(RingView, HoveredTickAndItsMark) {
  Ring ring;
  // Champion 8 owns two ticks, in slots 1 and 2.
  ring.set_ring_ticks({{7, 0}, {8, 1}, {8, 2}, {9, 2}});
  const RingColors colors = ring_colors(ThemeMode::dark);

  EXPECT_FALSE(ring_hover_mark(ring.render_ring(colors)));  // nobody hovered

  // An id with no tick yields no slot, kRingNoKind and no mark.
  ring.set_ring_hover(42);  // a champion without a tick
  RingTicksSpec spec = ring.render_ring(colors);
  EXPECT_FALSE(spec.hovered_slot);
  EXPECT_EQ(spec.hovered_kind, kRingNoKind);
  EXPECT_FALSE(ring_hover_mark(spec));

  // Hover resolves to the first slot holding the id, slot 1 here, with its kind.
  ring.set_ring_hover(8);  // the first of its ticks
  spec = ring.render_ring(colors);
  EXPECT_EQ(spec.hovered_slot, 1u);
  EXPECT_EQ(spec.hovered_kind, kRingPlayed);
  std::optional<RingHoverMark> mark = ring_hover_mark(spec);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->slot, 1u);
  EXPECT_EQ(mark->color, colors.hover);

  // With only 9 listed, the still-hovered 8 is unlisted, so its mark is dimmed like its tick.
  ring.set_ring_highlights(std::vector<uint32_t>{9});
  mark = ring_hover_mark(ring.render_ring(colors));
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->color, scale_alpha(colors.hover, kRingDimAlpha));
  // Hovering the listed champion restores the full hover colour.
  ring.set_ring_hover(9);
  mark = ring_hover_mark(ring.render_ring(colors));
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->color, colors.hover);
  // find_tick returns the slot and kind of the id's first tick, and nothing for an id without one.
  EXPECT_EQ(ring.find_tick(9), (RingSlot{3, kRingNeverPlayed}));
  EXPECT_FALSE(ring.find_tick(1));
}

TEST(RingView, SnapshotKeepsTheListItWasGiven) {
  Ring ring;
  ring.set_ring_ticks({{1, 0}});
  // The spec holds the list handle from render time, so replacing the ring's list afterwards
  // leaves it intact.
  const RingTicksSpec spec = ring.render_ring(ring_colors(ThemeMode::light));
  ring.set_ring_ticks({{2, 1}, {3, 2}});
  ASSERT_EQ(spec.ticks->size(), 1u);
  EXPECT_EQ((*spec.ticks)[0].champion_id, 1u);
  // The spec shares the ring's geometry cell rather than holding its own.
  EXPECT_EQ(spec.cache, ring.geometry_cache());
}

TEST(RingHighlight, SweepDuration) {
  struct Case {
    uint8_t mode;
    std::size_t slot, count;
    double expected;
  };
  // For celebration the duration is 0.65 + 0.55 × slot / count (slot 9 of 10: 0.65 + 0.495 = 1.145
  // s). It is 0 for other modes and for a ring with no ticks.
  const Case cases[] = {
      {kRingHighlightCelebration, 0, 10, 0.65},
      {kRingHighlightCelebration, 9, 10, 0.65 + 0.55 * 0.9},
      {kRingHighlightCelebration, 169, 170, 0.65 + 0.55 * 169 / 170.0},
      {kRingHighlightCelebration, 0, 1, 0.65},
      {kRingHighlightTick, 9, 10, 0},
      {0, 9, 10, 0},
      {kRingHighlightCelebration, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ring_sweep_duration(c.mode, c.slot, c.count), c.expected, 1e-12)
        << int(c.mode) << " " << c.slot << "/" << c.count;
  }
}

TEST(RingHighlight, SweepRunsClockwiseToTheSlotCentre) {
  const std::size_t k = 3, l = 8;
  const double d = ring_sweep_duration(kRingHighlightCelebration, k, l);
  // The target angle is measured clockwise from the top to the slot's centre. For k = 3, l = 8 it
  // is 3.5 × π/4 = 7π/8.
  const double target = (k + 0.5) * 2 * kPi / l;

  // At t = 0 the head sits at the top of the radius-230 circle around (280, 280), i.e. (280, 50).
  const RingHighlightFrame start = ring_highlight_frame(0, k, l, kRingHighlightCelebration, 0);
  ASSERT_TRUE(start.sweep);
  EXPECT_FALSE(start.settle);
  EXPECT_DOUBLE_EQ(start.sweep->head_angle, 0);
  EXPECT_NEAR(start.sweep->head.x, 280, 1e-9);  // at the top
  EXPECT_NEAR(start.sweep->head.y, 50, 1e-9);

  // Ease-out cubic: half the time covers 7/8 of the way.
  const RingHighlightFrame mid = ring_highlight_frame(d / 2, k, l, kRingHighlightCelebration, 0);
  ASSERT_TRUE(mid.sweep);
  // The ease-out cubic 1 − (1 − 0.5)³ gives 0.875 of the way at half time.
  EXPECT_NEAR(mid.sweep->head_angle, 0.875 * target, 1e-9);
  // Once the head is past 0.8 rad, the tail follows exactly 0.8 behind it.
  EXPECT_NEAR(mid.sweep->tail_angle, 0.875 * target - 0.8, 1e-9);
  // The trail runs from the tail to the head.
  EXPECT_NEAR(mid.sweep->trail.front().x, ring_point_at(mid.sweep->tail_angle, 230).x, 1e-9);
  EXPECT_NEAR(mid.sweep->trail.back().x, mid.sweep->head.x, 1e-9);
  EXPECT_NEAR(mid.sweep->trail.back().y, mid.sweep->head.y, 1e-9);
  // Clockwise on screen: past the top the head moves to the right of the centre.
  EXPECT_GT(ring_highlight_frame(d / 8, k, l, 2, 0).sweep->head.x, 280);

  // Near the end the head sits on the slot's centre angle, the tail 0.8 behind.
  const RingHighlightFrame end = ring_highlight_frame(d - 1e-9, k, l, kRingHighlightCelebration, 0);
  ASSERT_TRUE(end.sweep);
  EXPECT_NEAR(end.sweep->head_angle, target, 1e-6);
  // The head angle is counted from the top, while ring_slot_angle is counted from the +x axis, so
  // they differ by π/2.
  EXPECT_NEAR(end.sweep->head_angle - kPi / 2, ring_slot_angle(k, l), 1e-6);
  // Early on the tail is held at the top.
  EXPECT_DOUBLE_EQ(ring_highlight_frame(0.01, k, l, 2, 0).sweep->tail_angle, 0);
}

TEST(RingHighlight, SwellAndCrownBounce) {
  // d = 0.65 + 0.55 × 5/6 ≈ 1.108 s.
  const std::size_t k = 5, l = 6;
  const double d = ring_sweep_duration(kRingHighlightCelebration, k, l);

  // Mode 1: no sweep, the swell starts at once in the validated colour, no crown.
  const RingHighlightFrame tick = ring_highlight_frame(0.6, k, l, kRingHighlightTick, kRingPlayed);
  EXPECT_FALSE(tick.sweep);
  ASSERT_TRUE(tick.settle);
  EXPECT_TRUE(tick.settle->validated_color);
  EXPECT_FALSE(tick.settle->crown_drop);
  EXPECT_NEAR(tick.settle->width, 3 + 6, 1e-12);  // m = 0.5: widest
  EXPECT_NEAR(tick.settle->alpha, 1, 1e-12);

  // Mode 2 right after the sweep: the crown rises first.
  const RingHighlightFrame early = ring_highlight_frame(d + 0.1, k, l, 2, kRingValidated);
  ASSERT_TRUE(early.settle);
  EXPECT_FALSE(early.settle->validated_color);
  ASSERT_TRUE(early.settle->crown_drop);
  EXPECT_LT(*early.settle->crown_drop, 0);
  // At d + 0.8 (m ≈ 0.67) the crown has dropped below rest, and the validated tick is still wider
  // than its 4-unit base.
  const RingHighlightFrame dip = ring_highlight_frame(d + 0.8, k, l, 2, kRingValidated);
  EXPECT_GT(*dip.settle->crown_drop, 0);
  EXPECT_GT(dip.settle->width, 4);

  // From D + 1.2 s on: the swelling tick is gone and the crown rests.
  for (const double after : {0.0, 0.5, 30.0}) {
    for (const uint8_t mode : {kRingHighlightTick, kRingHighlightCelebration}) {
      const double dm = ring_sweep_duration(mode, k, l);
      // Any time from the sweep's end plus kRingSettleSeconds onward gives the resting state:
      // alpha 0, base width 4, and a crown drop of exactly 0 in celebration mode.
      const RingHighlightFrame f =
          ring_highlight_frame(dm + kRingSettleSeconds + after, k, l, mode, kRingValidated);
      ASSERT_TRUE(f.settle);
      EXPECT_EQ(f.settle->alpha, 0) << int(mode) << " " << after;
      EXPECT_EQ(f.settle->width, 4) << int(mode) << " " << after;
      if (mode == kRingHighlightCelebration) {
        EXPECT_EQ(f.settle->crown_drop, 0.0);
      }
    }
  }

  // A ring without ticks draws nothing.
  const RingHighlightFrame none = ring_highlight_frame(0.3, 0, 0, 2, 0);
  EXPECT_FALSE(none.sweep);
  EXPECT_FALSE(none.settle);
}

}  // namespace
}  // namespace th
