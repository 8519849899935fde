#pragma once
// Painting of the stage on QPainter: the hand canvas's draw list.
#include <QPainter>
#include <QSizeF>
#include <vector>

#include "app/card/face.h"
#include "app/card_lift/card_lift.h"
#include "app/stage/motion.h"

namespace th {

// The hand's draw list, in window coordinates, on a painter translated to the window's origin:
// the covers, then the cards (still faces from cached pictures, lifted ones with their glow).
void paint_hand_draw_list(QPainter& painter, const std::vector<LiftDrawItem>& items,
                          const CardFaceTheme& theme);

}  // namespace th
