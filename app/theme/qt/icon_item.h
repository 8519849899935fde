#pragma once
// An icon of the program's set (SVG, drawn with the current colour) rendered at the item's size
// and tinted with `color`.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

namespace th {

class IconItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(Icon)
  Q_PROPERTY(QString name READ name WRITE set_name NOTIFY name_changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)

 public:
  explicit IconItem(QQuickItem* parent = nullptr);

  QString name() const { return name_; }
  void set_name(const QString& name);
  QColor color() const { return color_; }
  void set_color(const QColor& color);

  void paint(QPainter* painter) override;

  // The icon `name` at `size` device pixels in `color`; a null image for an unknown icon.
  static QImage render(const QString& name, QSize size, const QColor& color);

 signals:
  void name_changed();
  void color_changed();

 private:
  QString name_;
  QColor color_;
  QImage cache_;
  QString cache_key_;
};

}  // namespace th
