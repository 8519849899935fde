/*
 * Maps a pointer position to a tick slot of the challenge ring, and builds the hover shown for a
 * champion. ring_slot_at scales window coordinates into ring design units, drops points outside
 * the tick band, and turns the clockwise angle from the top into a slot index. build_ring_hover
 * finds the champion's row, takes the splash map's art first and the row's splash second, and adds
 * the row's progress text.
 */
#include "app/page/ring_hover/ring_hover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/text/champion_text.h"

namespace th {

std::optional<std::size_t> ring_slot_at(const std::optional<RingSlotBounds>& bounds,
                                        std::size_t count, double x, double y) {
  if (!bounds || count == 0) return std::nullopt;
  // The smaller side sets the scale, so the ring is fitted into the bounds and not stretched. A
  // non-positive or NaN scale fails the test below.
  const double scale = std::min(bounds->width, bounds->height) / kRingDesignSize;
  if (!(scale > 0)) return std::nullopt;
  const double u = (x - bounds->x) / scale - kRingCentre;
  const double v = (y - bounds->y) / scale - kRingCentre;
  const double d = std::sqrt(u * u + v * v);
  if (d < kRingBandInner || d > kRingBandOuter) return std::nullopt;
  constexpr double kTurn = 2 * std::numbers::pi;
  // atan2(u, -v) measures the angle from straight up and turns clockwise, since window y grows
  // downwards. For example, with 8 ticks a pointer straight right of the centre gives a = π/2, so
  // raw = floor(0.25 × 8) = 2, which is slot 2.
  double a = std::fmod(std::atan2(u, -v), kTurn);
  if (a < 0) a += kTurn;
  const double raw = std::floor(a / kTurn * static_cast<double>(count));
  std::size_t slot = raw > 0 ? static_cast<std::size_t>(raw) : 0;
  // Clamping keeps a rounding result of exactly `count` inside the last slot.
  return std::min(slot, count - 1);
}

std::optional<RingHover> build_ring_hover(const std::vector<ChampionStats>* rows,
                                          const SplashMap& splash_map, uint32_t champion_id) {
  if (!rows) return std::nullopt;
  const auto row = std::find_if(rows->begin(), rows->end(),
                                [&](const ChampionStats& r) { return r.id == champion_id; });
  if (row == rows->end()) return std::nullopt;
  RingHover hover;
  hover.champion_id = champion_id;
  if (const auto it = splash_map.find(champion_id); it != splash_map.end() && it->second) {
    hover.art = it->second;
  } else if (row->splash) {
    hover.art = banner_source_of(*row->splash);
  }
  hover.text = champion_progress_text(*row);
  return hover;
}

}  // namespace th
