#include "app/page/qt/page_host.h"

#include <QVariantMap>
#include <utility>

#include "app/banner_art/thread_loader.h"
#include "app/motion/motion_watch.h"
#include "app/theme/qt/theme_object.h"

namespace th {
namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

QStringList options_of(const TextSelect& select) {
  QStringList out;
  for (const std::string& option : select.options) out << qs(option);
  return out;
}

int index_of(const TextSelect& select) {
  return select.selected ? static_cast<int>(*select.selected) : -1;
}

// A confirmation of the kit's select: no value when the list closed without a choice.
std::optional<std::string> confirmed(const QString& value) {
  if (value.isEmpty()) return std::nullopt;
  return value.toStdString();
}

}  // namespace

PageHost::PageHost(StoreHandle store, const PageInit& init, WorkerSender sender,
                   std::unique_ptr<PageJobs> jobs, Clock* clock, QObject* parent)
    : PageSource(parent) {
  if (!jobs) jobs = spawn_page_jobs(store, sender);
  page_ = build_page(std::move(store), init, std::move(sender), std::move(jobs),
                     clock ? *clock : system_clock());
  set_page(page_.get());
  page_->on_redraw = [this] { redrawn(); };
  page_->on_animation_frame = [this] { emit frameRequested(); };
  page_->on_event = [this](PageEvent event) {
    if (on_event) on_event(event);
  };

  palette_ = new ViewPalette(ThemeObject::instance().mode(), this);

  // Statistics page (kind 1): its header, cards, charts row and champion table.
  StatisticsPageHandlers handlers;
  handlers.back_clicked = [this] { page_->request_page_kind(kHomeKind); };
  handlers.tab_clicked = [this](int tab) {
    const auto tabs = champion_filter_tabs(page_->selected_season.has_value());
    if (tab < 0 || static_cast<size_t>(tab) >= tabs.size()) return;
    page_->champion_state_filter = static_cast<uint8_t>(tabs[static_cast<size_t>(tab)].value);
    page_->refilter_champion_table();
    redrawn();
  };
  handlers.search_changed = [this](const std::string& text) {
    page_->champion_search.text = text;
    page_->on_champion_search_changed(kInputChanged);
  };
  handlers.season_chosen = [this](int index) {
    const TextSelect& select = page_->season_select;
    if (index >= 0 && static_cast<size_t>(index) < select.options.size())
      chooseSeason(qs(select.options[static_cast<size_t>(index)]));
  };
  handlers.format_chosen = [this](int index) {
    const TextSelect& select = page_->format_select;
    if (index >= 0 && static_cast<size_t>(index) < select.options.size())
      chooseFormat(qs(select.options[static_cast<size_t>(index)]));
  };
  statistics_model_ = new StatisticsPageModel(palette_, std::move(handlers), this);
  charts_model_ = new ChartsRowModel(charts_row_, palette_, this);
  table_model_ = new ChampionTableModel(table_, palette_, nullptr, this);

  // Champion-select page (kind 3): the hand and the other champions.
  champ_select_view_ = new ChampSelectView(this);
  champ_select_view_->set_grids(page_->hand_grid.get(), page_->others_grid.get());
  ChampSelectHandlers select_handlers;
  select_handlers.others_search_changed = [this](std::string text) {
    page_->champ_select_search.text = std::move(text);
    page_->on_champ_select_search_changed(kInputChanged);
  };
  champ_select_view_->set_handlers(std::move(select_handlers));

  // Challenge home page (kind 0): its body and the banner with the ring and the banner art,
  // whose splashes decode on threads of their own.
  home_view_ = new HomeView(this);
  page_->attach_banner_art(
      std::make_unique<ThreadBannerArtLoader>(), [] { return !reduced_motion(); },
      [this] {
        if (home_view_) home_view_->refresh();
      });
  home_view_->set_page(page_.get());

  connect(&ThemeObject::instance(), &ThemeObject::changed, this, &PageHost::follow_theme);
  follow_theme();
}

PageHost::~PageHost() {
  // The views read the page, the table and the charts row: they go first, then the page's hooks.
  // The banner art goes before the home view its loads report to.
  page_->banner_art.reset();
  page_->banner_loader.reset();
  delete home_view_;
  home_view_ = nullptr;
  delete champ_select_view_;
  delete table_model_;
  delete charts_model_;
  delete statistics_model_;
  delete palette_;
  page_->on_redraw = nullptr;
  page_->on_animation_frame = nullptr;
  page_->on_event = nullptr;
}

void PageHost::apply_message(WorkerMessage message) {
  page_->apply_worker_message(std::move(message));
  // The operations of the flows still to come are only recorded; nothing reads them here.
  page_->later_calls.clear();
}

void PageHost::redrawn() {
  page_->later_calls.clear();
  refresh_views();
  emit changed();
  // The frame after a redraw runs the page's per-frame bookkeeping.
  emit frameRequested();
}

void PageHost::follow_theme() {
  const bool dark = ThemeObject::instance().dark();
  palette_->set_dark(dark);
  champ_select_view_->set_dark(dark);
  home_view_->set_dark(dark);
  refresh_views();
}

void PageHost::refresh_views() {
  Page& p = *page_;
  // Statistics page.
  const bool season = p.selected_season.has_value();
  statistics_model_->set_page(p.statistics ? &*p.statistics : nullptr, season,
                              p.champion_state_filter, std::nullopt);
  statistics_model_->set_selects(options_of(p.season_select), index_of(p.season_select),
                                 options_of(p.format_select), index_of(p.format_select));
  charts_row_.set_chart_data(p.statistics ? &*p.statistics : nullptr, season);
  if (p.champion_table.rows != table_input_.rows ||
      p.champion_table.season != table_input_.season) {
    table_input_ = p.champion_table;
    table_.set_champion_table_rows(table_input_.rows, table_input_.season);
  }
  // Champion-select page.
  ChampSelectInputs inputs;
  inputs.snapshot_held = p.champ_select_session.has_value();
  if (p.champ_select_session && p.champ_select_session->snapshot.crowd_favorites)
    inputs.favorites = p.champ_select_session->snapshot.crowd_favorites->size();
  inputs.current_season = p.current_season_label.has_value();
  inputs.statistics_loaded = p.home_rows() != nullptr;
  inputs.statistics_error = p.home_season.own ? p.statistics_error : p.home_statistics_error;
  inputs.account_known = !p.accounts.empty();
  champ_select_view_->set_state(inputs, p.others_open, p.hand_card_count,
                                p.champ_select_search.text);
  // Challenge home page and its banner.
  home_view_->refresh();
}

QString PageHost::status_text() const {
  // The status line's text comes with the notices and status flow; until then it is empty.
  return {};
}

QVariantList PageHost::notices() const {
  QVariantList out;
  if (page_->startup_notice) {
    out.push_back(QVariantMap{{"id", QStringLiteral("notice")},
                              {"message", qs(*page_->startup_notice)},
                              {"tone", 1},
                              {"iconName", QStringLiteral("triangle-alert")}});
  }
  return out;
}

bool PageHost::stage_backdrop() const {
  // Drawn while the champion-select deal's entrance runs (the deal's flow gives its motion).
  return false;
}

QStringList PageHost::season_options() const {
  return options_of(page_->season_select);
}
int PageHost::season_index() const {
  return index_of(page_->season_select);
}
QStringList PageHost::format_options() const {
  return options_of(page_->format_select);
}
int PageHost::format_index() const {
  return index_of(page_->format_select);
}
QStringList PageHost::sort_options() const {
  return options_of(page_->sort_select);
}
int PageHost::sort_index() const {
  return index_of(page_->sort_select);
}
QString PageHost::champion_search() const {
  return qs(page_->champion_search.text);
}
QString PageHost::card_search() const {
  return qs(page_->card_search.text);
}
QString PageHost::champ_select_search() const {
  return qs(page_->champ_select_search.text);
}
QString PageHost::search_placeholder() const {
  return QString::fromUtf8(kSearchPlaceholder);
}

void PageHost::requestKind(int kind) {
  if (kind >= 0 && kind <= kInGameKind) page_->request_page_kind(static_cast<uint8_t>(kind));
}

void PageHost::chooseSeason(const QString& value) {
  const std::optional<std::string> chosen = confirmed(value);
  if (chosen) page_->season_select.select_text(*chosen);
  page_->on_season_chosen(chosen);
}

void PageHost::chooseFormat(const QString& value) {
  const std::optional<std::string> chosen = confirmed(value);
  if (chosen) page_->format_select.select_text(*chosen);
  page_->on_format_chosen(chosen);
}

void PageHost::chooseSort(const QString& value) {
  const std::optional<std::string> chosen = confirmed(value);
  const std::optional<size_t> before = page_->sort_select.selected;
  if (chosen) page_->sort_select.select_text(*chosen);
  page_->on_sort_chosen(chosen);
  if (page_->sort_select.selected != before) redrawn();
}

void PageHost::editSearch(int box, const QString& text) {
  Page& p = *page_;
  switch (box) {
    case 0:
      p.champion_search.text = text.toStdString();
      p.on_champion_search_changed(kInputChanged);
      break;
    case 1:
      p.card_search.text = text.toStdString();
      p.on_card_search_changed(kInputChanged);
      break;
    case 2:
      p.champ_select_search.text = text.toStdString();
      p.on_champ_select_search_changed(kInputChanged);
      break;
    default:
      break;
  }
}

void PageHost::searchEnter(int box) {
  Page& p = *page_;
  switch (box) {
    case 0:
      p.on_champion_search_changed(kEnterPressed);
      break;
    case 1:
      p.on_card_search_changed(kEnterPressed);
      break;
    case 2:
      p.on_champ_select_search_changed(kEnterPressed);
      break;
    default:
      break;
  }
}

}  // namespace th
