#pragma once
// The ring view's state (ticks, hovered champion, highlighted champions, the shared geometry
// cache), the snapshot its painter draws, and the values of the highlight animation: the sweep
// toward a newly validated champion's slot, the tick's swell and the crown's bounce.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/ring/ticks/ticks.h"

namespace th {

// What the tick painter draws in one frame; it holds shared references, so a later change of
// the view never shows half-updated in a paint.
struct RingTicksSpec {
  std::optional<std::size_t> hovered_slot;
  uint8_t hovered_kind = kRingNoKind;
  RingTickList ticks;
  RingGeometryCache cache;
  RingChampionList highlights;  // null: no highlighted list
  RingColors colors;
};

// The hovered tick's mark: its capsule again, 7 wide, with its own kind's radii.
struct RingHoverMark {
  std::size_t slot = 0;
  uint8_t kind = kRingNoKind;
  Rgba color;
};

// The mark of the hovered tick, dimmed when a highlighted list exists without that champion;
// none when nothing is hovered.
std::optional<RingHoverMark> ring_hover_mark(const RingTicksSpec& spec);

// A tick found by champion: its slot and kind.
struct RingSlot {
  std::size_t slot = 0;
  uint8_t kind = kRingValidated;

  bool operator==(const RingSlot&) const = default;
};

class Ring {
 public:
  // `notify` asks the view to render again.
  explicit Ring(std::function<void()> notify = {});

  // Replaces the ticks unless they are equal element by element; a change empties the geometry
  // cache and notifies.
  void set_ring_ticks(std::vector<RingTick> ticks);
  // Replaces the highlighted champions unless equal (both none, or the same ids in order); a
  // change empties the geometry cache and notifies.
  void set_ring_highlights(std::optional<std::vector<uint32_t>> ids);
  // Replaces the hovered champion; notifies only on a change.
  void set_ring_hover(std::optional<uint32_t> champion_id);

  // The snapshot of this frame with the given colours: the hovered tick is the first tick of
  // the hovered champion.
  RingTicksSpec render_ring(const RingColors& colors) const;

  // The first tick of the champion.
  std::optional<RingSlot> find_tick(uint32_t champion_id) const;

  const RingTickList& ticks() const { return ticks_; }
  const RingChampionList& highlights() const { return highlights_; }
  std::optional<uint32_t> hovered() const { return hovered_; }
  const RingGeometryCache& geometry_cache() const { return cache_; }

 private:
  void changed();

  std::optional<uint32_t> hovered_;
  RingTickList ticks_;
  RingGeometryCache cache_;
  RingChampionList highlights_;
  std::function<void()> notify_;
};

// The bounds of the banner's "ring-slot" box in the last frame, in window coordinates, kept in a
// cell shared with the page for its hover test.
struct RingSlotBounds {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const RingSlotBounds&) const = default;
};
using RingSlotBoundsCell = std::shared_ptr<std::optional<RingSlotBounds>>;

// Writes this frame's bounds into the cell.
void store_banner_bounds(const RingSlotBoundsCell& cell, const RingSlotBounds& bounds);

// Highlight modes: 1 emphasises a tick, 2 celebrates a newly validated champion.
inline constexpr uint8_t kRingHighlightTick = 1;
inline constexpr uint8_t kRingHighlightCelebration = 2;
// Length of the settle (swell, crown bounce) after the sweep, in seconds.
inline constexpr double kRingSettleSeconds = 1.2;

// What the highlight painter draws: slot K of L, the mode, the highlighted tick's kind, the
// seconds since the highlight began, the ring's cache (for the crown) and three colours.
struct RingHighlightSpec {
  double elapsed = 0;
  std::size_t slot = 0;
  std::size_t count = 0;
  uint8_t mode = kRingHighlightTick;
  uint8_t tick_kind = kRingValidated;
  RingGeometryCache cache;
  Rgba validated;
  Rgba hover;
  Rgba face;
};

// D = 0.65 + 0.55 K / L seconds in mode 2, 0 in any other mode (and for L = 0).
double ring_sweep_duration(uint8_t mode, std::size_t slot, std::size_t count);
// m = clamp((t - D) / 1.2, 0, 1).
double ring_settle_progress(double elapsed, double sweep_duration);

// The sweep in design units: a trail of 13 points ending at the head, angles clockwise from the
// top.
struct RingSweep {
  double head_angle = 0;
  double tail_angle = 0;
  std::array<RingPoint, 13> trail{};
  RingPoint head;
};

// The settle: the swelling capsule of slot K and, in mode 2, the crown's offset downward.
struct RingSettle {
  double width = 0;
  double alpha = 0;                  // factor on the colour's alpha
  bool validated_color = false;      // mode 1: the validated colour; otherwise the hover colour
  std::optional<double> crown_drop;  // design units, mode 2 only
};

struct RingHighlightFrame {
  std::optional<RingSweep> sweep;    // while t < D
  std::optional<RingSettle> settle;  // otherwise
};

// The highlight at t seconds; nothing at all when the ring has no tick.
RingHighlightFrame ring_highlight_frame(double elapsed, std::size_t slot, std::size_t count,
                                        uint8_t mode, uint8_t tick_kind);

// The point at `angle` clockwise from the top on the circle of `radius` around the centre.
RingPoint ring_point_at(double angle, double radius);

}  // namespace th
