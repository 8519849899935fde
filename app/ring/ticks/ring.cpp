/*
 * Keeps the ring view's state behind shared pointers and derives from it the tick snapshot and the
 * highlight animation's values for a given time. Setters swap in new immutable vectors, so
 * snapshots already handed to a painter keep the old ones; only tick or highlight changes drop the
 * cached geometry.
 */
#include "app/ring/ticks/ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace th {
namespace {

constexpr double kPi = std::numbers::pi;

// sin(pi x) for x in [0, 1], exactly 0 at both ends.
double sin_pi(double x) {
  // The clamp makes both ends exactly 0, where sin(pi) would leave a tiny residue, so the
  // painter's alpha > 0 test skips the swell there.
  if (x <= 0 || x >= 1) return 0;
  return std::sin(kPi * x);
}

}  // namespace

std::optional<RingHoverMark> ring_hover_mark(const RingTicksSpec& spec) {
  // A hovered slot at or past the tick count gives no mark rather than an out-of-range read.
  if (!spec.hovered_slot || spec.hovered_kind == kRingNoKind || !spec.ticks ||
      *spec.hovered_slot >= spec.ticks->size()) {
    return std::nullopt;
  }
  const std::size_t slot = *spec.hovered_slot;
  Rgba color = spec.colors.hover;
  if (spec.highlights) {
    const uint32_t id = (*spec.ticks)[slot].champion_id;
    const auto& ids = *spec.highlights;
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
      color = scale_alpha(color, kRingDimAlpha);
  }
  return RingHoverMark{slot, spec.hovered_kind, color};
}

Ring::Ring(std::function<void()> notify)
    : ticks_(std::make_shared<const std::vector<RingTick>>()),
      cache_(std::make_shared<RingGeometryCell>()),
      notify_(std::move(notify)) {}

// The cached groups depend on ticks and highlights, so either change empties the cell shared with
// every snapshot.
void Ring::changed() {
  cache_->geometry.reset();
  if (notify_) notify_();
}

void Ring::set_ring_ticks(std::vector<RingTick> ticks) {
  if (ticks == *ticks_) return;
  ticks_ = std::make_shared<const std::vector<RingTick>>(std::move(ticks));
  changed();
}

void Ring::set_ring_highlights(std::optional<std::vector<uint32_t>> ids) {
  const bool same = ids ? (highlights_ && *highlights_ == *ids) : !highlights_;
  if (same) return;
  highlights_ = ids ? std::make_shared<const std::vector<uint32_t>>(std::move(*ids)) : nullptr;
  changed();
}

void Ring::set_ring_hover(std::optional<uint32_t> champion_id) {
  if (hovered_ == champion_id) return;
  hovered_ = champion_id;
  // Hover only notifies: the mark is built per paint, so the cached geometry stays valid.
  if (notify_) notify_();
}

std::optional<RingSlot> Ring::find_tick(uint32_t champion_id) const {
  for (std::size_t i = 0; i < ticks_->size(); ++i) {
    if ((*ticks_)[i].champion_id == champion_id) return RingSlot{i, (*ticks_)[i].kind};
  }
  return std::nullopt;
}

RingTicksSpec Ring::render_ring(const RingColors& colors) const {
  RingTicksSpec spec;
  if (hovered_) {
    if (const std::optional<RingSlot> hit = find_tick(*hovered_)) {
      spec.hovered_slot = hit->slot;
      spec.hovered_kind = hit->kind;
    }
  }
  spec.ticks = ticks_;
  spec.cache = cache_;
  spec.highlights = highlights_;
  spec.colors = colors;
  return spec;
}

void store_banner_bounds(const RingSlotBoundsCell& cell, const RingSlotBounds& bounds) {
  if (cell) *cell = bounds;
}

double ring_sweep_duration(uint8_t mode, std::size_t slot, std::size_t count) {
  if (mode != kRingHighlightCelebration || count == 0) return 0;
  // Slot 5 of 10 gives 0.65 + 0.55 * 0.5 = 0.925 s, so later slots take longer to reach.
  return 0.65 + 0.55 * static_cast<double>(slot) / static_cast<double>(count);
}

double ring_settle_progress(double elapsed, double sweep_duration) {
  return std::clamp((elapsed - sweep_duration) / kRingSettleSeconds, 0.0, 1.0);
}

RingPoint ring_point_at(double angle, double radius) {
  // y grows downward: angle 0 gives (centre, centre - radius), the top, and pi/2 the right side.
  return {kRingCentre + radius * std::sin(angle), kRingCentre - radius * std::cos(angle)};
}

RingHighlightFrame ring_highlight_frame(double elapsed, std::size_t slot, std::size_t count,
                                        uint8_t mode, uint8_t tick_kind) {
  RingHighlightFrame frame;
  if (count == 0) return frame;
  const double d = ring_sweep_duration(mode, slot, count);
  if (elapsed < d) {
    // The middle of slot K: slot 0 of 4 gives pi/4.
    const double target = (static_cast<double>(slot) + 0.5) * 2 * kPi / static_cast<double>(count);
    // The head eases out cubically: rest runs from 1 to 0, so at half of D the head has covered 1
    // - 0.125 = 87.5% of target.
    const double rest = 1 - std::max(elapsed, 0.0) / d;
    RingSweep sweep;
    sweep.head_angle = (1 - rest * rest * rest) * target;
    sweep.tail_angle = std::max(sweep.head_angle - 0.8, 0.0);
    // j = 12 gives head_angle, so the trail ends at the head.
    for (std::size_t j = 0; j < sweep.trail.size(); ++j) {
      const double a =
          sweep.tail_angle + static_cast<double>(j) * (sweep.head_angle - sweep.tail_angle) / 12;
      sweep.trail[j] = ring_point_at(a, kRingSweepRadius);
    }
    sweep.head = ring_point_at(sweep.head_angle, kRingSweepRadius);
    frame.sweep = sweep;
    return frame;
  }
  const double m = ring_settle_progress(elapsed, d);
  RingSettle settle;
  settle.width = ring_base_width(tick_kind) + 6 * sin_pi(m);
  settle.alpha = sin_pi(m);
  settle.validated_color = mode == kRingHighlightTick;
  if (mode == kRingHighlightCelebration) {
    // sin(-2 pi m) is negative first: the crown rises, dips below its place, then rests.
    const double fall = 1 - m;
    // At m = 0.25: 25 * 0.5625 * sin(-pi/2) = -14.06, up; at m = 0.75: 25 * 0.0625 * sin(-1.5 pi)
    // = +1.56, down.
    settle.crown_drop = m >= 1 ? 0.0 : 25 * fall * fall * std::sin(-2 * kPi * m);
  }
  frame.settle = settle;
  return frame;
}

}  // namespace th
