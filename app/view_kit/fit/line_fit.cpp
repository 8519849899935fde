/*
 * These functions are the pure layout arithmetic behind the view kit. place_row sums the items at
 * their minimum widths and either keeps one line, sharing width through shared_widths, or splits
 * the row with pack_lines. wrapped_lines, wrapped_line_count and wrapped_box build on each other
 * to put equal boxes on balanced lines. Both paths end in stack_lines, which turns line numbers
 * into y positions and a total height. The scroller and page header decisions are threshold
 * comparisons on the widths and heights they are given.
 */
#include "app/view_kit/fit/line_fit.h"

#include <algorithm>
#include <cmath>

namespace th {

double fitted_width(double room, double minimum, double natural) {
  // Example: room 80, minimum 50, natural 120 gives 80. Room 30 gives 50, so the minimum wins even
  // past the room.
  return std::max(minimum, std::min(natural, room));
}

bool fits_one_line(std::span<const double> widths, double gap, double line_width) {
  double total = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) total += widths[i] + (i > 0 ? gap : 0);
  return total <= line_width;
}

namespace {

// Sum of the items' widths (their minimum or natural ones) with the gaps between them.
double line_total(std::span<const RowItem> items, double gap, bool minimum) {
  double total = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    total += (minimum ? items[i].minimum : items[i].natural) + (i > 0 ? gap : 0);
  }
  return total;
}

// The widths of items sharing a line `width` wide: their natural widths while they fit, else
// each gives up part of what is missing in proportion to its natural width, none below its
// minimum (what one cannot give, the others share).
std::vector<double> shared_widths(std::span<const RowItem> items, double gap, double width) {
  std::vector<double> widths;
  widths.reserve(items.size());
  // Each item starts at its natural width, but never below its minimum.
  for (const RowItem& item : items) widths.push_back(std::max(item.minimum, item.natural));
  double missing = line_total(items, gap, false) - width;
  while (missing > 1e-9) {
    double weight = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (widths[i] > items[i].minimum) weight += items[i].natural;
    }
    // Every item is already at its minimum, so nothing more can be taken and the line stays too
    // wide.
    if (weight <= 0) break;
    double given = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (widths[i] <= items[i].minimum) continue;
      // Example: minimums 90 and 20, naturals 100 and 100, gap 0, width 150. Missing is 50 and
      // each share is 25, but A can give only 10, so the pass ends at 90 and 75 with 15 still
      // missing. The next pass gives all 15 to B, ending at 90 and 60.
      const double share =
          std::min(missing * items[i].natural / weight, widths[i] - items[i].minimum);
      widths[i] -= share;
      given += share;
    }
    missing -= given;
    // This stops the loop when rounding leaves a tiny remainder that no item can take.
    if (given <= 1e-9) break;
  }
  return widths;
}

// Lines stacked `line_gap` apart, each as high as its highest item, its items centred on it.
void stack_lines(RowPlacement& placement, std::span<const double> heights, double line_gap) {
  int lines = 0;
  // Lines are assumed to be numbered from 0 without holes; the count is the highest line plus one.
  for (const PlacedItem& item : placement.items) lines = std::max(lines, item.line + 1);
  std::vector<double> line_height(static_cast<std::size_t>(lines), 0);
  for (std::size_t i = 0; i < placement.items.size(); ++i) {
    double& h = line_height[static_cast<std::size_t>(placement.items[i].line)];
    h = std::max(h, heights[i]);
  }
  std::vector<double> top(static_cast<std::size_t>(lines), 0);
  for (int l = 1; l < lines; ++l) {
    top[l] = top[l - 1] + line_height[static_cast<std::size_t>(l - 1)] + line_gap;
  }
  for (std::size_t i = 0; i < placement.items.size(); ++i) {
    const auto l = static_cast<std::size_t>(placement.items[i].line);
    // The item is centred on its line. The heights are indexed like placement.items, so the caller
    // must pass them in the same order.
    placement.items[i].y = top[l] + (line_height[l] - heights[i]) / 2;
  }
  placement.height = lines > 0 ? top.back() + line_height.back() : 0;
  placement.one_line = lines <= 1;
}

// Packs `items` from line `line` on, each line from its start; returns the line after the last.
int pack_lines(std::span<const RowItem> items, double gap, double width, int line,
               std::vector<PlacedItem>& out) {
  std::size_t first = 0;
  while (first < items.size()) {
    std::size_t last = first + 1;
    double used = items[first].minimum;
    // The first item of a line is taken even when its minimum is wider than the line, so every
    // item gets a line. shared_widths then leaves it at its minimum.
    while (last < items.size() && used + gap + items[last].minimum <= width) {
      used += gap + items[last].minimum;
      ++last;
    }
    const auto on_line = items.subspan(first, last - first);
    const std::vector<double> widths = shared_widths(on_line, gap, width);
    double x = 0;
    for (double w : widths) {
      out.push_back({x, 0, w, line});
      x += w + gap;
    }
    first = last;
    ++line;
  }
  return line;
}

}  // namespace

RowPlacement place_row(std::span<const RowItem> start, std::span<const RowItem> end, double gap,
                       double line_gap, double width) {
  std::vector<RowItem> all(start.begin(), start.end());
  all.insert(all.end(), end.begin(), end.end());
  std::vector<double> heights;
  for (const RowItem& item : all) heights.push_back(item.height);

  RowPlacement placement;
  // A single line is chosen by the sum of the minimums and gaps. shared_widths then shrinks the
  // natural widths toward those minimums.
  if (line_total(all, gap, true) <= width) {
    const std::vector<double> widths = shared_widths(all, gap, width);
    double x = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
      placement.items.push_back({x, 0, widths[i], 0});
      x += widths[i] + gap;
    }
    // The end items against the row's end.
    double end_width = 0;
    for (std::size_t i = start.size(); i < all.size(); ++i) {
      end_width += widths[i] + (i > start.size() ? gap : 0);
    }
    // This pushes the end items against the right edge. The max keeps them after the start items
    // when no slack is left.
    x = std::max(x, width - end_width);
    for (std::size_t i = start.size(); i < all.size(); ++i) {
      placement.items.push_back({x, 0, widths[i], 0});
      x += widths[i] + gap;
    }
  } else {
    // The end items start on the line after the last start line, never on a line shared with the
    // start items.
    const int next = pack_lines(start, gap, width, 0, placement.items);
    pack_lines(end, gap, width, next, placement.items);
  }
  stack_lines(placement, heights, line_gap);
  return placement;
}

int wrapped_lines(int count, double width, double min_width, double gap) {
  if (count <= 0) return 0;
  // This is how many boxes of min_width fit, each with a gap, counting the last box's gap against
  // the added gap. Example: width 500, min 150, gap 10 gives floor(510 / 160) = 3. At least 1 is
  // used, so a too-narrow row still places one box per line.
  const int fit = std::max(1, static_cast<int>(std::floor((width + gap) / (min_width + gap))));
  // Rounding up, 7 boxes at 3 per line take 3 lines.
  return (count + fit - 1) / fit;
}

int wrapped_line_count(int count, double width, double min_width, double gap, int line) {
  const int lines = wrapped_lines(count, width, min_width, gap);
  if (line < 0 || line >= lines) return 0;
  // The first `count % lines` lines take one box more than the others.
  return count / lines + (line < count % lines ? 1 : 0);
}

WrappedBox wrapped_box(int index, int count, double width, double min_width, double gap) {
  WrappedBox box;
  const int lines = wrapped_lines(count, width, min_width, gap);
  for (int first = 0, line = 0; line < lines; ++line) {
    const int on_line = wrapped_line_count(count, width, min_width, gap, line);
    if (index < first + on_line) {
      box.line = line;
      // With 7 boxes on 3 lines, the lines hold 3, 2 and 2 boxes. On a 500-wide line of 3 boxes,
      // each is floor((500 - 20) / 3) = 160 wide, and box 2 starts at 2 × 170 = 340.
      box.width = std::max(0.0, std::floor((width - gap * (on_line - 1)) / on_line));
      box.x = (index - first) * (box.width + gap);
      return box;
    }
    first += on_line;
  }
  return box;
}

RowPlacement wrapped_boxes(std::span<const double> heights, double width, double min_width,
                           double gap) {
  RowPlacement placement;
  const int count = static_cast<int>(heights.size());
  for (int i = 0; i < count; ++i) {
    const WrappedBox box = wrapped_box(i, count, width, min_width, gap);
    placement.items.push_back({box.x, 0, box.width, box.line});
  }
  // The boxes use the same gap between lines as between boxes.
  stack_lines(placement, heights, gap);
  return placement;
}

ScrollerPlacement scroller_placement(double least_height, double viewport_height, double gutter) {
  ScrollerPlacement placement;
  // Half a pixel over is the rounding of fractional heights, not a page to scroll.
  placement.scrolls = least_height > viewport_height + 0.5;
  placement.content_height = placement.scrolls ? least_height : viewport_height;
  placement.gutter = placement.scrolls ? gutter : 0;
  return placement;
}

PageHeaderPlacement page_header_placement(double header_width, double tabs_width,
                                          double account_minimum, double account_natural,
                                          double status_width) {
  PageHeaderPlacement placement;
  const double room = header_width - tabs_width - kPageHeaderGap;
  // Example: header 600, tabs 300, account minimum 150 and natural 250. The room is 288, so the
  // account part stays on the tabs line at 250 and left_width is 562.
  placement.account_below = room < account_minimum;
  placement.account_width =
      std::min(account_natural, placement.account_below ? header_width : room);
  placement.left_width = placement.account_below
                             ? std::max(tabs_width, placement.account_width)
                             : tabs_width + kPageHeaderGap + placement.account_width;
  const double line[] = {placement.left_width, status_width};
  // In that example, a status of 100 needs 562 + 12 + 100 = 674 > 600, so it goes below.
  placement.status_below = !fits_one_line(line, kPageHeaderGap, header_width);
  return placement;
}

}  // namespace th
