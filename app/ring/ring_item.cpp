#include "app/ring/ring_item.h"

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

}  // namespace th
