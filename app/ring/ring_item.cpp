/*
 * Qt Quick items over the ring painters: the two painted items keep the last spec handed to them
 * and repaint it at their current size, and the bounds item, drawing nothing, republishes its
 * scene rectangle into a shared cell after each animation step of its window.
 */
#include "app/ring/ring_item.h"

#include <QQuickWindow>
#include <utility>

#include "app/ring/ring_paint.h"

namespace th {

RingTicksItem::RingTicksItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void RingTicksItem::set_spec(RingTicksSpec spec) {
  spec_ = std::move(spec);
  update();
}

void RingTicksItem::paint(QPainter* painter) {
  paint_ring_ticks(*painter, spec_, size());
}

RingHighlightItem::RingHighlightItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void RingHighlightItem::set_spec(RingHighlightSpec spec) {
  spec_ = std::move(spec);
  update();
}

void RingHighlightItem::paint(QPainter* painter) {
  paint_ring(*painter, spec_, size());
}

RingSlotBoundsItem::RingSlotBoundsItem(QQuickItem* parent) : QQuickItem(parent) {}

void RingSlotBoundsItem::set_cell(RingSlotBoundsCell cell) {
  cell_ = std::move(cell);
  store();
}

void RingSlotBoundsItem::store() {
  // Several banners may share the cell (one per page kind): only the one on screen stores.
  if (!cell_ || !window() || !isVisible()) return;
  const QRectF r = mapRectToScene(boundingRect());
  store_banner_bounds(cell_, {r.x(), r.y(), r.width(), r.height()});
}

void RingSlotBoundsItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange) return;
  // The old window's connection is dropped first, so moving the item to another window, or out of
  // any, leaves nothing calling store() from the previous one.
  QObject::disconnect(frame_watch_);
  if (data.window) {
    frame_watch_ = connect(data.window, &QQuickWindow::afterAnimating, this, [this] { store(); });
  }
}

}  // namespace th
