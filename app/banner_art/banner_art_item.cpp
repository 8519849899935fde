/*
 * Draws one layer of banner art from a BannerArt view as a Qt Quick painted item. Property setters
 * and changes to geometry, scene and visibility all call refresh(), which schedules a polish.
 * updatePolish then checks whether the bounds show in the window. If they do, it takes a layer
 * from the view into spec_; if not, it makes the view release its art. paint() reads only that
 * copy. A per-frame hook on the window's afterAnimating refreshes whenever the bounds move into or
 * out of view, because scrolling moves an ancestor and sends this item no change of its own.
 */
#include "app/banner_art/banner_art_item.h"

#include <QQuickWindow>

namespace th {

BannerArtItem::BannerArtItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void BannerArtItem::set_banner_art(BannerArt* art) {
  art_ = art;
  refresh();
}

void BannerArtItem::refresh() {
  polish();
}

void BannerArtItem::set_previous(bool on) {
  if (previous_ == on) return;
  previous_ = on;
  emit changed();
  refresh();
}

void BannerArtItem::set_zoom(double z) {
  if (zoom_ == z) return;
  zoom_ = z;
  emit changed();
  refresh();
}

void BannerArtItem::set_radius(int corner, double r) {
  // Radii live only in spec_ and only shape the clip, so this calls update() and not refresh(),
  // and takes no new layer; the four setters pass corners 0 to 3.
  if (spec_.radii[corner] == r) return;
  spec_.radii[corner] = r;
  emit changed();
  update();
}

bool BannerArtItem::bounds_in_window() const {
  const QQuickWindow* w = window();
  if (!w) return false;
  // The item's scene rectangle is cut to the window, then to each clipping ancestor, and the loop
  // stops once nothing is left; for example, an item at scene y 900 with height 200 in a 1000-high
  // window keeps 100 px and counts as in view.
  QRectF visible = mapRectToScene(boundingRect()).intersected(QRectF(QPointF(0, 0), w->size()));
  for (const QQuickItem* up = parentItem(); up && !visible.isEmpty(); up = up->parentItem()) {
    if (up->clip()) visible = visible.intersected(up->mapRectToScene(up->boundingRect()));
  }
  return visible.width() > 0 && visible.height() > 0;
}

void BannerArtItem::updatePolish() {
  // Cleared first so that a missing view, a missing window or a hidden item paints nothing.
  spec_.layer.reset();
  // A hidden canvas paints nothing and releases nothing.
  if (art_ && window() && isVisible()) {
    in_window_ = bounds_in_window();
    if (in_window_) {
      // The shown canvas tells the view its size in device pixels, which the decodes follow.
      if (!previous_) {
        const qreal ratio = window()->effectiveDevicePixelRatio();
        // Only the shown canvas sets the box, so the fading canvas's size never decides the decode
        // size; a 400 x 150 item at ratio 2 sends 800 x 300.
        art_->set_art_box(width() * ratio, height() * ratio);
      }
      spec_.layer = art_->banner_art_layer(previous_, zoom_);
    } else {
      // in_window_ is now false, so the frame hook refreshes once the bounds come back into view,
      // and the next polish asks for the art again.
      art_->release_banner_art();
    }
  }
  update();
}

bool BannerArtItem::art_pending() const {
  return art_ && !previous_ && isVisible() && in_window_ && art_->set_source() &&
         (art_->loading_source() || art_->zoom().state == BannerZoom::State::started);
}

void BannerArtItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickPaintedItem::geometryChange(now, before);
  refresh();
}

void BannerArtItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    // The old window's hook is dropped before a new one is wired, so only the current window's
    // frames refresh this item.
    QObject::disconnect(frame_watch_);
    // Scrolling moves an ancestor, not this item: each frame of the window checks whether the
    // bounds came into or went out of view.
    if (data.window) {
      frame_watch_ = connect(data.window, &QQuickWindow::afterAnimating, this, [this] {
        if (art_ && isVisible() && bounds_in_window() != in_window_) refresh();
      });
    }
  }
  if (change == ItemSceneChange || change == ItemVisibleHasChanged) refresh();
}

void BannerArtItem::paint(QPainter* painter) {
  paint_banner_art(*painter, spec_, size());
}

}  // namespace th
