#pragma once
// A test window holding a card grid of 172 champions with their art on disk and the lift overlay
// above it, wired as the page wires them: grid events go to the card lift, the frame clock is a
// manual clock.
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/card_grid/card_grid.h"
#include "app/card_grid/view/card_grid_view.h"
#include "app/card_lift/card_lift.h"
#include "app/card_lift/qt/lift_overlay.h"
#include "core/util/clock.h"
#include "tests/qt_support/qml_harness.h"

namespace th::test {

// Registers the fonts of the face once.
void register_card_fonts();

// The statistics rows of `count` champions whose card images are JPEG files in `folder`.
std::vector<ChampionStats> champion_rows(int count, const QString& folder);

class GridWindow {
 public:
  // window() is null when the window could not be made (harness().warnings() tells why).
  GridWindow(QSize size, bool dark, int champions = 172, bool whole_rows = false);
  ~GridWindow();

  QQuickWindow* window() const { return window_; }
  CardGrid& grid() { return *grid_; }
  CardGridView* view() const { return view_; }
  CardLiftOverlay* overlay() const { return overlay_; }
  CardLift& lift() { return lift_; }
  ManualClock& clock() { return clock_; }
  QmlHarness& harness() { return harness_; }
  const std::vector<CardGridEvent>& events() const { return events_; }

  // Processes events until every visible card has its art (or the wait gives up).
  bool wait_for_art();
  // The scene rectangle of the card item of that champion (empty when it is not built).
  QRectF card_rect(std::int32_t champion) const;
  // Moves the pointer over the centre of that card.
  void hover(std::int32_t champion);
  // Advances the frame clock and lets the window draw.
  QImage frame_after(int ms);

 private:
  QmlHarness harness_;
  QTemporaryDir art_;
  ManualClock clock_;
  CardLift lift_;
  std::unique_ptr<CardGrid> grid_;
  std::vector<CardGridEvent> events_;
  QQuickWindow* window_ = nullptr;
  CardGridView* view_ = nullptr;
  CardLiftOverlay* overlay_ = nullptr;
};

}  // namespace th::test
