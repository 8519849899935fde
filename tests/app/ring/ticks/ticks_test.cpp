/*
 * Tests how ring ticks are built, shaped and coloured. build_ring_ticks turns champion stats rows
 * plus a validated id list into the ordered tick list. ring_slot_angle, ring_capsule and
 * ring_arc_path place each tick as a capsule, rounded at both ends, along its slot's radius in the
 * 560-unit design square. ring_tick_geometry groups those paths by kind and dimming into a
 * RingGeometry with a crown, scaled to the bounds. ring_colors maps theme palette roles onto ring
 * roles. extent_of and the widths helper measure contours back in design units to check widths and
 * radii.
 */
#include "app/ring/ticks/ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "app/ring/ticks/ring.h"

namespace th {
namespace {

constexpr double kPi = std::numbers::pi;

// Only id, status and mastery points are set; the rest of the row keeps its defaults.
ChampionStats row(uint32_t id, ChampionStatus status, std::optional<int64_t> points) {
  ChampionStats r;
  r.id = id;
  r.status = status;
  r.mastery_points = points;
  return r;
}

struct OrderCase {
  const char* name;
  std::vector<ChampionStats> rows;
  std::vector<uint32_t> validated;
  std::vector<RingTick> expected;
};

TEST(RingTicks, SlotOrder) {
  using S = ChampionStatus;
  const std::optional<int64_t> none;
  // The expected rules: validated ticks come first, in list order, with repeats kept and ids with
  // no row dropped. Then InProgress rows become kind 1 and NotPlayed rows kind 2, each by
  // descending mastery points, with ties in row order and missing points last. NoSeason rows and
  // Validated-status rows never become kind 1 or 2.
  const std::vector<OrderCase> cases = {
      {"nothing", {}, {}, {}},
      {"validated ids in list order, repeats kept, unknown ids skipped",
       {row(1, S::Validated, 5), row(2, S::Validated, 9)},
       {2, 7, 1, 2},
       {{2, 0}, {1, 0}, {2, 0}}},
      {"played then never played, each walk in mastery order",
       {row(10, S::NotPlayed, 1), row(11, S::InProgress, none), row(12, S::InProgress, 50),
        row(13, S::NotPlayed, 80), row(14, S::InProgress, 50)},
       {},
       {{12, 1}, {14, 1}, {11, 1}, {13, 2}, {10, 2}}},
      {"validated and no-state rows give no kind 1 or 2 tick",
       {row(20, S::NoSeason, 100), row(21, S::Validated, 90), row(22, S::InProgress, 10),
        row(23, S::NoSeason, none), row(24, S::NotPlayed, none)},
       {21},
       {{21, 0}, {22, 1}, {24, 2}}},
      {"a validated id keeps its place in the list, not the mastery order",
       {row(30, S::Validated, 1), row(31, S::Validated, 99)},
       {30, 31},
       {{30, 0}, {31, 0}}},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(build_ring_ticks(c.rows, c.validated), c.expected) << c.name;
  }
}

// Extent of a contour across the tick axis of slot `slot` of `count` (its width) and along it.
struct Extent {
  // across is the contour's width perpendicular to the slot axis; inner and outer are its nearest
  // and farthest distances from the centre along the axis.
  double across = 0;
  double inner = 0;
  double outer = 0;
};

Extent extent_of(const std::vector<RingPoint>& contour, std::size_t slot, std::size_t count,
                 double scale) {
  // (ux, uy) is the unit vector along the slot's axis.
  const double theta = ring_slot_angle(slot, count);
  const double ux = std::cos(theta), uy = std::sin(theta);
  double lo = 1e9, hi = -1e9, rin = 1e9, rout = -1e9;
  for (const RingPoint& p : contour) {
    // Dividing by scale brings points back to design units before measuring from the centre.
    const double dx = p.x / scale - kRingCentre, dy = p.y / scale - kRingCentre;
    const double along = dx * ux + dy * uy;
    // This is the projection onto the normal (−uy, ux), the same side direction the capsule
    // corners use.
    const double side = -dx * uy + dy * ux;
    lo = std::min(lo, side);
    hi = std::max(hi, side);
    rin = std::min(rin, along);
    rout = std::max(rout, along);
  }
  return {hi - lo, rin, rout};
}

TEST(RingGeometry, SlotAnglesAndCapsuleCorners) {
  for (const std::size_t n : {1u, 4u, 7u, 170u}) {
    // Slot 0 is centred pi/n clockwise from the top; angles in screen coordinates.
    EXPECT_NEAR(ring_slot_angle(0, n) + kPi / 2, kPi / n, 1e-12) << n;
    EXPECT_NEAR(ring_slot_angle(n - 1, n) + kPi / 2, 2 * kPi - kPi / n, 1e-12) << n;
  }
  struct CapsuleCase {
    std::size_t slot, count;
    uint8_t kind;
    double width;
    RingPoint inner_plus, outer_plus, outer_minus, inner_minus;
  };
  // Four slots: slot 1 points right-down at 45 degrees, slot 3 up-left. Two slots: slot 0 points
  // straight right, slot 1 straight left.
  const double r = std::sqrt(0.5);
  // Slot 0 of 2 points along +x, so validated radii 214 and 246 put the corners at x 494 and 526,
  // and half the width 4 moves the plus side to y 282 because screen y grows downward. Played
  // ticks span 224 to 240, and never-played ticks 232 to 235.
  const std::vector<CapsuleCase> cases = {
      {0, 2, kRingValidated, 4, {494, 282}, {526, 282}, {526, 278}, {494, 278}},
      {1, 2, kRingPlayed, 3, {56, 278.5}, {40, 278.5}, {40, 281.5}, {56, 281.5}},
      {1,
       4,
       kRingNeverPlayed,
       2,
       {280 + 232 * r - r, 280 + 232 * r + r},
       {280 + 235 * r - r, 280 + 235 * r + r},
       {280 + 235 * r + r, 280 + 235 * r - r},
       {280 + 232 * r + r, 280 + 232 * r - r}},
  };
  for (const CapsuleCase& c : cases) {
    // Scale 1 and a zero origin leave the design coordinates as they are.
    const RingCapsule got = ring_capsule(c.slot, c.count, c.kind, c.width, 1, {});
    const auto near = [](RingPoint a, RingPoint b) {
      return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
    };
    EXPECT_TRUE(near(got.inner_plus, c.inner_plus)) << c.slot << "/" << c.count;
    EXPECT_TRUE(near(got.outer_plus, c.outer_plus)) << c.slot << "/" << c.count;
    EXPECT_TRUE(near(got.outer_minus, c.outer_minus)) << c.slot << "/" << c.count;
    EXPECT_TRUE(near(got.inner_minus, c.inner_minus)) << c.slot << "/" << c.count;
    EXPECT_DOUBLE_EQ(got.half_width, c.width / 2);
  }
  // Scale and origin apply to every point and to the rounded ends.
  const RingCapsule moved = ring_capsule(0, 2, kRingValidated, 4, 0.5, {10, 20});
  EXPECT_NEAR(moved.outer_plus.x, 10 + 526 * 0.5, 1e-9);
  EXPECT_NEAR(moved.outer_plus.y, 20 + 282 * 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(moved.half_width, 1);
}

TEST(RingGeometry, CapsulePathIsRoundedAtBothEnds) {
  for (const uint8_t kind : {kRingValidated, kRingPlayed, kRingNeverPlayed}) {
    RingPath path;
    // Slot 3 of 9 at width 5 and scale 2; extent_of divides the scale back out.
    ring_arc_path(path, 3, 9, kind, 5, 2, {});
    ASSERT_EQ(path.contours.size(), 1u);
    const Extent e = extent_of(path.contours[0], 3, 9, 2);
    const RingRadii radii = ring_tick_radii(kind);
    EXPECT_NEAR(e.across, 5, 1e-6);
    // The half circles reach half a width beyond both radii.
    EXPECT_NEAR(e.inner, radii.inner - 2.5, 1e-6);
    EXPECT_NEAR(e.outer, radii.outer + 2.5, 1e-6);
  }
}

TEST(RingGeometry, GroupsWidthsAndDimming) {
  // Kind 0 is in slots 0 and 1, kind 1 in slots 2 and 5, and kind 2 in slots 3 and 4.
  const std::vector<RingTick> ticks = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 1}};
  const auto widths = [&](const RingTickGroup& group) {
    // Each contour's slot from the angle of its centroid.
    std::vector<double> out;
    const double n = static_cast<double>(ticks.size());
    for (const auto& contour : group.path.contours) {
      double cx = 0, cy = 0;
      for (const RingPoint& p : contour) {
        cx += p.x / contour.size();
        cy += p.y / contour.size();
      }
      // The atan2 angle plus π/2 is the clockwise turn from the top. Scaling it to slots and
      // subtracting 0.5 rounds to the slot index, because slot i is centred at (i + 0.5) × 2π/n.
      // Example: n = 6, slot 2 centred at 5π/6 maps to 2.5 − 0.5 = 2.
      const double turn = std::atan2(cy - kRingCentre, cx - kRingCentre) + kPi / 2;
      const long slot = std::lround(std::fmod(turn + 2 * kPi, 2 * kPi) * n / (2 * kPi) - 0.5);
      // Every contour must sit on a slot of its group's kind.
      EXPECT_EQ(ticks[static_cast<std::size_t>(slot)].kind, group.kind);
      out.push_back(extent_of(contour, static_cast<std::size_t>(slot), ticks.size(), 1).across);
    }
    return out;
  };
  const auto near_all = [](const std::vector<double>& got, double want) {
    for (const double w : got) {
      if (std::abs(w - want) > 1e-6) return false;
    }
    return true;
  };

  const RingGeometry plain = ring_tick_geometry(ticks, nullptr, 560, 560);
  // Without highlights there is one group per kind, ordered validated, played, never played.
  ASSERT_EQ(plain.groups.size(), 3u);
  EXPECT_EQ(plain.groups[0].kind, kRingValidated);
  EXPECT_EQ(plain.groups[1].kind, kRingPlayed);
  EXPECT_EQ(plain.groups[2].kind, kRingNeverPlayed);
  for (const RingTickGroup& g : plain.groups) {
    EXPECT_FALSE(g.dim);
    EXPECT_EQ(g.path.contours.size(), 2u);
    EXPECT_TRUE(near_all(widths(g), ring_base_width(g.kind))) << int(g.kind);
  }
  ASSERT_TRUE(plain.crown);
  // The crown is a single seven-point contour.
  EXPECT_EQ(plain.crown->contours.at(0).size(), 7u);

  // Champions 2 and 4 highlighted: kind 0 and kind 2 get a plain and a dim group, kind 1 only a
  // dim one.
  const std::vector<uint32_t> listed = {4, 2, 99};
  const RingGeometry lit = ring_tick_geometry(ticks, &listed, 560, 560);
  ASSERT_EQ(lit.groups.size(), 5u);
  const std::vector<std::pair<uint8_t, bool>> order = {
      {0, false}, {0, true}, {1, true}, {2, false}, {2, true}};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const RingTickGroup& g = lit.groups[i];
    EXPECT_EQ(g.kind, order[i].first) << i;
    EXPECT_EQ(g.dim, order[i].second) << i;
    const double want = g.dim ? ring_base_width(g.kind) : kRingEmphasisWidth;
    EXPECT_TRUE(near_all(widths(g), want)) << i;
  }

  // All six groups when every kind has listed and unlisted ticks.
  const std::vector<uint32_t> mixed = {1, 3, 4};
  // Ids 1, 3 and 4 list one tick of each kind, leaving an unlisted tick of each too.
  EXPECT_EQ(ring_tick_geometry(ticks, &mixed, 560, 560).groups.size(), 6u);
  // An empty list dims everything.
  const std::vector<uint32_t> nobody;
  for (const RingTickGroup& g : ring_tick_geometry(ticks, &nobody, 560, 560).groups) {
    EXPECT_TRUE(g.dim);
  }
}

TEST(RingGeometry, NoTicksGivesTheCrownOnlyAndWideBoundsKeepTheHeight) {
  // The crown is still built when there are no ticks.
  const RingGeometry empty = ring_tick_geometry({}, nullptr, 300, 300);
  EXPECT_TRUE(empty.groups.empty());
  ASSERT_TRUE(empty.crown);

  // 1000 x 280: the scale is 0.5 and the ring stays at the left edge.
  const RingGeometry wide = ring_tick_geometry({{1, 0}}, nullptr, 1000, 280);
  // The scale comes from the smaller side: 280 / 560.
  EXPECT_DOUBLE_EQ(ring_scale(1000, 280), 0.5);
  double max_x = 0;
  for (const auto& contour : wide.groups.at(0).path.contours) {
    for (const RingPoint& p : contour) max_x = std::max(max_x, p.x);
  }
  for (const RingPoint& p : wide.crown->contours.at(0)) max_x = std::max(max_x, p.x);
  // The 560-unit ring shrinks to 280 and starts at x = 0, so nothing passes x = 280 in the
  // 1000-wide bounds.
  EXPECT_LE(max_x, 280);
  // The crown is scaled with the ring rather than shifted toward the middle of the wider bounds.
  EXPECT_NEAR(wide.crown->contours[0][3].x, 279.92 / 2, 1e-9);

  // Zero width yields no tick groups.
  EXPECT_TRUE(ring_tick_geometry({{1, 0}}, nullptr, 0, 300).groups.empty());
}

TEST(RingColors, PlayedGoldAndThemeRoles) {
  // The played colour is fixed per theme rather than read from the palette.
  EXPECT_EQ(ring_progress_colour(ThemeMode::dark), rgb(0xF5B83D, 87));
  EXPECT_EQ(ring_progress_colour(ThemeMode::light), rgb(0xD4920E, 102));
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    const RingColors c = ring_colors(mode);
    // The remaining ring roles each come from one palette role of the same theme.
    EXPECT_EQ(c.face, palette_color(mode, "background"));
    EXPECT_EQ(c.validated, palette_color(mode, "primary.background"));
    EXPECT_EQ(c.never_played, palette_color(mode, "switch.background"));
    EXPECT_EQ(c.hover, palette_color(mode, "foreground"));
    EXPECT_EQ(ring_kind_color(c, kRingPlayed), c.played);
  }
  // scale_alpha multiplies alpha by a factor held in [0, 1]: 200 × 0.16 = 32, a factor of 3 leaves
  // 200, and −1 gives 0.
  EXPECT_EQ(scale_alpha(rgb(0x102030, 200), 0.16).a, 32);
  EXPECT_EQ(scale_alpha(rgb(0x102030, 200), 3).a, 200);
  EXPECT_EQ(scale_alpha(rgb(0x102030, 200), -1).a, 0);
}

}  // namespace
}  // namespace th
