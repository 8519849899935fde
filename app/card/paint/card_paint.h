#pragma once
// Painting of a champion card from its face spec, on any QPainter. The effects the software
// renderer does not have (grayscale art, blurred drop shadows) are made here on images and cached:
// the art variants with their image, the shadows per size.
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <vector>

#include "app/card/face.h"

namespace th {

// The face in the box (0, 0, size): frame, art, veils, badges, name block, stat panel, masks.
void paint_card_face(QPainter& painter, const CardFaceSpec& spec, QSizeF size);
// The drop shadows of a raised card (they reach outside the box), then its face.
void paint_card_with_glow(QPainter& painter, const CardFaceSpec& spec, QSizeF size);

// Where a face of `size` places its badge pills (one box per pill the face shows), its name (the
// box of its wrapped lines) and its marks (one box per mark: dot and label).
struct CardFaceLayout {
  std::vector<QRectF> badges;
  QRectF name;
  int name_lines = 1;
  std::vector<QRectF> marks;
  QRectF name_block;  // the name and the marks
};
CardFaceLayout card_face_layout(const CardFaceSpec& spec, QSizeF size);

// The pictures a face drawn with scene-graph nodes is made of, the same for every card of a size
// and theme (kept in a small cache, shared): the frame (border and surface, rounded, transparent
// outside) at the card's size in device pixels; the veils over the art box (the badge veil when
// asked, then the bottom shade, rounded; without the badge veil only the lower half of the box,
// the upper half being clear); one badge pill in its box; one mark in its box.
QImage card_frame_picture(QSize pixels, qreal dpr, Rgba border, Rgba surface);
QImage card_veil_picture(QSize pixels, qreal dpr, bool badge_veil);
QImage card_badge_picture(const BadgePill& pill, QSizeF box, qreal dpr);
QImage card_mark_picture(const CardMark& mark, QSizeF box, qreal dpr);
// The font of the card's name.
QFont card_name_font();

// The blurred picture of one shadow of a box of `size` with 10 px corners, in the shadow's colour
// at full alpha (the painter applies the alpha); its origin lies at `origin` relative to the box.
// Cached per size, shadow and pixel ratio.
struct ShadowPicture {
  QImage image;
  QPointF origin;
};
ShadowPicture card_shadow_picture(QSizeF size, const CardShadow& shadow, qreal device_pixel_ratio);

// One side of a card's art box in device pixels, for a card side in logical pixels: the box the
// art is decoded for.
int card_art_pixels(qreal card_side, qreal dpr);

// The crown of the Validated badge, made once from its SVG text.
const QImage& crown_icon();
// The SVG text of the crown, with its colour filled in.
QByteArray crown_svg();

// The fonts of the face.
QFont card_font(qreal pixel_size, bool semibold);

}  // namespace th
