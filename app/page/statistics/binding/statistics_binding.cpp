/*
 * Connects a Page to the QML models of the statistics page. The constructor builds the charts and
 * table models over the Page's own views and routes each input of the page model to a Page
 * operation. It then syncs once. sync pushes the Page's statistics, season flag, state filter,
 * official progression and select options into the page model.
 */
#include "app/page/statistics/binding/statistics_binding.h"

namespace th {

namespace {

// Keeps the order of the options, so a row index in QML matches an index into the Page's options.
QStringList texts(const std::vector<std::string>& options) {
  QStringList out;
  for (const std::string& o : options) out.append(QString::fromStdString(o));
  return out;
}

}  // namespace

StatisticsBinding::StatisticsBinding(Page& page, ViewPalette* palette, PortraitImages* images,
                                     QObject* parent)
    : QObject(parent),
      page_(page),
      charts_model_(std::make_unique<ChartsRowModel>(page.charts_row, palette)),
      table_model_(std::make_unique<ChampionTableModel>(page.champion_table, palette, images)) {
  StatisticsPageHandlers handlers;
  handlers.back_clicked = [this] { page_.request_page_kind(kHomeKind); };
  handlers.tab_clicked = [this](int tab) {
    // A negative tab index from QML is ignored.
    if (tab >= 0) page_.choose_champion_state_filter(static_cast<size_t>(tab));
  };
  handlers.search_changed = [this](const std::string& raw) {
    page_.champion_search.text = raw;
    page_.on_champion_search_changed(kInputChanged);
  };
  handlers.season_chosen = [this](int index) {
    const std::vector<std::string>& options = page_.season_select.options;
    // An index of -1 or one past the options (a stale select) changes nothing on the Page.
    if (index < 0 || static_cast<size_t>(index) >= options.size()) return;
    page_.season_select.selected = static_cast<size_t>(index);
    page_.on_season_chosen(options[static_cast<size_t>(index)]);
  };
  handlers.format_chosen = [this](int index) {
    const std::vector<std::string>& options = page_.format_select.options;
    if (index < 0 || static_cast<size_t>(index) >= options.size()) return;
    page_.format_select.selected = static_cast<size_t>(index);
    page_.on_format_chosen(options[static_cast<size_t>(index)]);
  };
  // The page model is built after the handlers because it takes them by move. The sync that
  // follows gives QML its first state.
  page_model_ = std::make_unique<StatisticsPageModel>(palette, std::move(handlers));
  sync();
}

void StatisticsBinding::sync() {
  const Page& p = page_;
  page_model_->set_page(p.statistics ? &*p.statistics : nullptr, p.selected_season.has_value(),
                        p.champion_state_filter, page_.statistics_page_official_progression());
  // A season with no selection becomes row -1 (nothing selected), while a format with no selection
  // falls back to row 0.
  const int season_row =
      p.season_select.selected ? static_cast<int>(*p.season_select.selected) : -1;
  const int format_row = p.format_select.selected ? static_cast<int>(*p.format_select.selected) : 0;
  const QStringList seasons = texts(p.season_select.options);
  const QStringList formats = texts(p.format_select.options);
  // set_selects is called only when options or rows differ, so an unchanged render emits no
  // selectsChanged.
  if (seasons != page_model_->season_options() || formats != page_model_->format_options() ||
      season_row != page_model_->season_index() || format_row != page_model_->format_index())
    page_model_->set_selects(seasons, season_row, formats, format_row);
}

}  // namespace th
