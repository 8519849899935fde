/*
 * Replays a draw list in its order, each item between save and restore so its clip, opacity and
 * translation never reach the next one. Quads are filled rounded rectangles, and cards are painted
 * with their glow.
 */
#include "app/card_lift/qt/lift_painter.h"

#include <QPainterPath>

#include "app/card/paint/card_paint.h"

namespace th {

namespace {

QRectF to_rect(const GridRect& r) {
  return QRectF(r.x, r.y, r.width, r.height);
}

}  // namespace

void paint_lift_draw_list(QPainter& p, const std::vector<LiftDrawItem>& items,
                          const CardFaceTheme& theme) {
  for (const LiftDrawItem& item : items) {
    p.save();
    if (const auto* quad = std::get_if<LiftQuad>(&item)) {
      p.setClipRect(to_rect(quad->mask), Qt::IntersectClip);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath path;
      path.addRoundedRect(to_rect(quad->bounds), kCardRadius, kCardRadius);
      p.fillPath(path, QColor(quad->fill.r, quad->fill.g, quad->fill.b, quad->fill.a));
    } else {
      const LiftCard& card = std::get<LiftCard>(item);
      if (card.mask) p.setClipRect(to_rect(*card.mask), Qt::IntersectClip);
      // Multiplied in, so a card's opacity composes with any opacity the painter already had.
      p.setOpacity(p.opacity() * card.opacity);
      // The card is then painted from the local origin at its bounds' size.
      p.translate(card.bounds.x, card.bounds.y);
      const CardFaceSpec spec = card_face_spec(card.card, card.art, card.params, theme);
      paint_card_with_glow(p, spec, QSizeF(card.bounds.width, card.bounds.height));
    }
    p.restore();
  }
}

}  // namespace th
