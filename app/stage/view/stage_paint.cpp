#include "app/stage/view/stage_paint.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>

#include "app/card/paint/card_paint.h"

namespace th {

namespace {

QColor to_qcolor(Rgba c) {
  return QColor(c.r, c.g, c.b, c.a);
}

QRectF to_rect(const GridRect& r) {
  return QRectF(r.x, r.y, r.width, r.height);
}

// The still faces of the hand move only by their place and opacity while they are dealt, bumped
// or leave: each is painted once into a picture, which the frames then place.
struct StillFace {
  CardModel card;
  CardImageHandle art;
  CardFaceParams params;
  QSizeF size;
  bool dark = false;
  qreal ratio = 1;
  QImage image;
  std::uint64_t used = 0;
};

const QImage& still_face(const LiftCard& item, const CardFaceTheme& theme, QSizeF size,
                         qreal ratio) {
  static std::vector<StillFace> cache;
  static std::uint64_t tick = 0;
  ++tick;
  for (StillFace& f : cache) {
    if (f.size == size && f.ratio == ratio && f.dark == theme.dark && f.art == item.art &&
        f.params == item.params && f.card == *item.card) {
      f.used = tick;
      return f.image;
    }
  }
  // A hand holds a few cards: the pictures of cards no longer shown go first.
  constexpr std::size_t kKept = 24;
  if (cache.size() >= kKept) {
    cache.erase(std::min_element(cache.begin(), cache.end(),
                                 [](const auto& a, const auto& b) { return a.used < b.used; }));
  }
  StillFace face{*item.card, item.art, item.params, size, theme.dark, ratio, {}, tick};
  face.image = QImage((size * ratio).toSize().grownBy(QMargins(0, 0, 1, 1)),
                      QImage::Format_ARGB32_Premultiplied);
  face.image.setDevicePixelRatio(ratio);
  face.image.fill(Qt::transparent);
  QPainter p(&face.image);
  paint_card_face(p, card_face_spec(item.card, item.art, item.params, theme), size);
  p.end();
  cache.push_back(std::move(face));
  return cache.back().image;
}

}  // namespace

void paint_hand_draw_list(QPainter& p, const std::vector<LiftDrawItem>& items,
                          const CardFaceTheme& theme) {
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1;
  for (const LiftDrawItem& item : items) {
    p.save();
    if (const auto* quad = std::get_if<LiftQuad>(&item)) {
      p.setClipRect(to_rect(quad->mask), Qt::IntersectClip);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath path;
      path.addRoundedRect(to_rect(quad->bounds), kCardRadius, kCardRadius);
      p.fillPath(path, to_qcolor(quad->fill));
    } else {
      const LiftCard& card = std::get<LiftCard>(item);
      if (card.mask) p.setClipRect(to_rect(*card.mask), Qt::IntersectClip);
      p.setOpacity(p.opacity() * card.opacity);
      const QSizeF size(card.bounds.width, card.bounds.height);
      if (card.card && card.params.lift <= 0) {
        p.drawImage(QPointF(card.bounds.x, card.bounds.y), still_face(card, theme, size, ratio));
      } else {
        // A lifted face with its glow changes with its lift value at every frame.
        p.translate(card.bounds.x, card.bounds.y);
        paint_card_with_glow(p, card_face_spec(card.card, card.art, card.params, theme), size);
      }
    }
    p.restore();
  }
}

}  // namespace th
