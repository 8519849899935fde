#pragma once
// Painting of one layer of banner art: the splash fitted over the bounds around its focal point,
// zoomed about the centre, clipped to the bounds with four corner radii.
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <array>
#include <optional>

#include "app/banner_art/state/banner_art.h"

namespace th {

struct BannerArtPaintSpec {
  std::optional<BannerArtLayer> layer;  // none: nothing is painted
  std::array<double, 4> radii{};        // top-left, top-right, bottom-right, bottom-left
};

// The decoded pixels as a QImage that shares them (no copy); valid while `image` lives.
QImage wrap_banner_image(const BannerImage& image);

void paint_banner_art(QPainter& painter, const BannerArtPaintSpec& spec, QSizeF size);

}  // namespace th
