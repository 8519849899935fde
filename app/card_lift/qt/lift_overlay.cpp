/*
 * Keeps the overlay's draw list in step with the page's card lift. Each setter and each render of
 * the grid calls refresh, which schedules a polish pass. updatePolish then prunes settled tracks
 * and samples the lift, hover, celebration or marks at a single instant. It builds the list
 * through paint_card_lift and then moves and sizes the item to cover only what the list draws.
 * paint later replays that list in window coordinates, and while anything still moves,
 * updatePolish queues another refresh so the next frame samples again.
 */
#include "app/card_lift/qt/lift_overlay.h"

#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "app/card_lift/qt/lift_painter.h"

namespace th {

CardLiftOverlay::CardLiftOverlay(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The default frame clock; set_clock replaces it.
  now_ = [] { return system_clock().monotonic(); };
}

void CardLiftOverlay::set_grid(CardGridView* grid) {
  if (grid_ == grid) return;
  // Drops every connection from the old grid to this item, the rendered one included, so a grid no
  // longer shown stops triggering refreshes.
  if (grid_) disconnect(grid_, nullptr, this, nullptr);
  grid_ = grid;
  // A render of the grid measures its cards again: the lifted ones are drawn where they now are.
  if (grid_) connect(grid_, &CardGridView::rendered, this, &CardLiftOverlay::refresh);
  emit gridChanged();
  refresh();
}

void CardLiftOverlay::set_card_lift(CardLift* lift, GridKey key) {
  lift_ = lift;
  key_ = key;
  refresh();
}

void CardLiftOverlay::set_extra(
    std::variant<std::monostate, CelebrationEntry, std::vector<MarkSample>> extra) {
  extra_ = std::move(extra);
  refresh();
}

void CardLiftOverlay::set_celebration(std::function<std::optional<Celebration>(MonoTime)> source) {
  celebration_ = std::move(source);
  refresh();
}

void CardLiftOverlay::set_marks(std::function<std::vector<MarkSample>(MonoTime)> source) {
  marks_ = std::move(source);
  refresh();
}

void CardLiftOverlay::refresh() {
  // Qt merges repeated polish requests into one updatePolish before the next frame, so several
  // setters in a row rebuild the list once.
  polish();
}

void CardLiftOverlay::updatePolish() {
  // Remembered so that a list that has just become empty still asks for one repaint, which erases
  // the last frame's cards.
  const bool had_items = !items_.empty();
  items_.clear();
  if (lift_ && grid_ && grid_->grid()) {
    const MonoTime now = now_();
    // Pruning changes the shared lift state itself, not only what this overlay samples.
    lift_->prune_settled_lift_tracks(now);
    lift_->prune_settled_hover_tracks(now);
    LiftOverlayState state;
    state.samples = lift_->sample_lift_values(key_, now);
    state.hover = lift_->hover_value(key_, now);
    state.extra = extra_;
    // A celebration overrides both the lift's samples and the page's extra; the marks are
    // consulted only when it gives none.
    std::optional<Celebration> celebration = celebration_ ? celebration_(now) : std::nullopt;
    bool marks_moving = false;
    if (celebration) {
      state.samples = std::move(celebration->samples);
      state.extra = std::move(celebration->entry);
      // Every frame with a celebration asks for the next one, whether or not anything moved.
      QMetaObject::invokeMethod(this, &CardLiftOverlay::refresh, Qt::QueuedConnection);
    } else if (marks_) {
      std::vector<MarkSample> marks = marks_(now);
      marks_moving = std::any_of(marks.begin(), marks.end(),
                                 [](const MarkSample& m) { return m.opacity > 0 || m.bump > 0; });
      // An empty marks list leaves the page's extra in place.
      if (!marks.empty()) state.extra = std::move(marks);
    }
    // Without samples or hover the list stays empty, so the item shrinks to nothing below.
    if (!state.samples.empty() || state.hover != 0) {
      CardGrid* grid = grid_->grid();
      state.bounds = grid->bounds();
      state.cards = grid->cards();
      state.images = grid->images();
      state.motion = motion_;
      items_ = paint_card_lift(state, grid_->theme().background);
    }
    // While a track moves, the next frame samples again; when nothing moves no frame is asked.
    if (lift_->card_lift_running(now) || (marks_moving && !state.samples.empty())) {
      // Queued, so the next polish is requested after this pass returns rather than inside it.
      QMetaObject::invokeMethod(this, &CardLiftOverlay::refresh, Qt::QueuedConnection);
    }
  }
  place_over_items();
  if (had_items || !items_.empty()) update();
}

void CardLiftOverlay::place_over_items() {
  // The item covers only what its list draws (a raised card's shadows and glow reach 64 px out at
  // most), so a frame repaints and blends that much and no more.
  QRectF area;
  for (const LiftDrawItem& item : items_) {
    if (const auto* quad = std::get_if<LiftQuad>(&item)) {
      area |= QRectF(quad->bounds.x, quad->bounds.y, quad->bounds.width, quad->bounds.height);
    } else {
      const GridRect& b = std::get<LiftCard>(item).bounds;
      area |= QRectF(b.x, b.y, b.width, b.height).adjusted(-64, -64, 64, 64);
    }
  }
  if (window()) area &= QRectF(0, 0, window()->width(), window()->height());
  // What a clipping ancestor hides is never seen: the item stops at its edge.
  for (QQuickItem* up = parentItem(); up; up = up->parentItem()) {
    if (up->clip()) area &= up->mapRectToScene(up->boundingRect());
  }
  // An empty area leaves the position as it was and only zeroes the size.
  if (area.isEmpty()) {
    setSize(QSizeF(0, 0));
    return;
  }
  // Rounded outward to whole pixels: a left edge at 10.4 and a right edge at 50.2 give x 10 and
  // width 41, so no drawn edge is cut.
  const QRectF aligned(std::floor(area.left()), std::floor(area.top()),
                       std::ceil(area.right()) - std::floor(area.left()),
                       std::ceil(area.bottom()) - std::floor(area.top()));
  // The area is in scene coordinates, while setPosition takes the parent's.
  const QPointF origin =
      parentItem() ? parentItem()->mapFromScene(aligned.topLeft()) : aligned.topLeft();
  setPosition(origin);
  setSize(aligned.size());
}

void CardLiftOverlay::paint(QPainter* painter) {
  // Counts every call, including those that draw nothing.
  ++paints_;
  if (items_.empty() || !grid_) return;
  // The draw list is in window coordinates.
  const QPointF origin = mapToScene(QPointF(0, 0));
  // Moving the painter back by the item's scene position makes window coordinates land in place
  // inside the smaller item.
  painter->translate(-origin);
  paint_lift_draw_list(*painter, items_, grid_->theme());
}

QVariantList CardLiftOverlay::drawn_cards() const {
  QVariantList out;
  for (const LiftDrawItem& item : items_) {
    const auto* card = std::get_if<LiftCard>(&item);
    // Quads, cards without a model and fully transparent cards are left out.
    if (!card || !card->card || card->opacity <= 0) continue;
    QRectF bounds(card->bounds.x, card->bounds.y, card->bounds.width, card->bounds.height);
    if (card->mask) {
      // The reported place is only the part inside the card's mask.
      bounds &= QRectF(card->mask->x, card->mask->y, card->mask->width, card->mask->height);
    }
    out.append(QVariantMap{{"champion", card->card->champion_id}, {"bounds", bounds}});
  }
  return out;
}

}  // namespace th
