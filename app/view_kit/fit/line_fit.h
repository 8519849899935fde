#pragma once
// How rows of controls share a line that may be too short for them: the widths a control takes
// from the room it is given, where the controls of a row go, how boxes share lines, and where the
// page header puts its parts. Plain values, so the narrow-window decisions are tested without a
// window; the view kit's LineFit and WrappedRow hand them to QML.

#include <span>
#include <vector>

namespace th {

// The width of a control given `room`: its natural width while that fits, else the room, never
// below its minimum (a control that cannot shrink further overflows, or goes on a line of its own
// where its caller decides so).
double fitted_width(double room, double minimum, double natural);

// Whether items of these widths, `gap` apart, stand on one line `line_width` wide.
bool fits_one_line(std::span<const double> widths, double gap, double line_width);

// The measured size of a control whose width follows its texts.
struct ControlSize {
  double width = 0;
  double height = 0;
};

// One control of a row: the width it takes while there is room, the width it may shrink to, and
// its height. A control that cannot shrink has its natural width as its minimum.
struct RowItem {
  double minimum = 0;
  double natural = 0;
  double height = 0;
};

struct PlacedItem {
  double x = 0;
  double y = 0;
  double width = 0;
  int line = 0;
  friend bool operator==(const PlacedItem&, const PlacedItem&) = default;
};

struct RowPlacement {
  std::vector<PlacedItem> items;  // the start items, then the end items
  double height = 0;
  bool one_line = true;
  friend bool operator==(const RowPlacement&, const RowPlacement&) = default;
};

// A row with `start` items at its start and `end` items at its end (space between them), `gap`
// apart. It stays one line while every item fits there at its minimum width; the items then give
// up width beyond the room in proportion to their natural widths, none below its minimum. A row
// too short for that wraps: the start items from the first line, the end items from the line
// below them, each line packed from its start with as many items as fit there at their minimum
// width and sharing its width as a row of one line does. Lines are `line_gap` apart, each as
// high as its highest item; each item is centred on its line.
RowPlacement place_row(std::span<const RowItem> start, std::span<const RowItem> end, double gap,
                       double line_gap, double width);

// Boxes that share lines: while every box keeps `min_width`, as many boxes on a line as fit, the
// boxes spread evenly over as few lines as hold them (the first lines the fuller), the boxes of a
// line sharing its width in whole pixels, `gap` apart.
int wrapped_lines(int count, double width, double min_width, double gap);
// How many of `count` boxes stand on line `line` (0 past the last line).
int wrapped_line_count(int count, double width, double min_width, double gap, int line);
struct WrappedBox {
  int line = 0;
  double x = 0;
  double width = 0;
};
// Where box `index` goes: its line, its start on that line and its width, so that a line's boxes
// and gaps never reach past `width`.
WrappedBox wrapped_box(int index, int count, double width, double min_width, double gap);
// Every box of these heights placed: lines `gap` apart, each as high as its highest box, each box
// centred on its line.
RowPlacement wrapped_boxes(std::span<const double> heights, double width, double min_width,
                           double gap);

// A page scrolled by a scroller that keeps a gutter for its scrollbar while it scrolls: the page
// fills the viewport's height, and scrolls, at its least height, when that is more than the
// viewport's (half a pixel more is rounding, not a page to scroll).
struct ScrollerPlacement {
  bool scrolls = false;
  double content_height = 0;  // the page's height inside the scroller
  double gutter = 0;          // the room kept at the right for the scrollbar
  friend bool operator==(const ScrollerPlacement&, const ScrollerPlacement&) = default;
};
ScrollerPlacement scroller_placement(double least_height, double viewport_height, double gutter);

// The page header: the tabs, then the account part on their line, shrinking from its natural
// width down to its minimum to fit; on a header too narrow for that, the account part goes on a
// line of its own below the tabs, as wide as that line allows. The status line stands at the
// right end of the same line, or below the rest when the line is too short for it.
struct PageHeaderPlacement {
  bool account_below = false;
  double account_width = 0;
  double left_width = 0;  // the tabs and the account part, as placed
  bool status_below = false;
  friend bool operator==(const PageHeaderPlacement&, const PageHeaderPlacement&) = default;
};

inline constexpr double kPageHeaderGap = 12;

PageHeaderPlacement page_header_placement(double header_width, double tabs_width,
                                          double account_minimum, double account_natural,
                                          double status_width);

}  // namespace th
