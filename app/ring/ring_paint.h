#pragma once
// Painting of the challenge ring on a QPainter: the face, the cached tick groups, the crown and
// the hover mark; and the highlight overlay (sweep, swell, crown bounce). Both paint at the
// painter's origin, in the top-left square of `size`.
#include <QColor>
#include <QPainter>
#include <QSizeF>

#include "app/ring/ticks/ring.h"

namespace th {

QColor to_qcolor(Rgba color);

// Fills a path built by the ring builders.
void fill_ring_path(QPainter& painter, const RingPath& path, const QColor& color);

// The ring: face disc, tick groups (rebuilt into the shared cache when missing or built for
// another size), crown, then the hovered tick's mark.
void paint_ring_ticks(QPainter& painter, const RingTicksSpec& spec, QSizeF size);

// One frame of the highlight animation over the ring.
void paint_ring(QPainter& painter, const RingHighlightSpec& spec, QSizeF size);

}  // namespace th
