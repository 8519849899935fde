#pragma once
// An icon of the program's set (SVG files drawn with "currentColor"), painted at the item's size
// in one colour.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace th {

class IconItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE set_name NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY changed)

 public:
  explicit IconItem(QQuickItem* parent = nullptr);

  QString name() const { return name_; }
  void set_name(const QString& name);
  QColor color() const { return color_; }
  void set_color(const QColor& color);

  void paint(QPainter* painter) override;

  // The icon's SVG text with its stroke and fill in `color`; empty for an unknown name.
  static QByteArray tinted_svg(const QString& name, const QColor& color);

 signals:
  void changed();

 private:
  QString name_;
  QColor color_;
};

}  // namespace th
