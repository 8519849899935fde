/*
 * Paints one chart of the statistics page with QPainter, taking every position from
 * chart_geometry. It draws a grid line and a value label per tick, then a gradient-filled area
 * under a 2 px line for area charts or rounded bars with optional value labels for bar charts,
 * then the x labels the geometry marks as shown. The painter state is saved first and restored at
 * the end.
 */
#include "app/page/statistics/view/chart_painter.h"

#include <QPainterPath>

#include "app/view_kit/view_palette.h"

namespace th {

void paint_chart(QPainter& painter, const ChartSpec& spec, QSizeF size) {
  const ChartGeometry g = chart_geometry(spec.panel, size.width(), size.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(QString::fromStdString(spec.font_family));
  font.setPixelSize(11);
  painter.setFont(font);

  // Value axis: a grid line and a label per tick.
  for (const ChartGeometry::Tick& tick : g.ticks) {
    // The zero baseline is solid and the other grid lines are dashed.
    painter.setPen(QPen(to_qcolor(spec.grid), 1, tick.value == 0 ? Qt::SolidLine : Qt::DashLine));
    painter.drawLine(QPointF(g.plot.x, tick.y), QPointF(g.plot.x + g.plot.w, tick.y));
    painter.setPen(to_qcolor(spec.muted));
    // The tick label is right-aligned in the left margin, 6 px short of the plot and centred on
    // the line in a 16 px box.
    painter.drawText(QRectF(0, tick.y - 8, g.plot.x - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(tick.value));
  }

  const QColor series = to_qcolor(spec.series);
  const auto& points = spec.panel.points;
  const double bottom = g.plot.y + g.plot.h;
  if (spec.panel.kind == ChartKind::Area && !g.marks.empty()) {
    QPainterPath line;
    line.moveTo(g.marks.front().x, g.marks.front().y);
    for (std::size_t i = 1; i < g.marks.size(); ++i) line.lineTo(g.marks[i].x, g.marks[i].y);
    // The area copies the line and closes it down to the plot bottom, so the fill sits under the
    // line only.
    QPainterPath area = line;
    area.lineTo(g.marks.back().x, bottom);
    area.lineTo(g.marks.front().x, bottom);
    area.closeSubpath();
    QLinearGradient fill(0, g.plot.y, 0, bottom);
    QColor top = series;
    top.setAlphaF(0.45);
    QColor low = series;
    low.setAlphaF(0.05);
    fill.setColorAt(0, top);
    fill.setColorAt(1, low);
    painter.fillPath(area, fill);
    painter.setPen(QPen(series, 2));
    painter.drawPath(line);
    // A single point draws no visible segment, so a 3 px dot marks it.
    if (g.marks.size() == 1) {
      painter.setBrush(series);
      painter.drawEllipse(QPointF(g.marks[0].x, g.marks[0].y), 3, 3);
    }
  }
  for (std::size_t i = 0; i < g.marks.size(); ++i) {
    const ChartGeometry::Mark& mark = g.marks[i];
    if (spec.panel.kind == ChartKind::Bar) {
      const QRectF bar(mark.bar.x, mark.bar.y, mark.bar.w, mark.bar.h);
      QPainterPath path;
      // The corner radius is capped at half the bar height, so short bars keep a valid rounded
      // rect.
      path.addRoundedRect(bar, std::min(4.0, bar.height() / 2), std::min(4.0, bar.height() / 2));
      painter.fillPath(path, series);
      if (spec.panel.value_labels && mark.show_label) {
        painter.setPen(to_qcolor(spec.text));
        // The value sits in a 60 px wide box whose bottom is 2 px above the top of the bar.
        painter.drawText(QRectF(mark.x - 30, mark.y - 16, 60, 14),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::number(points[i].value));
      }
    }
    if (mark.show_label) {
      painter.setPen(to_qcolor(spec.muted));
      // The 80 px box of an area date matches the kDate width that chart_geometry uses to keep
      // dates apart.
      const double half = spec.panel.kind == ChartKind::Area ? 40 : 30;
      double left = mark.x - half;
      int align = Qt::AlignHCenter;
      // The dates at the ends of the area chart stay inside the plot.
      if (spec.panel.kind == ChartKind::Area && g.marks.size() > 1 && i == 0) {
        // The first date starts at its point and the last ends at its point, as chart_geometry
        // assumes.
        left = mark.x;
        align = Qt::AlignLeft;
      } else if (spec.panel.kind == ChartKind::Area && g.marks.size() > 1 &&
                 i + 1 == g.marks.size()) {
        left = mark.x - 2 * half;
        align = Qt::AlignRight;
      }
      painter.drawText(QRectF(left, bottom + 3, 2 * half, 16), align | Qt::AlignTop,
                       QString::fromStdString(points[i].label));
    }
  }
  painter.restore();
}

}  // namespace th
