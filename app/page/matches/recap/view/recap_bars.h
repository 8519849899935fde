#pragma once
// The bars of the recap: a rounded track with coloured segments laid from its left edge (the
// split bars, the plain damage bar and the metric bars), and the dashed box of an item slot the
// recap does not hold. Painted from plain specs.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantList>
#include <vector>

#include "app/theme/palette.h"

namespace th {

struct BarSegment {
  double fraction = 0.0;  // of the track's width
  Rgba color;
};

struct BarSpec {
  Rgba track;
  std::vector<BarSegment> segments;  // from the left edge, in order
};

// The track as a pill; the segments one after the other, the first with rounded left corners,
// the last with rounded right corners, the whole clipped by the track.
void paint_bar(QPainter& painter, const BarSpec& spec, QSizeF size);

// A 1 px dashed border with rounded corners, no fill.
void paint_dashed_box(QPainter& painter, Rgba border, double radius, QSizeF size);

class RecapBarItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor trackColor READ track_color WRITE set_track_color NOTIFY changed)
  // Each entry {fraction, color}.
  Q_PROPERTY(QVariantList segments READ segments WRITE set_segments NOTIFY changed)

 public:
  explicit RecapBarItem(QQuickItem* parent = nullptr);
  QColor track_color() const { return track_; }
  void set_track_color(const QColor& color);
  QVariantList segments() const { return segments_; }
  void set_segments(const QVariantList& segments);
  BarSpec spec() const;
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QColor track_;
  QVariantList segments_;
};

class DashedBoxItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor borderColor READ border_color WRITE set_border_color NOTIFY changed)
  Q_PROPERTY(qreal radius READ radius WRITE set_radius NOTIFY changed)

 public:
  explicit DashedBoxItem(QQuickItem* parent = nullptr);
  QColor border_color() const { return border_; }
  void set_border_color(const QColor& color);
  qreal radius() const { return radius_; }
  void set_radius(qreal radius);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QColor border_;
  qreal radius_ = 4;
};

Rgba to_rgba(const QColor& color);

}  // namespace th
