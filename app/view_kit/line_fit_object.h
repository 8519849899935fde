#pragma once
// The Qt side of the line fitting (app/view_kit/fit/line_fit.h): the LineFit singleton hands its
// decisions to QML as plain maps, and WrappedRow places boxes that share lines.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>

#include "app/view_kit/fit/line_fit.h"

namespace th {

// `placement` for QML: oneLine, height, and items, each with x, y, width and line.
QVariantMap row_placement_map(const RowPlacement& placement);

class LineFit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // accountBelow, accountWidth, leftWidth and statusBelow.
  Q_INVOKABLE QVariantMap pageHeader(double headerWidth, double tabsWidth, double accountMinimum,
                                     double accountNatural, double statusWidth) const;
  // scrolls, contentHeight and gutter.
  Q_INVOKABLE QVariantMap scroller(double leastHeight, double viewportHeight, double gutter) const;
};

// Its children (a Repeater's delegates) as boxes sharing lines (wrapped_boxes): it sets their x,
// y and width, keeps their own heights, and takes the height of the lines as its implicit height.
class WrappedRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double minBoxWidth READ min_box_width WRITE set_min_box_width NOTIFY changed)
  Q_PROPERTY(double spacing READ spacing WRITE set_spacing NOTIFY changed)
  // The number of lines the boxes take.
  Q_PROPERTY(int lines READ lines NOTIFY laidOut)

 public:
  explicit WrappedRow(QQuickItem* parent = nullptr);

  double min_box_width() const { return min_box_width_; }
  void set_min_box_width(double width);
  double spacing() const { return spacing_; }
  void set_spacing(double spacing);
  int lines() const { return lines_; }

 signals:
  void changed();
  void laidOut();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& next, const QRectF& previous) override;
  void updatePolish() override;

 private:
  double min_box_width_ = 0;
  double spacing_ = 0;
  int lines_ = 0;
};

}  // namespace th
