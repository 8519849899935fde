/*
 * Qt models for the statistics page in QML. ChartsRowModel rebuilds its panel list from a
 * ChartsRow each time the row asks for a render, and emits rendered then and on palette changes.
 * Each ChartItem paints the panel at its index from that model's spec. StatisticsPageModel holds
 * the cards, tabs, select options and flags, emits a signal only for the parts that changed, and
 * passes QML's actions on to its handlers.
 */
#include "app/page/statistics/view/statistics_models.h"

#include "app/champion_table/champion_table.h"
#include "app/page/statistics/view/chart_painter.h"
#include "app/view_kit/line_fit_object.h"

namespace th {
namespace {

QString qstring(std::string_view text) {
  // Built from pointer and size, so the string_view needs no terminating null.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ChartsRowModel::ChartsRowModel(ChartsRow& row, ViewPalette* palette, QObject* parent)
    : QObject(parent),
      row_(row),
      palette_(palette),
      panels_model_(new RowListModel({"chartId", "title", "hasChart", "emptyText"}, this)) {
  // The panels are filled before the callback is set, so QML gets rows right away.
  sync_panels();
  row_.on_render_needed([this] {
    // The panels are rebuilt before rendered is emitted, so painters read the new specs.
    sync_panels();
    emit rendered();
  });
  // A palette change only repaints; the panels stay the same, and spec picks up the new mode.
  if (palette_) connect(palette_, &ViewPalette::changed, this, &ChartsRowModel::rendered);
}

void ChartsRowModel::sync_panels() {
  panels_ = chart_panels(row_);
  QList<RowListModel::Row> rows;
  for (const ChartPanel& panel : panels_) {
    rows.append({QString::fromStdString(panel.chart_id), QString::fromStdString(panel.title),
                 panel.has_chart, QString::fromStdString(panel.empty_text)});
  }
  panels_model_->set_rows(std::move(rows));
}

std::optional<ChartSpec> ChartsRowModel::spec(int index) const {
  // An out-of-range index gives no spec, and paint then draws nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= panels_.size()) return std::nullopt;
  return chart_spec(panels_[static_cast<std::size_t>(index)],
                    palette_ ? palette_->mode() : ThemeMode::light);
}

ChartItem::ChartItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &ChartItem::changed, this, [this] { update(); });
}

void ChartItem::set_charts(ChartsRowModel* charts) {
  if (charts_ == charts) return;
  // The previous model's connection is dropped first, so only the current model triggers repaints.
  disconnect(rendered_);
  charts_ = charts;
  if (charts_) rendered_ = connect(charts_, &ChartsRowModel::rendered, this, [this] { update(); });
  emit changed();
}

void ChartItem::set_index(int index) {
  if (index_ == index) return;
  index_ = index;
  emit changed();
}

void ChartItem::paint(QPainter* painter) {
  if (!charts_) return;
  // The spec is built at each paint, so the current panel and mode are always used.
  if (auto spec = charts_->spec(index_)) paint_chart(*painter, *spec, size());
}

StatisticsPageModel::StatisticsPageModel(ViewPalette* palette, StatisticsPageHandlers handlers,
                                         QObject* parent)
    : QObject(parent),
      palette_(palette),
      handlers_(std::move(handlers)),
      cards_(new RowListModel({"title", "value", "caption"}, this)) {
  // The first call runs with no statistics, and because initialized_ is still false it emits every
  // signal once.
  set_page(nullptr, false, 0, std::nullopt);
}

QString StatisticsPageModel::back_label() const {
  return qstring(kBackToChallengeLabel);
}

QString StatisticsPageModel::title() const {
  return qstring(kStatisticsTitle);
}

QString StatisticsPageModel::search_placeholder() const {
  return qstring(kChampionSearchPlaceholder);
}

void StatisticsPageModel::set_page(const Statistics* statistics, bool season,
                                   uint8_t champion_filter,
                                   std::optional<int32_t> official_progression) {
  // The cards change in place; the tabs and the flags notify only when they change, so a
  // refresh rebuilds no delegate whose row is still shown.
  const bool has_statistics = statistics != nullptr;
  QList<RowListModel::Row> cards;
  if (statistics) {
    for (const StatCard& card : statistics_cards(*statistics, official_progression)) {
      cards.append({QString::fromStdString(card.title), QString::fromStdString(card.value),
                    card.caption ? QString::fromStdString(*card.caption) : QString()});
    }
  }
  cards_->set_rows(std::move(cards));
  QStringList tabs;
  for (const ChampionFilterTab& tab : champion_filter_tabs(season)) tabs.append(qstring(tab.label));
  // The highlighted tab follows from the filter and the season flag together.
  const int selected_tab = static_cast<int>(selected_champion_filter_tab(champion_filter, season));
  // On the first call every signal fires, whatever the values, so QML receives the initial state.
  const bool first = !initialized_;
  initialized_ = true;
  if (first || has_statistics != has_statistics_) {
    has_statistics_ = has_statistics;
    emit hasStatisticsChanged();
  }
  if (first || tabs != tabs_) {
    tabs_ = std::move(tabs);
    emit tabsChanged();
  }
  if (first || selected_tab != selected_tab_) {
    selected_tab_ = selected_tab;
    emit selectedTabChanged();
  }
}

void StatisticsPageModel::set_selects(QStringList seasons, int season_index, QStringList formats,
                                      int format_index) {
  // selects_set_ makes the first call always store and emit, even with empty lists.
  if (selects_set_ && seasons == season_options_ && formats == format_options_ &&
      season_index == season_index_ && format_index == format_index_)
    return;
  selects_set_ = true;
  season_options_ = std::move(seasons);
  format_options_ = std::move(formats);
  season_index_ = season_index;
  format_index_ = format_index;
  emit selectsChanged();
}

void StatisticsPageModel::back() {
  // Each action does nothing when its handler is empty.
  if (handlers_.back_clicked) handlers_.back_clicked();
}

void StatisticsPageModel::clickTab(int tab) {
  if (handlers_.tab_clicked) handlers_.tab_clicked(tab);
}

void StatisticsPageModel::editSearch(const QString& text) {
  if (handlers_.search_changed) handlers_.search_changed(text.toStdString());
}

void StatisticsPageModel::chooseSeason(int index) {
  if (handlers_.season_chosen) handlers_.season_chosen(index);
}

void StatisticsPageModel::chooseFormat(int index) {
  if (handlers_.format_chosen) handlers_.format_chosen(index);
}

QVariantMap StatisticsPageModel::headerRow(double width, double backWidth, double backHeight,
                                           double titleWidth, double titleHeight,
                                           double selectHeight) const {
  // QML passes plain numbers; they become ControlSize pairs, and the placement is returned as a
  // map.
  return row_placement_map(statistics_header_row(width, {backWidth, backHeight},
                                                 {titleWidth, titleHeight}, selectHeight));
}

QVariantMap StatisticsPageModel::filterRow(double width, double tabsWidth, double tabsHeight,
                                           double searchHeight) const {
  return row_placement_map(statistics_filter_row(width, {tabsWidth, tabsHeight}, searchHeight));
}

}  // namespace th
