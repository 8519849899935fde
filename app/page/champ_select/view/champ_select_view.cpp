#include "app/page/champ_select/view/champ_select_view.h"

#include <QPainter>
#include <QPainterPath>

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
  if (spec == spec_ && count_text == count_text_ && others_search == others_search_) return;
  spec_ = std::move(spec);
  count_text_ = std::move(count_text);
  others_search_ = std::move(others_search);
  measure();
  emit changed();
}

void ChampSelectView::set_window_width(float width) {
  if (window_width_ == width) return;
  window_width_ = width;
  grids_changed();
}

void ChampSelectView::set_grids(const CardGrid* hand, const CardGrid* others) {
  hand_grid_ = hand;
  others_grid_ = others;
  grids_changed();
}

void ChampSelectView::grids_changed() {
  const auto hand = hand_box_;
  const auto others = others_box_;
  measure();
  if (hand != hand_box_ || others != others_box_) emit changed();
}

void ChampSelectView::measure() {
  hand_box_ = hand_grid_ ? hand_grid_->card_grid_height(window_width_) : std::pair{false, 0.0f};
  others_box_ =
      others_grid_ ? others_grid_->card_grid_height(window_width_) : std::pair{false, 0.0f};
}

void ChampSelectView::toggleOthers() {
  if (handlers_.toggle_others) handlers_.toggle_others();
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
  p->scale(k, k);
  p->setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->drawPath(path);
}

}  // namespace th
