#pragma once
// One canvas of banner art. It draws the layer that the BannerArt view gives it: the shown art,
// or with `previous` the art fading out. The layer is taken on the UI thread when the item is
// polished, so the painting (on the render thread with some scene-graph backends) reads only
// its own copy. A shown canvas whose bounds lie outside the window's visible area releases the
// art.
#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

#include "app/banner_art/banner_art_paint.h"

namespace th {

class BannerArtItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(BannerArtCanvas)
  Q_PROPERTY(bool previous READ previous WRITE set_previous NOTIFY changed)
  Q_PROPERTY(double zoom READ zoom WRITE set_zoom NOTIFY changed)
  Q_PROPERTY(double topLeftRadius READ top_left WRITE set_top_left NOTIFY changed)
  Q_PROPERTY(double topRightRadius READ top_right WRITE set_top_right NOTIFY changed)
  Q_PROPERTY(double bottomRightRadius READ bottom_right WRITE set_bottom_right NOTIFY changed)
  Q_PROPERTY(double bottomLeftRadius READ bottom_left WRITE set_bottom_left NOTIFY changed)
  // The shown canvas in view while the view's art is still arriving: being decoded (a failed
  // decode ends it) or zooming and fading in.
  Q_PROPERTY(bool artPending READ art_pending)

 public:
  explicit BannerArtItem(QQuickItem* parent = nullptr);

  // The view whose art this canvas draws (owned by the page); null draws nothing.
  void set_banner_art(BannerArt* art);
  // Takes the layer again at the next polish and repaints (the view changed).
  void refresh();

  bool previous() const { return previous_; }
  void set_previous(bool on);
  double zoom() const { return zoom_; }
  void set_zoom(double z);
  double top_left() const { return spec_.radii[0]; }
  double top_right() const { return spec_.radii[1]; }
  double bottom_right() const { return spec_.radii[2]; }
  double bottom_left() const { return spec_.radii[3]; }
  void set_top_left(double r) { set_radius(0, r); }
  void set_top_right(double r) { set_radius(1, r); }
  void set_bottom_right(double r) { set_radius(2, r); }
  void set_bottom_left(double r) { set_radius(3, r); }

  bool art_pending() const;

  // Whether any part of the item's bounds lies in its window and inside every clipping ancestor.
  bool bounds_in_window() const;

  void paint(QPainter* painter) override;

 signals:
  void changed();

 protected:
  void updatePolish() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void set_radius(int corner, double r);

  BannerArt* art_ = nullptr;
  bool previous_ = false;
  double zoom_ = 1;
  BannerArtPaintSpec spec_;
  bool in_window_ = false;  // at the last polish
  QMetaObject::Connection frame_watch_;
};

}  // namespace th
