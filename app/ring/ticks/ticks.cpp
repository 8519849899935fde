/*
 * Turns champion rows into an ordered list of ring ticks, then turns those ticks into filled paths
 * and colours for a painter. collect_ring_ticks sets each tick's slot by its index in the list;
 * build_ring_ticks first sorts the rows by mastery. ring_tick_geometry builds one path of capsules
 * per kind and per plain or dim state, plus the crown polygon. Each capsule's angle comes from
 * ring_slot_angle, and its radii and width come from its kind. All shapes are computed in the
 * 560-unit design box, scaled by ring_scale and placed at an origin; ensure_ring_geometry keeps
 * the result in a shared cell and rebuilds it only when the size differs.
 */
#include "app/ring/ticks/ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "app/card_order/card_order.h"

namespace th {
namespace {

constexpr double kPi = std::numbers::pi;

// The crown polygon's vertices in design units, placed by ring_crown_path in this order as one
// contour.
constexpr std::array<RingPoint, 7> kCrown = {{
    {241.52, 307.04},
    {231.28, 243.04},
    {260.72, 268.64},
    {279.92, 230.24},
    {299.12, 268.64},
    {328.56, 243.04},
    {318.32, 307.04},
}};

// Flattening of the rounded ends: about one segment per half pixel of arc, at least 4.
int arc_segments(double radius_px) {
  // Length of the half circle, pi r. Example: r = 3.5 px gives about 11, ceil(11 / 0.5) = 22
  // segments; the clamp caps wide ends at 48.
  const double length = kPi * radius_px;
  return std::clamp(static_cast<int>(std::ceil(length / 0.5)), 4, 48);
}

// Half circle around `centre` of radius r from angle `from`, turning by -pi (counter-clockwise on
// screen); the start point is already on the contour, the end point is added.
void append_half_circle(std::vector<RingPoint>& contour, RingPoint centre, double r, double from,
                        RingPoint end) {
  const int n = arc_segments(r);
  // Only the points k = 1 .. n-1 are computed: k = 0 is the start already on the contour, and the
  // exact `end` stands in for k = n, so the arc meets the next straight side without rounding
  // drift.
  for (int k = 1; k < n; ++k) {
    const double a = from - kPi * k / n;
    contour.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  contour.push_back(end);
}

bool listed(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

uint8_t alpha_byte(double a) {
  // The clamp keeps the product inside 0..255 before the cast. Example: 0.34 gives lround(86.7) =
  // 87.
  return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0));
}

}  // namespace

std::vector<RingTick> collect_ring_ticks(std::span<const ChampionStats> rows,
                                         std::span<const std::size_t> order,
                                         std::span<const uint32_t> validated) {
  // A validated id yields a tick only when some row carries it; the set makes each check a hash
  // lookup instead of a scan of the rows.
  std::unordered_set<uint32_t> known;
  for (const ChampionStats& row : rows) known.insert(row.id);
  std::vector<RingTick> ticks;
  for (const uint32_t id : validated) {
    if (known.contains(id)) ticks.push_back({id, kRingValidated});
  }
  // Indexes past the end of rows are skipped, and only rows whose status is exactly the one asked
  // for are taken, so rows absent from `order` give no tick.
  const auto walk = [&](ChampionStatus status, uint8_t kind) {
    for (const std::size_t index : order) {
      if (index < rows.size() && rows[index].status == status) {
        ticks.push_back({rows[index].id, kind});
      }
    }
  };
  // The push order is the slot order, so played ticks follow the validated ones clockwise and
  // never-played ticks come last.
  walk(ChampionStatus::InProgress, kRingPlayed);
  walk(ChampionStatus::NotPlayed, kRingNeverPlayed);
  return ticks;
}

std::vector<RingTick> build_ring_ticks(std::span<const ChampionStats> rows,
                                       std::span<const uint32_t> validated) {
  // The returned indexes point into rows and become the slot order of the kind-1 and kind-2 ticks.
  const std::vector<std::size_t> order = order_cards(rows, kCardSortMastery);
  return collect_ring_ticks(rows, order, validated);
}

RingRadii ring_tick_radii(uint8_t kind) {
  // Tick lengths in design units: validated 32, played 16, never played 3, all measured outward
  // from the centre.
  switch (kind) {
    case kRingValidated:
      return {214, 246};
    case kRingPlayed:
      return {224, 240};
    default:
      return {232, 235};
  }
}

double ring_base_width(uint8_t kind) {
  return kind == kRingValidated ? 4 : 3;
}

double ring_scale(double width, double height) {
  // The smaller side is used so the whole square design box fits; a zero side gives scale 0, which
  // ring_tick_geometry rejects.
  return std::min(width, height) / kRingDesignSize;
}

double ring_slot_angle(std::size_t slot, std::size_t count) {
  if (count == 0) return 0;
  // Example: count 4, slot 0 gives 0.5 * 2pi / 4 - pi/2 = -pi/4, half a slot clockwise from the
  // top, since y grows downward.
  return (static_cast<double>(slot) + 0.5) * 2 * kPi / static_cast<double>(count) - kPi / 2;
}

RingPoint ring_place(RingPoint design, double scale, RingPoint origin) {
  return {origin.x + design.x * scale, origin.y + design.y * scale};
}

RingCapsule ring_capsule(std::size_t slot, std::size_t count, uint8_t kind, double width,
                         double scale, RingPoint origin) {
  const double theta = ring_slot_angle(slot, count);
  // u = (ux, uy) points outward along the slot; p is u turned a quarter turn and scaled to half
  // the width, so adding +p or -p gives the two straight sides.
  const double ux = std::cos(theta);
  const double uy = std::sin(theta);
  const double h = width / 2;
  const double px = -uy * h;
  const double py = ux * h;
  const RingRadii r = ring_tick_radii(kind);
  // The point is built in design units around kRingCentre and only then scaled and moved, so
  // `width` is in design units while half_width is returned scaled.
  const auto at = [&](double radius, double sign) {
    return ring_place(
        {kRingCentre + radius * ux + sign * px, kRingCentre + radius * uy + sign * py}, scale,
        origin);
  };
  return {at(r.inner, 1), at(r.outer, 1), at(r.outer, -1), at(r.inner, -1), h * scale};
}

void ring_arc_path(RingPath& path, std::size_t slot, std::size_t count, uint8_t kind, double width,
                   double scale, RingPoint origin) {
  const RingCapsule c = ring_capsule(slot, count, kind, width, scale, origin);
  const double theta = ring_slot_angle(slot, count);
  // The midpoints of each end are the centres of the rounded caps.
  const RingPoint outer_mid{(c.outer_plus.x + c.outer_minus.x) / 2,
                            (c.outer_plus.y + c.outer_minus.y) / 2};
  const RingPoint inner_mid{(c.inner_plus.x + c.inner_minus.x) / 2,
                            (c.inner_plus.y + c.inner_minus.y) / 2};
  std::vector<RingPoint> contour;
  // Two corners, n points per arc and inner_minus, less the popped duplicate: 2n + 2 points.
  contour.reserve(2 * arc_segments(c.half_width) + 2);
  contour.push_back(c.inner_plus);
  contour.push_back(c.outer_plus);
  // From +p through +u to -p: the rounded outer end.
  append_half_circle(contour, outer_mid, c.half_width, theta + kPi / 2, c.outer_minus);
  contour.push_back(c.inner_minus);
  // From -p through -u back to +p: the rounded inner end; the contour closes on its start.
  append_half_circle(contour, inner_mid, c.half_width, theta - kPi / 2, c.inner_plus);
  // The last arc ends on inner_plus, which is already the first point; popping it closes the
  // contour without a repeated vertex.
  contour.pop_back();
  path.contours.push_back(std::move(contour));
}

RingPath ring_tick_group_path(const std::vector<RingTick>& ticks,
                              const std::vector<uint32_t>* highlights, uint8_t kind, bool dim,
                              double scale, RingPoint origin) {
  RingPath path;
  // Dim ticks exist only when highlights are given, so the dim call without highlights returns an
  // empty path at once.
  if (dim && !highlights) return path;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const RingTick& tick = ticks[i];
    if (tick.kind != kind) continue;
    double width = ring_base_width(kind);
    if (highlights) {
      const bool emphasised = listed(*highlights, tick.champion_id);
      // A listed tick belongs to the plain group and an unlisted one to the dim group; each call
      // skips the ticks of the other state.
      if (emphasised == dim) continue;
      if (emphasised) width = kRingEmphasisWidth;
    }
    // The slot is the tick's index in the whole list, not among its kind, so the groups of every
    // kind share one circle.
    ring_arc_path(path, i, ticks.size(), kind, width, scale, origin);
  }
  return path;
}

RingPath ring_crown_path(double scale, RingPoint origin) {
  std::vector<RingPoint> contour;
  contour.reserve(kCrown.size());
  for (const RingPoint& p : kCrown) contour.push_back(ring_place(p, scale, origin));
  RingPath path;
  path.contours.push_back(std::move(contour));
  return path;
}

RingGeometry ring_tick_geometry(const std::vector<RingTick>& ticks,
                                const std::vector<uint32_t>* highlights, float width,
                                float height) {
  RingGeometry geometry;
  geometry.width = width;
  geometry.height = height;
  const double scale = ring_scale(width, height);
  // Written as !(scale > 0) so a NaN scale is also rejected; the geometry then has no groups and
  // no crown.
  if (!(scale > 0)) return geometry;
  for (const uint8_t kind : {kRingValidated, kRingPlayed, kRingNeverPlayed}) {
    for (const bool dim : {false, true}) {
      RingPath path = ring_tick_group_path(ticks, highlights, kind, dim, scale, {});
      // Empty groups are left out, so the painter never fills an empty path.
      if (!path.empty()) geometry.groups.push_back({dim, kind, std::move(path)});
    }
  }
  geometry.crown = ring_crown_path(scale, {});
  return geometry;
}

const RingGeometry& ensure_ring_geometry(RingGeometryCell& cell, const std::vector<RingTick>& ticks,
                                         const std::vector<uint32_t>* highlights, float width,
                                         float height) {
  // Only the size is compared: the ticks and highlights passed here are read only when rebuilding,
  // so the cell's owner must empty it when they change.
  if (!cell.geometry || cell.geometry->width != width || cell.geometry->height != height) {
    cell.geometry = ring_tick_geometry(ticks, highlights, width, height);
  }
  return *cell.geometry;
}

Rgba ring_progress_colour(ThemeMode mode) {
  return mode == ThemeMode::dark ? rgb(0xF5B83D, alpha_byte(0.34))
                                 : rgb(0xD4920E, alpha_byte(0.40));
}

RingColors ring_colors(ThemeMode mode) {
  // A missing palette key yields a default-constructed Rgba instead of failing.
  const auto role = [mode](const char* key) { return palette_color(mode, key).value_or(Rgba{}); };
  // Listed in the order of RingColors' fields: face, validated, played, never played, hover.
  return {role("background"), role("primary.background"), ring_progress_colour(mode),
          role("switch.background"), role("foreground")};
}

Rgba ring_kind_color(const RingColors& colors, uint8_t kind) {
  switch (kind) {
    case kRingValidated:
      return colors.validated;
    case kRingPlayed:
      return colors.played;
    default:
      return colors.never_played;
  }
}

Rgba scale_alpha(Rgba color, double f) {
  // Example: alpha 200 with f = 0.16 gives lround(200 / 255 * 0.16 * 255) = 32.
  color.a = alpha_byte(color.a / 255.0 * std::clamp(f, 0.0, 1.0));
  return color;
}

}  // namespace th
