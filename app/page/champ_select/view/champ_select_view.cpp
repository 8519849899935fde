/*
 * Bridges the champion-select spec and the hand's motion state to the QML items. set_state and the
 * grid setters recompute the spec and the measured grid boxes and emit changed only when something
 * differs. attach takes the QML items once they exist, then bind_scroller and push_hand_motion
 * hand them the grids, the page scroll handle, clocks and motion. The page scroll handle and the
 * QML scroller are kept in step both ways: sync_page_scroll writes the scroller's position into
 * the handle, and apply_page_scroll moves the scroller to an offset the page set. ChevronIcon
 * paints the others' section open or closed arrow.
 */
#include "app/page/champ_select/view/champ_select_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/view_kit/line_fit_object.h"

namespace th {

namespace {

QString text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

ChampSelectView::ChampSelectView(QObject* parent) : QObject(parent) {}

void ChampSelectView::set_state(const ChampSelectInputs& inputs, bool others_open,
                                std::string count_text, std::string others_search) {
  ChampSelectPageSpec spec = champ_select_page(inputs, others_open);
  // An unchanged spec and texts skip measuring and the signal, so pushing the same state again
  // causes no QML update.
  if (spec == spec_ && count_text == count_text_ && others_search == others_search_) return;
  spec_ = std::move(spec);
  count_text_ = std::move(count_text);
  others_search_ = std::move(others_search);
  measure();
  emit changed();
}

void ChampSelectView::set_window_width(float width) {
  // Exact comparison: any width change remeasures both grids.
  if (window_width_ == width) return;
  window_width_ = width;
  grids_changed();
}

void ChampSelectView::set_grids(const CardGrid* hand, const CardGrid* others) {
  hand_grid_ = hand;
  others_grid_ = others;
  grids_changed();
}

void ChampSelectView::bind_grids(CardGrid* hand, CardGrid* others) {
  // Only a different pair is forwarded to the grid items; set_grids still remeasures on every
  // call.
  const bool same = hand == hand_state_ && others == others_state_;
  hand_state_ = hand;
  others_state_ = others;
  if (!same) {
    if (hand_item_) hand_item_->set_grid(hand);
    if (others_item_) others_item_->set_grid(others);
  }
  set_grids(hand, others);
}

void ChampSelectView::bind_page_scroll(std::shared_ptr<OuterScroll> scroll) {
  page_scroll_ = std::move(scroll);
  bind_scroller();
}

void ChampSelectView::set_others_placeholder(std::string placeholder) {
  if (placeholder == others_placeholder_) return;
  others_placeholder_ = std::move(placeholder);
  emit changed();
}

void ChampSelectView::attach(QQuickItem* hand_grid, QQuickItem* others_grid, QQuickItem* canvas,
                             QQuickItem* hand_overlay, QQuickItem* others_overlay,
                             QQuickItem* scroller) {
  // qobject_cast gives null for items of another type; every later use checks its pointer.
  hand_item_ = qobject_cast<CardGridView*>(hand_grid);
  others_item_ = qobject_cast<CardGridView*>(others_grid);
  canvas_ = qobject_cast<HandCanvas*>(canvas);
  hand_overlay_ = qobject_cast<CardLiftOverlay*>(hand_overlay);
  others_overlay_ = qobject_cast<CardLiftOverlay*>(others_overlay);
  scroller_ = scroller;
  // Grids bound before the items existed are handed over here; bind_grids covers the opposite
  // order.
  if (hand_item_ && hand_state_) hand_item_->set_grid(hand_state_);
  if (others_item_ && others_state_) others_item_->set_grid(others_state_);
  if (hand_overlay_) {
    // The marks of the hand, sampled at the overlay's frame: a lifted card that an ally has just
    // taken bumps and lets its old face fade over it.
    hand_overlay_->set_marks([view = QPointer<ChampSelectView>(this)](MonoTime now) {
      std::vector<MarkSample> samples;
      if (!view || !view->hand_motion_) return samples;
      for (const AllyPickMark& mark : view->hand_motion_->marks)
        samples.push_back(sample_ally_pick_mark(mark, now));
      return samples;
    });
  }
  bind_scroller();
  push_hand_motion();
}

void ChampSelectView::bind_scroller() {
  if (!scroller_ || !page_scroll_) return;
  // Only the others' grid receives the page scroll handle as well as the scroller.
  if (others_item_) others_item_->bind_outer_scroller(scroller_, page_scroll_);
  // The hand scrolls with the page: its lifted card is drawn where the hand now is.
  if (hand_item_) hand_item_->bind_outer_scroller(scroller_);
  // contentY belongs to the scroller's QML type rather than QQuickItem, so it is connected by
  // name; UniqueConnection stops repeated binds from stacking connections.
  connect(scroller_, SIGNAL(contentYChanged()), this, SLOT(sync_page_scroll()),
          Qt::UniqueConnection);
  connect(scroller_, &QQuickItem::heightChanged, this, &ChampSelectView::sync_page_scroll,
          Qt::UniqueConnection);
  // Writes the current position at once, so the handle is correct before the first scroll.
  sync_page_scroll();
}

void ChampSelectView::sync_page_scroll() {
  if (!scroller_ || !page_scroll_) return;
  // The offset is the negated contentY: scrolling 120 px down stores -120.
  page_scroll_->offset_y = static_cast<float>(-scroller_->property("contentY").toReal());
  // The bounds are stored in scene coordinates.
  const QRectF r = scroller_->mapRectToScene(QRectF(0, 0, scroller_->width(), scroller_->height()));
  page_scroll_->bounds = {static_cast<float>(r.x()), static_cast<float>(r.y()),
                          static_cast<float>(r.width()), static_cast<float>(r.height())};
}

void ChampSelectView::apply_page_scroll() {
  // The scroller's own moves are written to the handle as they happen, so a difference here is
  // an offset the page set.
  if (!scroller_ || !page_scroll_) return;
  const qreal content_y = scroller_->property("contentY").toReal();
  const qreal wanted = -page_scroll_->offset_y;
  // Half a pixel of tolerance absorbs rounding from storing the offset as a float.
  if (std::abs(wanted - content_y) <= 0.5) return;
  // Example: contentHeight 1000 and height 600 give bottom 400, so a wanted 450 scrolls to 400 and
  // a negative one to 0.
  const qreal bottom =
      std::max<qreal>(0, scroller_->property("contentHeight").toReal() - scroller_->height());
  scroller_->setProperty("contentY", std::clamp<qreal>(wanted, 0, bottom));
  // After clamping, the handle is rewritten to the position actually reached.
  sync_page_scroll();
}

void ChampSelectView::set_hand_motion(HandMotion motion, std::function<MonoTime()> clock) {
  note_deal(motion);
  hand_motion_ = std::move(motion);
  clock_ = std::move(clock);
  push_hand_motion();
}

void ChampSelectView::note_deal(const HandMotion& motion) {
  const auto ms = [](MonoTime t) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
  };
  // Old values are kept so dealChanged fires only when one of the five tracked values differs.
  const bool dealing = dealing_;
  const double anchor = deal_anchor_ms_;
  const double start = deal_start_ms_;
  const double rise = first_card_rise_ms_;
  const std::uint32_t mark = last_ally_mark_;
  // Without a stage start the anchor and times keep their earlier values; only dealing_ turns
  // false.
  dealing_ = motion.stage.stage_start.has_value();
  if (motion.stage.stage_start) {
    const std::optional<MonoTime>& entrance = motion.stage.entrance_start;
    deal_anchor_ms_ = ms(*motion.stage.stage_start);
    // -1 stands for an absent entrance, both here and for the first card's rise.
    deal_start_ms_ = entrance ? ms(*entrance) : -1;
    first_card_rise_ms_ = entrance ? ms(card_entrance_start(*entrance, 0)) : -1;
  }
  for (const AllyPickMark& m : motion.marks) {
    // Marks whose start is not later than the newest recorded are skipped: starts 5, 3, 8 record 5
    // then 8, and a repeat of the same start keeps the first mark.
    if (last_ally_mark_start_ && m.start <= *last_ally_mark_start_) continue;
    last_ally_mark_start_ = m.start;
    last_ally_mark_ = m.champion_id;
  }
  if (dealing != dealing_ || anchor != deal_anchor_ms_ || start != deal_start_ms_ ||
      rise != first_card_rise_ms_ || mark != last_ally_mark_)
    emit dealChanged();
}

void ChampSelectView::push_hand_motion() {
  // Nothing is pushed until set_hand_motion has run; attach also calls this, so either order
  // works.
  if (!hand_motion_) return;
  // An offset set by the page reaches the scroller before the overlays and canvas get the new
  // motion.
  apply_page_scroll();
  // The lift overlays of the hand and of the others draw the page's lifts of their grid.
  const HandMotion& m = *hand_motion_;
  const std::pair<CardLiftOverlay*, GridKey> overlays[] = {
      {hand_overlay_.data(), m.lift_grid}, {others_overlay_.data(), m.others_lift_grid}};
  for (const auto& [overlay, key] : overlays) {
    if (!overlay) continue;
    // Without a clock each target keeps the clock it had.
    if (clock_) overlay->set_clock(clock_);
    overlay->set_motion(m.motion);
    overlay->set_card_lift(m.lift, key);
  }
  // The canvas gets the hand's lift, marks, exit, visibility and stage; the overlays above get
  // only the motion and their grid's lift.
  if (!canvas_) return;
  if (clock_) canvas_->set_clock(clock_);
  canvas_->set_motion(hand_motion_->motion);
  canvas_->set_card_lift(hand_motion_->lift, hand_motion_->lift_grid);
  canvas_->set_marks(hand_motion_->marks);
  canvas_->set_exit(hand_motion_->exit);
  canvas_->set_page_visibility(hand_motion_->visibility);
  canvas_->set_stage(hand_motion_->stage);
}

void ChampSelectView::grids_changed() {
  // Old boxes are kept so changed fires only when a measured flag or height moves.
  const auto hand = hand_box_;
  const auto others = others_box_;
  measure();
  if (hand != hand_box_ || others != others_box_) emit changed();
}

void ChampSelectView::measure() {
  // A missing grid measures as {false, 0}.
  hand_box_ = hand_grid_ ? hand_grid_->card_grid_height(window_width_) : std::pair{false, 0.0f};
  others_box_ =
      others_grid_ ? others_grid_->card_grid_height(window_width_) : std::pair{false, 0.0f};
}

void ChampSelectView::toggleOthers() {
  // With no handler installed the click is ignored.
  if (handlers_.toggle_others) handlers_.toggle_others();
}

QVariantMap ChampSelectView::othersRow(double width, double searchHeight, double sortHeight) const {
  return row_placement_map(others_controls_row(width, searchHeight, sortHeight));
}

void ChampSelectView::othersSearchEdited(const QString& text) {
  if (handlers_.others_search_changed) handlers_.others_search_changed(text.toStdString());
}

void ChampSelectView::set_dark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  emit themeChanged();
}

QString ChampSelectView::title() const {
  return text(kAnvilTitle);
}

QString ChampSelectView::others_label() const {
  return text(spec_.others_label);
}

QColor ChampSelectView::role(std::string_view key) const {
  // An unknown palette key falls back to a value-initialized Rgba.
  const Rgba c = palette_color(dark_ ? ThemeMode::dark : ThemeMode::light, key).value_or(Rgba{});
  return QColor(c.r, c.g, c.b, c.a);
}

ChevronIcon::ChevronIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void ChevronIcon::set_open(bool open) {
  if (open_ == open) return;
  open_ = open;
  emit openChanged();
  // update() schedules a repaint with the new arrow.
  update();
}

void ChevronIcon::set_color(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  emit colorChanged();
  update();
}

void ChevronIcon::paint(QPainter* p) {
  // The outlines of the icon set's chevron-right ("m9 18 6-6-6-6") and chevron-down
  // ("m6 9 6 6 6-6") in a 24-unit box with a 2-unit round stroke.
  const qreal k = std::min(width(), height()) / 24;
  QPainterPath path;
  if (open_) {
    path.moveTo(6, 9);
    path.lineTo(12, 15);
    path.lineTo(18, 9);
  } else {
    path.moveTo(9, 18);
    path.lineTo(15, 12);
    path.lineTo(9, 6);
  }
  p->setRenderHint(QPainter::Antialiasing);
  // Scaling keeps the path in icon units; the pen width of 2 is scaled along with it.
  p->scale(k, k);
  p->setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->drawPath(path);
}

}  // namespace th
