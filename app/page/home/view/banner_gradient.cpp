/*
 * Paints one gradient box: a two-stop linear gradient of a single colour at two alphas, laid along
 * a CSS-style angle and filled through a path with per-corner radii. BannerGradientItem keeps the
 * QML map it was given next to the spec parsed from it. set_gradient and set_color update that
 * spec, emit changed and schedule a repaint. paint then hands the spec and the item's size to
 * paint_banner_gradient.
 */
#include "app/page/home/view/banner_gradient.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace th {

namespace {

// Each radius is clamped to half the shorter side so opposite arcs cannot overlap; e.g. a 100×40
// box asked for 30 gets 20. A zero radius skips its arc and leaves a square corner.
QPainterPath rounded(QSizeF size, const std::array<double, 4>& r) {
  const double w = size.width(), h = size.height();
  const double m = std::min(w, h) / 2;
  const double tl = std::min(r[0], m), tr = std::min(r[1], m), br = std::min(r[2], m),
               bl = std::min(r[3], m);
  QPainterPath path;
  path.moveTo(tl, 0);
  path.lineTo(w - tr, 0);
  // Each arc starts where the previous straight edge ends and sweeps −90°, clockwise on screen, so
  // the outline stays one continuous clockwise loop.
  if (tr > 0) path.arcTo(w - 2 * tr, 0, 2 * tr, 2 * tr, 90, -90);
  path.lineTo(w, h - br);
  if (br > 0) path.arcTo(w - 2 * br, h - 2 * br, 2 * br, 2 * br, 0, -90);
  path.lineTo(bl, h);
  if (bl > 0) path.arcTo(0, h - 2 * bl, 2 * bl, 2 * bl, 270, -90);
  path.lineTo(0, tl);
  if (tl > 0) path.arcTo(0, 0, 2 * tl, 2 * tl, 180, -90);
  path.closeSubpath();
  return path;
}

QColor with_alpha(QColor c, double alpha) {
  // The stop alpha multiplies the colour's own alpha: 0.5 × 0.4 gives 0.2. The clamp keeps stop
  // alphas above 1 within range.
  c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * alpha, 0.0, 1.0)));
  return c;
}

}  // namespace

void paint_banner_gradient(QPainter& painter, const BannerGradientSpec& spec, QSizeF size) {
  if (size.isEmpty()) return;
  // CSS gradient line: through the centre at the angle (0° upwards, clockwise), long enough that
  // the corners lie on its 0 % and 100 % perpendiculars.
  const double a = spec.angle * std::numbers::pi / 180;
  // Angle 0 points up (dy = −1) and 90 points right (dx = 1), because screen y grows downwards.
  const double dx = std::sin(a), dy = -std::cos(a);
  // Half the box projected onto the direction: a 200×100 box at 90° gives 100, so the line spans
  // the full width; at 180° it gives 50.
  const double half = (std::abs(size.width() * dx) + std::abs(size.height() * dy)) / 2;
  const QPointF c(size.width() / 2, size.height() / 2);
  QLinearGradient gradient(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
  gradient.setColorAt(std::clamp(spec.from_position, 0.0, 1.0),
                      with_alpha(spec.color, spec.from_alpha));
  gradient.setColorAt(std::clamp(spec.to_position, 0.0, 1.0),
                      with_alpha(spec.color, spec.to_alpha));
  // Straight edges stay on whole pixels: a blended edge would let the art show through as a seam
  // between two layers.
  const bool round =
      std::any_of(spec.radii.begin(), spec.radii.end(), [](double r) { return r > 0; });
  // The hint is set on every call, so a square box turns antialiasing off even if earlier drawing
  // on this painter had it on.
  painter.setRenderHint(QPainter::Antialiasing, round);
  painter.fillPath(rounded(size, spec.radii), gradient);
}

BannerGradientItem::BannerGradientItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void BannerGradientItem::set_gradient(const QVariantMap& layer) {
  if (layer == layer_) return;
  layer_ = layer;
  spec_.angle = layer.value("angle").toDouble();
  spec_.from_position = layer.value("fromPosition").toDouble();
  spec_.from_alpha = layer.value("fromAlpha").toDouble();
  spec_.to_position = layer.value("toPosition").toDouble();
  spec_.to_alpha = layer.value("toAlpha").toDouble();
  const QVariantList radii = layer.value("radii").toList();
  // A list with fewer than four entries leaves the remaining radii at their previous values;
  // entries past four are ignored.
  for (int i = 0; i < 4 && i < radii.size(); ++i) spec_.radii[i] = radii[i].toDouble();
  emit changed();
  update();
}

void BannerGradientItem::set_color(const QColor& color) {
  if (color == spec_.color) return;
  spec_.color = color;
  emit changed();
  update();
}

void BannerGradientItem::paint(QPainter* painter) {
  paint_banner_gradient(*painter, spec_, size());
}

}  // namespace th
