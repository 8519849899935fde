/*
 * Paints the recap's rounded bars and dashed slot boxes with QPainter, and exposes both to QML as
 * painted items. Each item's setters emit changed only when the value differs, and changed
 * schedules a repaint. paint then turns the properties into plain values (a BarSpec, or a colour
 * and radius) and hands them to the free paint function.
 */
#include "app/page/matches/recap/view/recap_bars.h"

#include <QPainterPath>
#include <algorithm>

namespace th {
namespace {

QColor qcolor(Rgba c) {
  return QColor(c.r, c.g, c.b, c.a);
}

}  // namespace

Rgba to_rgba(const QColor& color) {
  return Rgba{static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
              static_cast<uint8_t>(color.blue()), static_cast<uint8_t>(color.alpha())};
}

void paint_bar(QPainter& painter, const BarSpec& spec, QSizeF size) {
  const double w = size.width();
  const double h = size.height();
  if (w <= 0 || h <= 0) return;
  // Half the height as radius makes both ends full semicircles.
  const double r = h / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath track;
  track.addRoundedRect(QRectF(0, 0, w, h), r, r);
  painter.fillPath(track, qcolor(spec.track));
  // Clipping to the track keeps every segment inside the pill.
  painter.setClipPath(track);

  double total = 0;
  // Negative fractions count as zero, and the sum is capped at 1, so the span never passes the
  // track's end: 0.7 and 0.5 give 1.0.
  for (const BarSegment& s : spec.segments) total += std::max(s.fraction, 0.0);
  total = std::min(total, 1.0);
  if (total > 0) {
    // The span of all segments as one pill: its ends round the first and the last segment.
    QPainterPath span;
    // Intersecting each segment with one span pill rounds only the outer ends of the run: on a 200
    // px bar, fractions 0.3 and 0.2 cover 0–60 and 60–100, with a straight join at 60.
    span.addRoundedRect(QRectF(0, 0, total * w, h), r, r);
    double x = 0;
    for (const BarSegment& s : spec.segments) {
      const double width = std::max(s.fraction, 0.0) * w;
      if (width <= 0) continue;
      QPainterPath part;
      part.addRect(QRectF(x, 0, width, h));
      painter.fillPath(part.intersected(span), qcolor(s.color));
      x += width;
    }
  }
  painter.restore();
}

void paint_dashed_box(QPainter& painter, Rgba border, double radius, QSizeF size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(qcolor(border));
  pen.setWidthF(1.0);
  pen.setStyle(Qt::DashLine);
  pen.setDashPattern({3, 2});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A half-pixel inset centres the 1 px stroke on whole pixels inside the item.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius, radius);
  painter.restore();
}

RecapBarItem::RecapBarItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // Every property change goes through changed, which asks for a repaint.
  connect(this, &RecapBarItem::changed, this, [this] { update(); });
}

void RecapBarItem::set_track_color(const QColor& color) {
  if (track_ == color) return;
  track_ = color;
  emit changed();
}

void RecapBarItem::set_segments(const QVariantList& segments) {
  if (segments_ == segments) return;
  segments_ = segments;
  emit changed();
}

BarSpec RecapBarItem::spec() const {
  BarSpec spec;
  spec.track = to_rgba(track_);
  for (const QVariant& v : segments_) {
    // An entry without "fraction" reads 0.0, which paint_bar skips.
    const QVariantMap m = v.toMap();
    spec.segments.push_back(
        {m.value("fraction").toDouble(), to_rgba(m.value("color").value<QColor>())});
  }
  return spec;
}

void RecapBarItem::paint(QPainter* painter) {
  paint_bar(*painter, spec(), size());
}

DashedBoxItem::DashedBoxItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &DashedBoxItem::changed, this, [this] { update(); });
}

void DashedBoxItem::set_border_color(const QColor& color) {
  if (border_ == color) return;
  border_ = color;
  emit changed();
}

void DashedBoxItem::set_radius(qreal radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  emit changed();
}

void DashedBoxItem::paint(QPainter* painter) {
  paint_dashed_box(*painter, to_rgba(border_), radius_, size());
}

}  // namespace th
