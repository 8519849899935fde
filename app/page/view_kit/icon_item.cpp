/*
 * Loads an icon's SVG from the Qt resources, tints it and paints it at the item's size. Each
 * setter emits changed only on a real change, and the constructor wires that signal to update().
 * paint reloads and tints the file on every repaint, and draws nothing for an unknown name.
 */
#include "app/page/view_kit/icon_item.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace th {

IconItem::IconItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &IconItem::changed, this, [this] { update(); });
}

void IconItem::set_name(const QString& name) {
  if (name_ == name) return;
  name_ = name;
  emit changed();
}

void IconItem::set_color(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  emit changed();
}

QByteArray IconItem::tinted_svg(const QString& name, const QColor& color) {
  QFile file(QStringLiteral(":/Tallyhorn/ViewKit/icons/%1.svg").arg(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray svg = file.readAll();
  const QByteArray rgb = color.name(QColor::HexRgb).toLatin1();
  svg.replace("currentColor", rgb);
  // The hex name carries no alpha, so a translucent colour adds stroke-opacity beside each stroke
  // already set to it; fills get no opacity.
  if (color.alpha() != 255) {
    svg.replace("stroke=\"" + rgb + "\"", "stroke=\"" + rgb + "\" stroke-opacity=\"" +
                                              QByteArray::number(color.alphaF()) + "\"");
  }
  return svg;
}

void IconItem::paint(QPainter* painter) {
  const QByteArray svg = tinted_svg(name_, color_);
  if (svg.isEmpty()) return;
  QSvgRenderer renderer(svg);
  painter->setRenderHint(QPainter::Antialiasing);
  renderer.render(painter, QRectF(0, 0, width(), height()));
}

}  // namespace th
