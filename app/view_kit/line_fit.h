#pragma once
// How rows of controls share a line that may be too short for them: the widths a control takes
// from the room it is given, and where the page header puts its parts. Plain values, so the
// narrow-window decisions are tested without a window; LineFit hands them to QML.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace th {

// The width of a control given `room`: its natural width while that fits, else the room, never
// below its minimum (a control that cannot shrink further overflows, or goes on a line of its own
// where its caller decides so).
double fitted_width(double room, double minimum, double natural);

// Whether items of these widths, `gap` apart, stand on one line `line_width` wide.
bool fits_one_line(const double* widths, int count, double gap, double line_width);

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

class LineFit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE double fittedWidth(double room, double minimum, double natural) const {
    return fitted_width(room, minimum, natural);
  }
  // `widths`: numbers.
  Q_INVOKABLE bool fitsOneLine(const QVariantList& widths, double gap, double lineWidth) const;
  // accountBelow, accountWidth, leftWidth and statusBelow.
  Q_INVOKABLE QVariantMap pageHeader(double headerWidth, double tabsWidth, double accountMinimum,
                                     double accountNatural, double statusWidth) const;
};

}  // namespace th
