#pragma once
// The bar and area charts of the statistics page, painted by us from a plain spec.

#include <QPainter>
#include <QSizeF>

#include "app/page/statistics/statistics_page.h"

namespace th {

void paint_chart(QPainter& painter, const ChartSpec& spec, QSizeF size);

}  // namespace th
