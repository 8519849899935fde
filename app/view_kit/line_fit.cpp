/*
 * These are the width and page header decisions as plain functions, and LineFit's invokables
 * expose them to QML. fitsOneLine turns a QML list into a raw array. pageHeader returns its
 * placement as a map keyed by the names QML reads.
 */
#include "app/view_kit/line_fit.h"

#include <algorithm>
#include <vector>

namespace th {

double fitted_width(double room, double minimum, double natural) {
  return std::max(minimum, std::min(natural, room));
}

// widths must point at count values. A count of 0 gives a total of 0, which fits any line of width
// 0 or more.
bool fits_one_line(const double* widths, int count, double gap, double line_width) {
  double total = 0;
  for (int i = 0; i < count; ++i) total += widths[i] + (i > 0 ? gap : 0);
  return total <= line_width;
}

PageHeaderPlacement page_header_placement(double header_width, double tabs_width,
                                          double account_minimum, double account_natural,
                                          double status_width) {
  PageHeaderPlacement placement;
  // The room left for the account part after the tabs and one gap. A negative value means the tabs
  // alone overflow, and the account part then goes below.
  const double room = header_width - tabs_width - kPageHeaderGap;
  placement.account_below = room < account_minimum;
  placement.account_width =
      std::min(account_natural, placement.account_below ? header_width : room);
  // Below the tabs, the left part is as wide as the wider of its two lines. Otherwise it is the
  // tabs, a gap and the account part side by side.
  placement.left_width = placement.account_below
                             ? std::max(tabs_width, placement.account_width)
                             : tabs_width + kPageHeaderGap + placement.account_width;
  const double line[] = {placement.left_width, status_width};
  placement.status_below = !fits_one_line(line, 2, kPageHeaderGap, header_width);
  return placement;
}

bool LineFit::fitsOneLine(const QVariantList& widths, double gap, double lineWidth) const {
  std::vector<double> values;
  values.reserve(static_cast<size_t>(widths.size()));
  for (const QVariant& width : widths) values.push_back(width.toDouble());
  return fits_one_line(values.data(), static_cast<int>(values.size()), gap, lineWidth);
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

}  // namespace th
