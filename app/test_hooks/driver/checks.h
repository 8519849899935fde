#pragma once
// Structural checks of a window's visible items for the test driver: each walks the visible item
// tree once and gives the faults it finds, one text per fault naming the item by the object
// names of its ancestors. Only visible items count: an item hidden, of opacity 0, or wholly
// outside the clip of its ancestors is skipped with what lies below it.

#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace th::test_hooks {

// Images with a source that is not loaded ("error" or "loading"), and cards (the painted card
// items) whose art band shows the card's flat background instead of art.
QStringList image_faults(QQuickWindow& window);
// The number of visible images still loading: image items, cards and banners whose art is being
// decoded.
int images_loading(QQuickWindow& window);
// Lists and grids with rows (list and grid views, card grids) whose delegates leave a gap in
// their visible height before the content's end.
QStringList list_faults(QQuickWindow& window);
// Texts wider (or, wrapped, taller) than their box without eliding; items cut by the clip of an
// ancestor or by the window's edge (along an axis their scroller does not scroll); texts that
// reach out of the nearest painted ancestor (a frame, a section).
QStringList text_and_clip_faults(QQuickWindow& window);
// Visible items below `container` whose object name starts with `prefix` and that reach out of
// the container's box along x (a column outside its table; the rows of a list may run past its
// bottom), or below a scroller that scrolls sideways out of its content; `checked` counts the
// items seen.
QStringList outside_faults(QQuickItem& container, const QString& prefix, int& checked);
// Rows (visible items whose object name starts with `prefix`) in view whose painted parts reach
// out of the row or past the edge of the pane that shows it (its clipping ancestors and the
// window), along the row; `checked` counts the rows seen.
QStringList row_end_faults(QQuickWindow& window, const QString& prefix, int& checked);
// Raised cards that a lift overlay draws where its grid draws no card of that champion: each
// drawn card's centre lies on the visible part of its grid's card.
QStringList lift_faults(QQuickWindow& window);
// The share (0 to 100) of the visible area of `item` covered by visible painted items below it.
int covered_percent(QQuickItem& item);

}  // namespace th::test_hooks
