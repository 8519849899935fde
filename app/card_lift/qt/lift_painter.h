#pragma once
// Executes the lift overlay's draw list on a QPainter whose coordinates are the window's (the
// overlay item translates to them first).
#include <QPainter>
#include <vector>

#include "app/card/face.h"
#include "app/card_lift/card_lift.h"

namespace th {

void paint_lift_draw_list(QPainter& painter, const std::vector<LiftDrawItem>& items,
                          const CardFaceTheme& theme);

}  // namespace th
