/*
 * Lays out and paints text with one emphasised range, plus an optional animated copy of that range
 * drawn over it. One lay_out routine drives measuring and painting, so height, natural width and
 * the painted lines share the same wrapping and line pitch. EmphasizedTextItem holds the spec.
 * Every setter except set_reveal goes through relayout, which resets the implicit size, emits
 * changed and requests a repaint. set_reveal only repaints, because the reveal leaves the layout
 * unchanged.
 */
#include "app/page/home/view/emphasized_text.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace th {

namespace {

// Clamps the range into the text and forces start ≤ end, so reversed or empty offsets yield no
// format range; e.g. 3..99 on a 10-character text covers 3..10.
QList<QTextLayout::FormatRange> formats(const EmphasizedTextSpec& spec) {
  QList<QTextLayout::FormatRange> out;
  const int start = std::clamp(spec.emphasis_start, 0, static_cast<int>(spec.text.size()));
  const int end = std::clamp(spec.emphasis_end, start, static_cast<int>(spec.text.size()));
  if (end > start) {
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = end - start;
    range.format.setForeground(spec.emphasis_color);
    if (spec.emphasis_weight > 0) range.format.setFontWeight(spec.emphasis_weight);
    out.push_back(range);
  }
  return out;
}

// Lays the text out at `width`; returns the height.
double lay_out(QTextLayout& layout, const EmphasizedTextSpec& spec, double width) {
  layout.setText(spec.text);
  layout.setFont(spec.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setFormats(formats(spec));
  // A 1.5 multiple on a 14 px font gives a 21 px pitch. A font sized in points reports pixelSize
  // −1, so the product is negative and natural spacing is used.
  const double line_height = spec.line_height > 0 ? spec.line_height * spec.font.pixelSize() : 0;
  double y = 0;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // A floor of 1 px keeps a zero or negative item width valid; the text then breaks at almost
    // every opportunity.
    line.setLineWidth(std::max(1.0, width));
    const double natural = line.height();
    const double pitch = line_height > 0 ? line_height : natural;
    line.setPosition(QPointF(0, y + (pitch - natural) / 2));
    y += pitch;
  }
  layout.endLayout();
  return y;
}

}  // namespace

// Decodes only the UTF-8 prefix and counts its UTF-16 units; e.g. "é!" at byte offset 2 decodes
// "é" and returns 1.
int utf16_offset(const std::string& utf8, uint64_t byte_offset) {
  const std::size_t end = std::min<std::size_t>(byte_offset, utf8.size());
  return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(end)).size());
}

double emphasized_text_height(const EmphasizedTextSpec& spec, double width) {
  QTextLayout layout;
  return lay_out(layout, spec, width);
}

double emphasized_text_natural_width(const EmphasizedTextSpec& spec) {
  QTextLayout layout;
  // At 1e6 px, practically only explicit line breaks split the text. The widest line is rounded up
  // so the implicit width never cuts off a fractional pixel.
  lay_out(layout, spec, 1e6);
  double widest = 0;
  for (int i = 0; i < layout.lineCount(); ++i)
    widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
  return std::ceil(widest);
}

void paint_emphasized_text(QPainter& painter, const EmphasizedTextSpec& spec, QSizeF size) {
  QTextLayout layout;
  lay_out(layout, spec, size.width());
  painter.setPen(spec.color);
  layout.draw(&painter, QPointF(0, 0));

  if (!spec.reveal || spec.emphasis_end <= spec.emphasis_start) return;
  const double t = std::clamp(*spec.reveal, 0.0, 1.0);
  // The overlay starts at the x of the stretch's first character. The piece is shaped alone on one
  // line, so a stretch that wraps in the main layout is drawn unwrapped from that x.
  const QTextLine line = layout.lineForTextPosition(spec.emphasis_start);
  if (!line.isValid()) return;
  const double x = line.cursorToX(spec.emphasis_start);
  const QString part = spec.text.mid(spec.emphasis_start, spec.emphasis_end - spec.emphasis_start);
  QFont font = spec.font;
  if (spec.emphasis_weight > 0) font.setWeight(static_cast<QFont::Weight>(spec.emphasis_weight));
  QTextLayout piece(part, font);
  piece.beginLayout();
  QTextLine only = piece.createLine();
  piece.endLayout();
  if (!only.isValid()) return;
  // With k = 1 − t, t = 0.5 draws the piece 0.125 × 10 = 1.25 px low at half alpha; at t = 1 it
  // sits exactly in place at full alpha.
  const double k = 1 - t;
  QColor color = spec.emphasis_color;
  color.setAlphaF(static_cast<float>(color.alphaF() * t));
  painter.setPen(color);
  // The piece's baseline on the line's baseline, dropped by the ease.
  const double y = line.y() + line.ascent() - only.ascent() + k * k * k * 10;
  piece.draw(&painter, QPointF(x, y));
}

EmphasizedTextItem::EmphasizedTextItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  spec_.font.setFamily("Inter Variable");
  spec_.font.setPixelSize(14);
}

void EmphasizedTextItem::set_text(const QString& v) {
  if (spec_.text == v) return;
  spec_.text = v;
  relayout();
}
void EmphasizedTextItem::set_emphasis_start(int v) {
  if (spec_.emphasis_start == v) return;
  spec_.emphasis_start = v;
  relayout();
}
void EmphasizedTextItem::set_emphasis_end(int v) {
  if (spec_.emphasis_end == v) return;
  spec_.emphasis_end = v;
  relayout();
}
void EmphasizedTextItem::set_font_family(const QString& v) {
  if (spec_.font.family() == v) return;
  spec_.font.setFamily(v);
  relayout();
}
void EmphasizedTextItem::set_pixel_size(qreal v) {
  // Rounds and floors at 1 px: 13.6 becomes 14 and 0.2 becomes 1. Two sizes that round alike count
  // as no change.
  const int px = std::max(1, static_cast<int>(std::lround(v)));
  if (spec_.font.pixelSize() == px) return;
  spec_.font.setPixelSize(px);
  relayout();
}
void EmphasizedTextItem::set_weight(int v) {
  if (spec_.font.weight() == v) return;
  spec_.font.setWeight(static_cast<QFont::Weight>(v));
  relayout();
}
void EmphasizedTextItem::set_color(const QColor& v) {
  if (spec_.color == v) return;
  spec_.color = v;
  relayout();
}
void EmphasizedTextItem::set_emphasis_color(const QColor& v) {
  if (spec_.emphasis_color == v) return;
  spec_.emphasis_color = v;
  relayout();
}
void EmphasizedTextItem::set_emphasis_weight(int v) {
  if (spec_.emphasis_weight == v) return;
  spec_.emphasis_weight = v;
  relayout();
}
void EmphasizedTextItem::set_line_height(qreal v) {
  if (spec_.line_height == v) return;
  spec_.line_height = v;
  relayout();
}
void EmphasizedTextItem::set_reveal(qreal v) {
  // Any negative value means no reveal, matching the getter's −1.
  const std::optional<double> r = v < 0 ? std::nullopt : std::optional<double>(v);
  if (spec_.reveal == r) return;
  spec_.reveal = r;
  emit changed();
  update();
}

void EmphasizedTextItem::relayout() {
  // Implicit width is measured unwrapped, while implicit height is measured wrapped at the current
  // width.
  setImplicitWidth(emphasized_text_natural_width(spec_));
  setImplicitHeight(emphasized_text_height(spec_, width()));
  emit changed();
  update();
}

void EmphasizedTextItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickPaintedItem::geometryChange(now, before);
  // Only a width change can alter wrapping, so height-only changes skip relayout. relayout changes
  // only the implicit height, which cannot feed back into this width check.
  if (now.width() != before.width()) relayout();
}

void EmphasizedTextItem::paint(QPainter* painter) {
  paint_emphasized_text(*painter, spec_, size());
}

}  // namespace th
