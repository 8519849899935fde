#include "app/page/qt/page_host.h"

#include <QVariantMap>
#include <utility>

#include "app/banner_art/thread_loader.h"
#include "app/card_images/qt/qt_card_images.h"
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
  clock_ = clock ? clock : &system_clock();
  // The card grids read their art with the loader every view of the window shares.
  page_ = build_page(std::move(store), init, std::move(sender), std::move(jobs), *clock_,
                     shared_card_image_loader());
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
    if (tab >= 0) page_->choose_champion_state_filter(static_cast<size_t>(tab));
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
  // The charts row and the champion table are the page's own views, fed by its statistics flow.
  charts_model_ = new ChartsRowModel(page_->charts_row, palette_, this);
  table_images_ = new CardImagesPortraits(this);
  table_model_ = new ChampionTableModel(page_->champion_table, palette_, table_images_, this);
  // The table's portraits leave when another page kind is shown or the settings cover the page.
  page_->on_release_champion_table_images = [this] {
    if (table_images_->cache().release_all_images()) emit table_images_->repaintNeeded();
  };

  // Champion-select page (kind 3): the hand and the other champions.
  champ_select_view_ = new ChampSelectView(this);
  champ_select_view_->bind_grids(page_->hand_grid.get(), page_->others_grid.get());
  champ_select_view_->bind_page_scroll(page_->page_scroll);
  page_->on_others_grid_renewed = [this] {
    champ_select_view_->bind_grids(page_->hand_grid.get(), page_->others_grid.get());
  };
  ChampSelectHandlers select_handlers;
  select_handlers.toggle_others = [this] { page_->toggle_other_champions(); };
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
  // Matches screen (kind 2): the list, its filters and the recap of the selected match.
  matches_view_ = new MatchesPageView(*page_, palette_, this);

  // In-game page (kind 4): the champion's record and its recent games.
  in_game_view_ = new InGameView(this);
  // Account select and friend form (header).
  accounts_model_ = new AccountsModel(*page_, palette_, this);

  connect(&ThemeObject::instance(), &ThemeObject::changed, this, &PageHost::follow_theme);
  follow_theme();
}

PageHost::~PageHost() {
  // The frames that read the page through this source read none from here on.
  set_page(nullptr);
  // The views read the page and its table and charts row: they go first, then the page's hooks.
  page_->on_others_grid_renewed = nullptr;
  page_->on_release_champion_table_images = nullptr;
  delete in_game_view_;
  // The banner art goes before the home view its loads report to.
  page_->banner_art.reset();
  page_->banner_loader.reset();
  delete home_view_;
  home_view_ = nullptr;
  delete matches_view_;
  delete accounts_model_;
  delete champ_select_view_;
  delete table_model_;
  delete table_images_;
  delete charts_model_;
  delete statistics_model_;
  delete palette_;
  page_->on_redraw = nullptr;
  page_->on_animation_frame = nullptr;
  page_->on_event = nullptr;
}

void PageHost::apply_message(WorkerMessage message) {
  page_->apply_worker_message(std::move(message));
}

void PageHost::redrawn() {
  refresh_views();
  emit changed();
  // The frame after a redraw runs the page's per-frame bookkeeping.
  emit frameRequested();
}

void PageHost::follow_theme() {
  const bool dark = ThemeObject::instance().dark();
  palette_->set_dark(dark);
  champ_select_view_->set_dark(dark);
  in_game_view_->set_dark(dark);
  home_view_->set_dark(dark);
  refresh_views();
}

void PageHost::refresh_views() {
  Page& p = *page_;
  // Statistics page.
  const bool season = p.selected_season.has_value();
  statistics_model_->set_page(p.statistics ? &*p.statistics : nullptr, season,
                              p.champion_state_filter, p.statistics_page_official_progression());
  statistics_model_->set_selects(options_of(p.season_select), index_of(p.season_select),
                                 options_of(p.format_select), index_of(p.format_select));
  // Champion-select page.
  champ_select_view_->set_state(p.champ_select_inputs(), p.others_open, p.hand_card_count,
                                p.champ_select_search.text);
  champ_select_view_->set_others_placeholder(p.champ_select_search.placeholder);
  champ_select_view_->grids_changed();
  ChampSelectView::HandMotion motion;
  if (p.champ_select_deal) motion.stage = p.champ_select_deal->stage();
  motion.exit = p.hand_exit;
  motion.marks = p.ally_pick_marks;
  motion.lift = &p.card_lift;
  motion.lift_grid = kHandGridKey;
  motion.others_lift_grid = kOthersGridKey;
  motion.visibility = 1 - p.fade_value();
  motion.motion = !reduced_motion();
  champ_select_view_->set_hand_motion(std::move(motion), [c = clock_] { return c->monotonic(); });
  // In-game page.
  in_game_view_->set_content(p.in_game_inputs(), p.in_game_view_panel());
  // Challenge home page and its banner.
  home_view_->refresh();
  // Matches screen.
  if (matches_view_) matches_view_->refresh();
  // Account select and friend form.
  if (accounts_model_) accounts_model_->refresh();
}

QString PageHost::status_text() const {
  return qs(page_->status_text());
}

QVariantList PageHost::notices() const {
  QVariantList out;
  for (const Notice& notice : page_->build_notices()) {
    out.push_back(QVariantMap{{"id", qs(notice.id)},
                              {"message", qs(notice.text)},
                              {"tone", static_cast<int>(notice.tone)},
                              {"iconName", qs(notice.icon)}});
  }
  return out;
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
