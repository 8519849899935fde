/*
 * Paints one banner art layer with a QPainter. The image is drawn over the rectangle that
 * banner_cover_rect gives for the item's size, the layer's focal point and its zoom. It is clipped
 * to the bounds with four corner radii. The decoded BGRA bytes are wrapped as a premultiplied
 * ARGB32 QImage without conversion, which the static_assert limits to little-endian machines.
 */
#include "app/banner_art/banner_art_paint.h"

#include <QPainterPath>
#include <algorithm>
#include <bit>

namespace th {
namespace {

// The bytes are B, G, R, A in memory, which is Qt's 32-bit ARGB only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

QPainterPath rounded_bounds(QSizeF size, const std::array<double, 4>& radii) {
  const double w = size.width();
  const double h = size.height();
  // Each radius is clamped to 0 through half the shorter side, so opposite arcs cannot cross; on
  // 300 x 100 bounds a radius of 80 becomes 50.
  const double cap = std::min(w, h) / 2;
  const double tl = std::clamp(radii[0], 0.0, cap);
  const double tr = std::clamp(radii[1], 0.0, cap);
  const double br = std::clamp(radii[2], 0.0, cap);
  const double bl = std::clamp(radii[3], 0.0, cap);
  QPainterPath path;
  path.moveTo(tl, 0);
  path.lineTo(w - tr, 0);
  // arcTo angles are degrees counterclockwise from three o'clock, so a sweep of -90 turns
  // clockwise; the outline runs clockwise from the top-left, and a radius of 0 skips the arc and
  // leaves a square corner.
  if (tr > 0) path.arcTo(QRectF(w - 2 * tr, 0, 2 * tr, 2 * tr), 90, -90);
  path.lineTo(w, h - br);
  if (br > 0) path.arcTo(QRectF(w - 2 * br, h - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(bl, h);
  if (bl > 0) path.arcTo(QRectF(0, h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(0, tl);
  if (tl > 0) path.arcTo(QRectF(0, 0, 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

}  // namespace

QImage wrap_banner_image(const BannerImage& image) {
  // The stride of width * 4 matches rows stored without padding; the QImage borrows the bytes, so
  // `image` has to outlive every use of it.
  return QImage(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32_Premultiplied);
}

void paint_banner_art(QPainter& painter, const BannerArtPaintSpec& spec, QSizeF size) {
  // Nothing is drawn without a layer, without an image, or on an empty size.
  if (!spec.layer || !spec.layer->image || size.isEmpty()) return;
  const BannerArtLayer& layer = *spec.layer;
  const BannerRect rect = banner_cover_rect({0, 0, size.width(), size.height()}, layer.focal_x,
                                            layer.focal_y, layer.zoom);
  // save and restore keep the clip and render hints from leaking into the caller's later painting.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipPath(rounded_bounds(size, spec.radii));
  painter.drawImage(QRectF(rect.x, rect.y, rect.width, rect.height),
                    wrap_banner_image(*layer.image));
  painter.restore();
}

}  // namespace th
