/*
 * Drives the hand canvas frame by frame. Each setter stores page state and schedules a polish.
 * updatePolish samples the clock, rebuilds the draw list through paint_hand and recomputes whether
 * anything still moves. While something moves, every swapped frame schedules another polish, so
 * the animation continues until the entrance, marks and exit settle.
 */
#include "app/stage/view/stage_items.h"

#include <QPainter>
#include <QQuickWindow>
#include <algorithm>

#include "app/stage/view/stage_paint.h"

namespace th {

HandCanvas::HandCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  now_ = [] { return system_clock().monotonic(); };
}

void HandCanvas::set_grid(CardGridView* grid) {
  if (grid_ == grid) return;
  // Drops every connection from the old grid to this canvas before following the new grid.
  if (grid_) disconnect(grid_, nullptr, this, nullptr);
  grid_ = grid;
  // A render of the grid measures its cards again: the canvas draws them where they now are.
  if (grid_) connect(grid_, &CardGridView::rendered, this, &HandCanvas::refresh);
  emit gridChanged();
  refresh();
}

void HandCanvas::set_stage(const StageTimes& stage) {
  stage_ = stage;
  refresh();
}

void HandCanvas::set_exit(std::optional<HandExit> exit) {
  exit_ = std::move(exit);
  refresh();
}

void HandCanvas::set_marks(std::vector<AllyPickMark> marks) {
  marks_ = std::move(marks);
  refresh();
}

void HandCanvas::set_card_lift(const CardLift* lift, GridKey key) {
  lift_ = lift;
  key_ = key;
  refresh();
}

void HandCanvas::set_page_visibility(float visibility) {
  if (visibility_ == visibility) return;
  visibility_ = visibility;
  refresh();
}

void HandCanvas::set_motion(bool motion) {
  if (motion_ == motion) return;
  motion_ = motion;
  refresh();
}

void HandCanvas::refresh() {
  // Several setters called in one frame lead to a single updatePolish.
  polish();
}

void HandCanvas::updatePolish() {
  const bool had_items = !items_.empty();
  const bool was_moving = moving_;
  items_.clear();
  moving_ = false;
  CardGrid* grid = grid_ ? grid_->grid() : nullptr;
  // With motion off, no grid or nothing to show, the list stays empty and the canvas reports no
  // motion.
  if (motion_ && grid && hand_canvas_needed(stage_, exit_, marks_.size())) {
    const MonoTime now = now_();
    HandCanvasState state;
    state.marks = marks_;
    if (lift_) {
      for (const LiftTrack& t : lift_->lift_tracks()) {
        if (t.grid == key_) state.lift_track_ids.push_back(t.champion_id);
      }
    }
    state.now = now;
    state.stage = stage_;
    state.exit = exit_;
    state.bounds = grid->bounds();
    state.cards = grid->cards();
    state.images = grid->images();
    state.page_visibility = visibility_;
    items_ = paint_hand(state, grid_->theme().background);
    const std::size_t n = state.cards ? state.cards->size() : 0;
    // A present exit keeps the canvas moving for as long as it is set.
    moving_ = stage_entrance_running(stage_, n, now) || exit_.has_value() ||
              std::any_of(marks_.begin(), marks_.end(),
                          [now](const AllyPickMark& m) { return !ally_pick_mark_over(m, now); });
  }
  // Repaints only when there was or is something to draw, so one last empty paint clears the final
  // frame and idle frames cost nothing.
  if (had_items || !items_.empty()) update();
  if (was_moving != moving_) emit movingChanged();
}

void HandCanvas::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemSceneChange && data.window) {
    // UniqueConnection keeps a second scene change into the same window from connecting twice.
    connect(data.window, &QQuickWindow::frameSwapped, this, &HandCanvas::next_frame,
            Qt::UniqueConnection);
  }
}

void HandCanvas::next_frame() {
  if (moving_) refresh();
}

void HandCanvas::paint(QPainter* painter) {
  ++paints_;
  if (items_.empty() || !grid_) return;
  const QPointF origin = mapToScene(QPointF(0, 0));
  // Maps window coordinates to the item's own: an item at scene (20, 40) draws window point (20,
  // 40) at its origin.
  painter->translate(-origin);
  paint_hand_draw_list(*painter, items_, grid_->theme());
}

}  // namespace th
