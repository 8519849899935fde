/*
 * Draws the ring and its highlight overlay with QPainter, turning design units into pixels by the
 * one scale ring_scale gives for the item size. The ticks painter layers face, groups, crown and
 * hover mark in that order, each over the earlier; the overlay painter draws either the sweep or
 * the settle of the frame ring_highlight_frame gives.
 */
#include "app/ring/ring_paint.h"

#include <QPen>
#include <QPointF>
#include <vector>

namespace th {
namespace {

void fill_face(QPainter& painter, double scale, const QColor& color) {
  // Radius and centre are both multiplied by scale, so the disc stays centred in the square as the
  // item grows.
  const double r = kRingFaceRadius * scale;
  const double c = kRingCentre * scale;
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QPointF(c, c), r, r);
}

}  // namespace

QColor to_qcolor(Rgba color) {
  return QColor(color.r, color.g, color.b, color.a);
}

void fill_ring_path(QPainter& painter, const RingPath& path, const QColor& color) {
  // One buffer for every contour of every paint: a repaint allocates nothing.
  thread_local std::vector<QPointF> points;
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (const std::vector<RingPoint>& contour : path.contours) {
    points.clear();
    for (const RingPoint& p : contour) points.emplace_back(p.x, p.y);
    // Each contour is its own polygon with winding fill rather than one joined path.
    painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::WindingFill);
  }
}

void paint_ring_ticks(QPainter& painter, const RingTicksSpec& spec, QSizeF size) {
  const double scale = ring_scale(size.width(), size.height());
  // The !(scale > 0) form also turns away a NaN scale; a spec without ticks or cache draws
  // nothing.
  if (!(scale > 0) || !spec.cache || !spec.ticks) return;
  // save and restore keep the pen, brush and render hint set here from reaching the caller's
  // painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  fill_face(painter, scale, to_qcolor(spec.colors.face));

  // The size goes in as float, the same form paint_ring compares against when it reuses the cached
  // crown.
  const RingGeometry& geometry =
      ensure_ring_geometry(*spec.cache, *spec.ticks, spec.highlights.get(),
                           static_cast<float>(size.width()), static_cast<float>(size.height()));
  for (const RingTickGroup& group : geometry.groups) {
    Rgba color = ring_kind_color(spec.colors, group.kind);
    if (group.dim) color = scale_alpha(color, kRingDimAlpha);
    fill_ring_path(painter, group.path, to_qcolor(color));
  }
  if (geometry.crown) fill_ring_path(painter, *geometry.crown, to_qcolor(spec.colors.validated));

  if (const std::optional<RingHoverMark> mark = ring_hover_mark(spec)) {
    RingPath path;
    // The hover mark is built fresh on each paint, so a hover change needs no cache rebuild.
    ring_arc_path(path, mark->slot, spec.ticks->size(), mark->kind, kRingEmphasisWidth, scale, {});
    fill_ring_path(painter, path, to_qcolor(mark->color));
  }
  painter.restore();
}

void paint_ring(QPainter& painter, const RingHighlightSpec& spec, QSizeF size) {
  const double scale = ring_scale(size.width(), size.height());
  if (!(scale > 0)) return;
  const RingHighlightFrame frame =
      ring_highlight_frame(spec.elapsed, spec.slot, spec.count, spec.mode, spec.tick_kind);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (frame.sweep) {
    // RingSweep::trail holds 13 points, so this fixed array and the count of 13 below match it.
    QPointF trail[13];
    for (std::size_t j = 0; j < frame.sweep->trail.size(); ++j) {
      trail[j] = QPointF(frame.sweep->trail[j].x * scale, frame.sweep->trail[j].y * scale);
    }
    QPen pen(to_qcolor(spec.validated), kRingSweepWidth * scale);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(trail, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(to_qcolor(spec.hover));
    const double r = kRingHeadRadius * scale;
    painter.drawEllipse(QPointF(frame.sweep->head.x * scale, frame.sweep->head.y * scale), r, r);
  } else if (frame.settle) {
    const RingSettle& settle = *frame.settle;
    const Rgba base = settle.validated_color ? spec.validated : spec.hover;
    // The swell's alpha is exactly 0 at the settle's start and end, where nothing is drawn.
    if (settle.alpha > 0) {
      RingPath swell;
      ring_arc_path(swell, spec.slot, spec.count, spec.tick_kind, settle.width, scale, {});
      fill_ring_path(painter, swell, to_qcolor(scale_alpha(base, settle.alpha)));
    }
    if (settle.crown_drop) {
      fill_face(painter, scale, to_qcolor(spec.face));
      // The cached crown when it fits this size, else one built for this paint alone.
      const RingGeometry* cached =
          spec.cache && spec.cache->geometry ? &*spec.cache->geometry : nullptr;
      const bool fits = cached && cached->crown &&
                        cached->width == static_cast<float>(size.width()) &&
                        cached->height == static_cast<float>(size.height());
      RingPath built;
      if (!fits) built = ring_crown_path(scale, {});
      // restore undoes this translation; a negative drop moves the crown up.
      painter.translate(0, *settle.crown_drop * scale);
      fill_ring_path(painter, fits ? *cached->crown : built, to_qcolor(spec.validated));
    }
  }
  painter.restore();
}

}  // namespace th
