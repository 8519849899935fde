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
// The share (0 to 100) of the visible area of `item` covered by visible painted items below it.
int covered_percent(QQuickItem& item);

}  // namespace th::test_hooks
