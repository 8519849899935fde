#pragma once
// One gradient box laid over the banner art: a two-stop linear gradient of one colour at two
// alphas, at a CSS angle, clipped to four corner radii.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantList>
#include <array>

namespace th {

struct BannerGradientSpec {
  QColor color;  // its alpha is multiplied by each stop's
  double angle = 180;
  double from_position = 0, from_alpha = 0;
  double to_position = 1, to_alpha = 0;
  std::array<double, 4> radii{};  // top-left, top-right, bottom-right, bottom-left
};

void paint_banner_gradient(QPainter& painter, const BannerGradientSpec& spec, QSizeF size);

class BannerGradientItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(BannerGradient)
  // A map of the plain layer (angle, stops, radii) as the banner item lists them.
  Q_PROPERTY(QVariantMap gradient READ gradient WRITE set_gradient NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY changed)

 public:
  explicit BannerGradientItem(QQuickItem* parent = nullptr);
  QVariantMap gradient() const { return layer_; }
  void set_gradient(const QVariantMap& layer);
  QColor color() const { return spec_.color; }
  void set_color(const QColor& color);
  const BannerGradientSpec& spec() const { return spec_; }
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QVariantMap layer_;
  BannerGradientSpec spec_;
};

}  // namespace th
