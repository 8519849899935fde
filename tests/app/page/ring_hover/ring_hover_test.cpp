/*
 * Checks two helpers behind hovering the champion ring. ring_slot_at turns a pointer position
 * inside a slot's bounds into the index of the tick under it, or gives nothing. build_ring_hover
 * turns a champion id into the hover's text and art, using the rows and a splash map. The ring
 * cases drive the pointer in polar terms through a local helper, so each one reads as a distance
 * in ring units and an angle from the top.
 */
#include "app/page/ring_hover/ring_hover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace th {
namespace {

// A slot of 280 px: one ring unit is half a pixel, the centre at (10 + 140, 20 + 140).
const RingSlotBounds kBounds{10, 20, 280, 300};
// Converts ring units to pixels: 230 units lie 115 px from the centre, which is the offset the
// checks without the helper use directly.
constexpr double kScale = 0.5;
// Both centre coordinates add 140, half of the 280 px width, to the bounds' origin.
constexpr double kCx = 10 + 140;
constexpr double kCy = 20 + 140;

// The pointer at `distance` units from the centre, `angle` radians clockwise from the top.
std::optional<std::size_t> at(double distance, double angle, std::size_t count = 40) {
  // Sine gives x and minus cosine gives y, since screen y grows downward. Angle 0 gives (150, 160
  // - d/2), straight up, and pi / 2 gives (150 + d/2, 160), straight right.
  return ring_slot_at(kBounds, count, kCx + std::sin(angle) * distance * kScale,
                      kCy - std::cos(angle) * distance * kScale);
}

// The band runs from 202 to 256 units, and both ends count as inside. The centre is never a slot.
// The angle 0.3 keeps the pointer off both axes.
TEST(RingSlotAt, TheBandHoldsBothItsEnds) {
  const struct {
    double distance;
    bool inside;
  } cases[] = {{201.9, false}, {202, true}, {230, true}, {256, true}, {256.1, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(at(c.distance, 0.3).has_value(), c.inside);
  }
}

// Expected indices follow floor(angle / 2π × count) with the angle wrapped into [0, 2π). A hair
// below 2π with 7 ticks stays on slot 6, a hair below 0 lands on the last slot, and a single tick
// takes every angle.
TEST(RingSlotAt, SlotsStartAtTheTopAndGoClockwise) {
  constexpr double kPi = std::numbers::pi;
  EXPECT_EQ(at(230, 0), 0u);             // straight above the centre
  EXPECT_EQ(at(230, kPi / 2), 10u);      // straight to the right: n / 4
  EXPECT_EQ(at(230, kPi / 2, 42), 10u);  // ⌊42 / 4⌋
  EXPECT_EQ(at(230, -0.001), 39u);       // just left of the top
  EXPECT_EQ(at(230, kPi), 20u);          // straight below
  EXPECT_EQ(at(230, 2 * kPi - 1e-12, 7), 6u);
  EXPECT_EQ(at(230, 1.0, 1), 0u);
}

// No bounds, a zero-sized slot or a count of zero each give nothing, even with the pointer where
// the band would be.
TEST(RingSlotAt, NoBoundsNoSizeOrNoTicksIsOutside) {
  EXPECT_EQ(ring_slot_at(std::nullopt, 40, kCx, kCy - 115), std::nullopt);
  EXPECT_EQ(ring_slot_at(RingSlotBounds{10, 20, 0, 0}, 40, 10, 20), std::nullopt);
  EXPECT_EQ(ring_slot_at(kBounds, 0, kCx, kCy - 115), std::nullopt);
}

// One game, won at placement 1 on the first attempt and validated, whose first season top 1 is on
// 2025-03-05, the day the hover prints.
ChampionStats validated_first_try() {
  ChampionStats row;
  row.id = 103;
  row.key = "Ahri";
  row.name = "Ahri";
  row.games = 1;
  row.wins = 1;
  row.top1_count = 1;
  row.best_placement = 1;
  row.attempts = 1;
  row.status = ChampionStatus::Validated;
  SeasonProgress progress;
  progress.games = 1;
  progress.wins = 1;
  progress.first_top1 = CalendarDate{2025, 3, 5};
  progress.best_placement = 1;
  row.season = progress;
  return row;
}

TEST(BuildRingHover, AChampionValidatedAtTheFirstTryShowsItsDayAndTheFirstTry) {
  const std::vector<ChampionStats> rows{validated_first_try()};
  const std::optional<RingHover> hover = build_ring_hover(&rows, {}, 103);
  ASSERT_TRUE(hover);
  EXPECT_EQ(hover->champion_id, 103u);
  EXPECT_EQ(hover->text.view(), "Ahri \u00b7 valid\u00e9 le 5 mars \u00b7 du premier coup");
  EXPECT_EQ(hover->text.emphasized(), "Ahri");
  EXPECT_FALSE(hover->art);  // no splash cached
}

// With an empty map, the row's own splash is the art. A map entry for the same id takes over,
// compared here as the very same shared pointer. An unknown id, or no rows at all, gives no hover.
TEST(BuildRingHover, TheSplashMapComesBeforeTheRowAndAMissingRowGivesNothing) {
  std::vector<ChampionStats> rows{validated_first_try()};
  rows[0].splash = SplashArt{"Ahri", "/cache/splashes/Ahri.40.20.jpg", 40, 20};
  const std::optional<RingHover> own = build_ring_hover(&rows, {}, 103);
  ASSERT_TRUE(own && own->art);
  EXPECT_EQ(own->art->path, "/cache/splashes/Ahri.40.20.jpg");
  EXPECT_EQ(own->art->focal_x, 40);

  const auto mapped = std::make_shared<const BannerSource>(BannerSource{"/other.jpg", 0, 1, 2});
  const std::optional<RingHover> from_map = build_ring_hover(&rows, {{103, mapped}}, 103);
  ASSERT_TRUE(from_map);
  EXPECT_EQ(from_map->art, mapped);

  EXPECT_FALSE(build_ring_hover(&rows, {}, 104));
  EXPECT_FALSE(build_ring_hover(nullptr, {}, 103));
}

}  // namespace
}  // namespace th
