#pragma once
// Pointing at the challenge ring: which tick lies under the pointer (from the bounds the ring
// slot stored at its last paint and the tick count, no layout query), and the progress line
// shown for that tick's champion in place of the banner's detail.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/banner_art/state/banner_art.h"
#include "app/ring/ticks/ring.h"
#include "app/text/banner_texts.h"
#include "core/statistics/statistics.h"

namespace th {

// Champion id to the splash the banner shows for it.
using SplashMap = std::unordered_map<uint32_t, SharedBannerSource>;

// The tick under the pointer: its champion's progress line and splash.
struct RingHover {
  EmphasizedText text;
  SharedBannerSource art;
  uint32_t champion_id = 0;
};

// The band of the ticks, in ring units from the centre, both ends included.
inline constexpr double kRingBandInner = 202;
inline constexpr double kRingBandOuter = 256;

// The slot of `count` ticks under the pointer (window coordinates), or none outside the band,
// without bounds, with bounds of no size or without ticks. Slot 0 starts at the top and the
// slots follow clockwise, each covering 2π / count.
std::optional<std::size_t> ring_slot_at(const std::optional<RingSlotBounds>& bounds,
                                        std::size_t count, double x, double y);

// The hover of the champion's tick from the shown rows: none without rows or without a row of
// that champion. The splash is the map's when it holds one, else the row's.
std::optional<RingHover> build_ring_hover(const std::vector<ChampionStats>* rows,
                                          const SplashMap& splash_map, uint32_t champion_id);

}  // namespace th
