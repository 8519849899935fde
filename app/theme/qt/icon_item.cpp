/*
 * Renders a named icon from the program's bundled SVG set, recoloured to one colour, and paints it
 * as a Qt Quick item. `render` draws the SVG into a transparent image and then fills it with the
 * colour through the shape's alpha. `paint` builds a key from name, device size and colour, and
 * only calls `render` again when that key changes. Setting `name` or `color` schedules a repaint
 * through `update`.
 */
#include "app/theme/qt/icon_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace th {

IconItem::IconItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setImplicitSize(16, 16);
}

void IconItem::set_name(const QString& name) {
  if (name == name_) return;
  name_ = name;
  update();
  emit name_changed();
}

void IconItem::set_color(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit color_changed();
}

// An empty size or an empty name returns a null image before any file is opened. A resource that
// does not load as SVG does the same, so `paint` then draws nothing.
QImage IconItem::render(const QString& name, QSize size, const QColor& color) {
  if (size.isEmpty() || name.isEmpty()) return {};
  QSvgRenderer renderer(QStringLiteral(":/Tallyhorn/Theme/icons/") + name + QStringLiteral(".svg"));
  if (!renderer.isValid()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  // Keep the shape, take the colour.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  // SourceIn keeps the alpha already drawn and replaces every colour, so a half-transparent edge
  // pixel stays half-transparent in the new colour.
  painter.fillRect(image.rect(), color);
  return image;
}

void IconItem::paint(QPainter* painter) {
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // The size is in device pixels. A 16×16 item at ratio 1.5 renders at 24×24 and is drawn back
  // into 16×16 logical units.
  const QSize device(qRound(width() * ratio), qRound(height() * ratio));
  const QString key = QStringLiteral("%1|%2x%3|%4")
                          .arg(name_)
                          .arg(device.width())
                          .arg(device.height())
                          .arg(color_.name(QColor::HexArgb));
  // A window moved to a screen with another ratio changes the device size, which changes the key
  // and forces a fresh render.
  if (key != cache_key_) {
    cache_ = render(name_, device, color_);
    cache_.setDevicePixelRatio(ratio);
    cache_key_ = key;
  }
  if (!cache_.isNull()) painter->drawImage(QRectF(0, 0, width(), height()), cache_);
}

}  // namespace th
