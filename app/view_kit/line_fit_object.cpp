/*
 * This file adapts the plain line fitting results to Qt. row_placement_map and LineFit turn
 * placements into QVariantMaps for QML. WrappedRow re-lays out its children in updatePolish.
 * Property setters, added or removed children, child height changes and width changes all call
 * polish(), so many changes in one frame lead to a single layout pass.
 */
#include "app/view_kit/line_fit_object.h"

#include <vector>

namespace th {

QVariantMap row_placement_map(const RowPlacement& placement) {
  QVariantList items;
  for (const PlacedItem& item : placement.items) {
    items.push_back(
        QVariantMap{{"x", item.x}, {"y", item.y}, {"width", item.width}, {"line", item.line}});
  }
  return {{"oneLine", placement.one_line}, {"height", placement.height}, {"items", items}};
}

QVariantMap LineFit::pageHeader(double headerWidth, double tabsWidth, double accountMinimum,
                                double accountNatural, double statusWidth) const {
  const PageHeaderPlacement p =
      page_header_placement(headerWidth, tabsWidth, accountMinimum, accountNatural, statusWidth);
  return {{"accountBelow", p.account_below},
          {"accountWidth", p.account_width},
          {"leftWidth", p.left_width},
          {"statusBelow", p.status_below}};
}

QVariantMap LineFit::scroller(double leastHeight, double viewportHeight, double gutter) const {
  const ScrollerPlacement p = scroller_placement(leastHeight, viewportHeight, gutter);
  return {{"scrolls", p.scrolls}, {"contentHeight", p.content_height}, {"gutter", p.gutter}};
}

WrappedRow::WrappedRow(QQuickItem* parent) : QQuickItem(parent) {}

void WrappedRow::set_min_box_width(double width) {
  if (width == min_box_width_) return;
  min_box_width_ = width;
  // polish() only schedules updatePolish before the next frame, so setting both properties costs
  // one layout.
  polish();
  emit changed();
}

void WrappedRow::set_spacing(double spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  polish();
  emit changed();
}

void WrappedRow::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange && data.item) {
    // A box that grows or shrinks (its texts wrap at its new width) moves its line's boxes.
    connect(data.item, &QQuickItem::heightChanged, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemChildRemovedChange) {
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void WrappedRow::geometryChange(const QRectF& next, const QRectF& previous) {
  QQuickItem::geometryChange(next, previous);
  // Only a width change affects the layout. A height change is the result of the implicit height
  // set below.
  if (next.width() != previous.width()) polish();
}

void WrappedRow::updatePolish() {
  // The boxes are the children as they stand now (a Repeater rebuilding its delegates changes
  // them between two polishes); the Repeater itself takes no place.
  std::vector<QQuickItem*> boxes;
  for (QQuickItem* child : childItems()) {
    // The class name is compared as a string, which skips the Repeater without depending on its
    // private type.
    if (!child->inherits("QQuickRepeater")) boxes.push_back(child);
  }
  std::vector<double> heights;
  for (QQuickItem* box : boxes) heights.push_back(box->height());
  // placement.items has one entry per box, in the same order, so the index i matches both.
  const RowPlacement placement = wrapped_boxes(heights, width(), min_box_width_, spacing_);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const PlacedItem& at = placement.items[i];
    boxes[i]->setPosition({at.x, at.y});
    boxes[i]->setWidth(at.width);
  }
  // laidOut is emitted after every pass, even when the line count is unchanged, so QML can read
  // the new positions.
  setImplicitHeight(placement.height);
  int lines = 0;
  for (const PlacedItem& item : placement.items) lines = std::max(lines, item.line + 1);
  if (lines != lines_) lines_ = lines;
  emit laidOut();
}

}  // namespace th
