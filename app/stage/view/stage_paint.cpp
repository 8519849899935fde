#include "app/stage/view/stage_paint.h"

#include <QLinearGradient>

#include "app/card_lift/qt/lift_painter.h"

namespace th {

namespace {

QColor to_qcolor(Rgba c) {
  return QColor(c.r, c.g, c.b, c.a);
}

}  // namespace

void paint_stage_backdrop(QPainter& p, const StageBackdropSpec& spec, QSizeF size) {
  if (!(spec.opacity > 0)) return;
  p.save();
  p.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
  p.setOpacity(p.opacity() * spec.opacity);
  for (const StageBand& band : spec.bands) {
    if (!(band.width > 0)) continue;
    const QRectF rect(band.left, 0, band.width, size.height());
    if (!rect.intersects(QRectF(QPointF(0, 0), size))) continue;
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    gradient.setColorAt(0, to_qcolor(band.from));
    gradient.setColorAt(1, to_qcolor(band.to));
    p.fillRect(rect, gradient);
  }
  p.restore();
}

void paint_hand_draw_list(QPainter& painter, const std::vector<LiftDrawItem>& items,
                          const CardFaceTheme& theme) {
  // The same items as the lift overlay's: covers, then cards (with their glow when lifted).
  paint_lift_draw_list(painter, items, theme);
}

}  // namespace th
