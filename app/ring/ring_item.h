#pragma once
// The ring's painted items. RingTicks paints the snapshot of the Ring view; RingHighlight paints
// one frame of the highlight overlay. Both only draw the values they are handed: the Ring view
// decides what they show, the home banner when the overlay runs.
#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

#include "app/ring/ticks/ring.h"

namespace th {

class RingTicksItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(RingTicks)

 public:
  explicit RingTicksItem(QQuickItem* parent = nullptr);

  // The snapshot to draw from now on; schedules a repaint.
  void set_spec(RingTicksSpec spec);
  const RingTicksSpec& spec() const { return spec_; }

  void paint(QPainter* painter) override;

 private:
  RingTicksSpec spec_;
};

class RingHighlightItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(RingHighlight)

 public:
  explicit RingHighlightItem(QQuickItem* parent = nullptr);

  // The frame to draw (its elapsed time set by the caller at the frame instant); schedules a
  // repaint.
  void set_spec(RingHighlightSpec spec);
  const RingHighlightSpec& spec() const { return spec_; }

  void paint(QPainter* painter) override;

 private:
  RingHighlightSpec spec_;
};

// Paints nothing: before each frame of its window it writes its bounds (in window coordinates)
// into the cell it is given, for the page's ring hover test. Laid inside the "ring-slot" box.
class RingSlotBoundsItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(RingSlotBounds)

 public:
  explicit RingSlotBoundsItem(QQuickItem* parent = nullptr);

  void set_cell(RingSlotBoundsCell cell);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void store();

  RingSlotBoundsCell cell_;
  QMetaObject::Connection frame_watch_;
};

}  // namespace th
