#pragma once
// The challenge ring: one tick per champion around a circle, clockwise from the top (validated
// champions first, then the champions played without a first place, then those never played),
// and a crown in the centre. Everything is stated in a square design box of 560 x 560 units and
// scaled by min(width, height) / 560, so the ring fills the top-left square of its bounds.
//
// This file holds the tick order, the geometry (capsules, the tick groups, the crown) and the
// colours; ring.h holds the view state and the highlight animation's values. No Qt here: the
// painter (app/ring) fills the paths built below.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/theme/palette.h"
#include "core/statistics/statistics.h"

namespace th {

// Tick kinds.
inline constexpr uint8_t kRingValidated = 0;
inline constexpr uint8_t kRingPlayed = 1;       // played, no first place yet
inline constexpr uint8_t kRingNeverPlayed = 2;  // no game
inline constexpr uint8_t kRingNoKind = 255;     // nothing hovered

struct RingTick {
  uint32_t champion_id = 0;
  uint8_t kind = kRingValidated;

  bool operator==(const RingTick&) const = default;
};

using RingTickList = std::shared_ptr<const std::vector<RingTick>>;
using RingChampionList = std::shared_ptr<const std::vector<uint32_t>>;

// The ticks in slot order from rows already put in mastery order (`order` indexes `rows`): a
// kind-0 tick for each validated id that some row carries (in list order, repeats kept), then a
// kind-1 tick for each ordered row in progress, then a kind-2 tick for each ordered row never
// played. Rows validated or without state give no tick of kind 1 or 2.
std::vector<RingTick> collect_ring_ticks(std::span<const ChampionStats> rows,
                                         std::span<const std::size_t> order,
                                         std::span<const uint32_t> validated);

// collect_ring_ticks over the rows in mastery order.
std::vector<RingTick> build_ring_ticks(std::span<const ChampionStats> rows,
                                       std::span<const uint32_t> validated);

// Fixed design values.
inline constexpr double kRingDesignSize = 560;
inline constexpr double kRingCentre = 280;
inline constexpr double kRingFaceRadius = 196;
inline constexpr double kRingEmphasisWidth = 7;
inline constexpr double kRingSweepRadius = 230;
inline constexpr double kRingSweepWidth = 4;
inline constexpr double kRingHeadRadius = 8;

struct RingPoint {
  double x = 0;
  double y = 0;

  bool operator==(const RingPoint&) const = default;
};

struct RingRadii {
  double inner = 0;
  double outer = 0;
};

// Radii of a tick kind; an unknown kind is drawn as never played.
RingRadii ring_tick_radii(uint8_t kind);
// 4 for validated ticks, 3 otherwise.
double ring_base_width(uint8_t kind);
// min(width, height) / 560.
double ring_scale(double width, double height);
// Centre angle of slot i of n in radians, screen coordinates (y down): slot 0 at pi/n clockwise
// from the top. 0 for n = 0.
double ring_slot_angle(std::size_t slot, std::size_t count);
// The design point (x, y) at scale s moved to the origin.
RingPoint ring_place(RingPoint design, double scale, RingPoint origin);

// The four corners of a tick capsule, already scaled and moved: the straight sides run from
// inner_plus to outer_plus and from outer_minus to inner_minus, each end is a half circle of
// radius half_width.
struct RingCapsule {
  RingPoint inner_plus;   // c + r_in u + h p
  RingPoint outer_plus;   // c + r_out u + h p
  RingPoint outer_minus;  // c + r_out u - h p
  RingPoint inner_minus;  // c + r_in u - h p
  double half_width = 0;  // scaled
};

RingCapsule ring_capsule(std::size_t slot, std::size_t count, uint8_t kind, double width,
                         double scale, RingPoint origin);

// A filled path: closed contours of points (arcs flattened), filled with the non-zero rule.
struct RingPath {
  std::vector<std::vector<RingPoint>> contours;

  bool empty() const { return contours.empty(); }
};

// Appends the capsule of one tick as a contour: side, rounded outer end, side, rounded inner end.
void ring_arc_path(RingPath& path, std::size_t slot, std::size_t count, uint8_t kind, double width,
                   double scale, RingPoint origin);

// One path for every tick of `kind` in the plain or the dim state. Without highlighted
// champions every tick of the kind is plain at its base width and nothing is dim; with them a
// listed tick is plain at width 7 and any other one is dim at its base width.
RingPath ring_tick_group_path(const std::vector<RingTick>& ticks,
                              const std::vector<uint32_t>* highlights, uint8_t kind, bool dim,
                              double scale, RingPoint origin);

// The crown polygon.
RingPath ring_crown_path(double scale, RingPoint origin);

struct RingTickGroup {
  bool dim = false;
  uint8_t kind = kRingValidated;
  RingPath path;
};

// The cached drawing of the ticks and the crown for one size of bounds, relative to the
// bounds' top-left corner.
struct RingGeometry {
  // At most six, in the order kind 0 plain, kind 0 dim, kind 1 plain, ... ; empty groups absent.
  std::vector<RingTickGroup> groups;
  std::optional<RingPath> crown;
  float width = 0;
  float height = 0;
};

RingGeometry ring_tick_geometry(const std::vector<RingTick>& ticks,
                                const std::vector<uint32_t>* highlights, float width, float height);

// The cell the view and the painters share; emptied when the ticks or the highlights change.
struct RingGeometryCell {
  std::optional<RingGeometry> geometry;
};
using RingGeometryCache = std::shared_ptr<RingGeometryCell>;

// The cached geometry when it was built for this width and height, else a new one stored in
// the cell.
const RingGeometry& ensure_ring_geometry(RingGeometryCell& cell, const std::vector<RingTick>& ticks,
                                         const std::vector<uint32_t>* highlights, float width,
                                         float height);

// The colours of the ring.
struct RingColors {
  Rgba face;          // theme background, the disc behind the crown
  Rgba validated;     // theme primary: validated ticks, the crown, the sweep trail
  Rgba played;        // ring_progress_colour
  Rgba never_played;  // theme switch track
  Rgba hover;         // theme foreground: hovered tick, sweep head
};

// The played ticks' gold: 0xF5B83D at alpha 0.34 in the dark theme, 0xD4920E at 0.40 in the
// light one.
Rgba ring_progress_colour(ThemeMode mode);
RingColors ring_colors(ThemeMode mode);
// The colour of a tick kind.
Rgba ring_kind_color(const RingColors& colors, uint8_t kind);
// The colour with its alpha multiplied by f clamped to [0, 1].
Rgba scale_alpha(Rgba color, double f);

// Alpha factor of the dimmed ticks.
inline constexpr double kRingDimAlpha = 0.16;

}  // namespace th
