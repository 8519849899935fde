/*
 * Exposes the challenge home page body to QML. refresh copies each value derived from the Page
 * into a cached field and emits changed once, and only if something differed. The QML actions
 * first write to the page and then call refresh. attach and attachBanner bind the grid, the lift
 * overlay and the banners to the page. set_dark pushes the theme to the palette, to every live
 * banner and to the grid.
 */
#include "app/page/home/view/home_view.h"

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_lift/qt/lift_overlay.h"
#include "app/motion/motion_watch.h"
#include "app/page/home/view/home_banner_item.h"
#include "app/page/page.h"
#include "app/view_kit/line_fit_object.h"

namespace th {

// Depending on home_season.own, statistics and their error come from the page's own fields or from
// the home ones.
ChallengePageSpec challenge_page_of(const Page& page) {
  ChallengePageInputs in;
  in.season = page.current_season_label.has_value();
  const bool own = page.home_season.own;
  in.statistics = own ? page.statistics.has_value() : page.home_statistics.has_value();
  in.statistics_error =
      own ? page.statistics_error.has_value() : page.home_statistics_error.has_value();
  // Either a champion-select session or a game session counts as a session.
  in.session = page.champ_select_session.has_value() || page.game_session.has_value();
  in.store_account = page.sync_snapshot.active_account.has_value();
  in.shown_account = page.shown_account().has_value();
  return challenge_page(in);
}

HomeView::HomeView(QObject* parent) : QObject(parent) {
  // Theme changes reach QML only through the palette's signal, so set_dark needs no emit of its
  // own.
  connect(&palette_, &ViewPalette::changed, this, &HomeView::themeChanged);
}

void HomeView::set_page(Page* page) {
  page_ = page;
  refresh();
}

void HomeView::set_dark(bool dark) {
  if (dark == palette_.dark()) return;
  palette_.set_dark(dark);
  if (banner_) banner_->set_dark(dark);
  for (const QPointer<HomeBannerItem>& b : other_banners_)
    if (b) b->set_dark(dark);
  if (grid_) grid_->set_dark(dark);
}

QStringList HomeView::filter_labels() const {
  QStringList out;
  for (const HomeFilterTab& tab : kHomeFilterTabs) out.push_back(QString::fromUtf8(tab.label));
  return out;
}

void HomeView::refresh() {
  if (!page_) return;
  bool changed = false;
  // take compares before assigning, so a refresh with unchanged state emits nothing and changes_
  // counts only real emissions.
  const auto take = [&changed](auto& field, auto value) {
    if (field == value) return;
    field = std::move(value);
    changed = true;
  };
  take(spec_, challenge_page_of(*page_));
  take(count_, QString::fromStdString(page_->home_card_count));
  take(filter_tab_, static_cast<int>(home_filter_tab(page_->home_state_filter)));
  take(search_text_, QString::fromStdString(page_->card_search.text));
  take(placeholder_, QString::fromStdString(page_->card_search.placeholder));
  QStringList options;
  for (const std::string& o : page_->sort_select.options)
    options.push_back(QString::fromStdString(o));
  take(sort_options_, options);
  take(sort_index_,
       page_->sort_select.selected ? static_cast<int>(*page_->sort_select.selected) : -1);
  // Child items are refreshed on every call, whether or not this view's fields changed.
  if (banner_) banner_->refresh();
  for (const QPointer<HomeBannerItem>& b : other_banners_)
    if (b) b->refresh();
  if (overlay_) {
    overlay_->set_motion(!reduced_motion());
    overlay_->refresh();
  }
  if (grid_) grid_->render();
  if (changed) {
    ++changes_;
    emit this->changed();
  }
}

void HomeView::chooseFilter(int tab) {
  // Negative tabs are dropped before the cast to size_t.
  if (!page_ || tab < 0) return;
  page_->on_home_filter_chosen(static_cast<size_t>(tab));
  refresh();
}

void HomeView::editSearch(const QString& text) {
  if (!page_) return;
  page_->card_search.text = text.toStdString();
  page_->on_card_search_changed(kInputChanged);
  refresh();
}

void HomeView::chooseSort(int index) {
  // The index is checked against the options, and the option's text, not its index, is passed to
  // the page.
  if (!page_ || index < 0 || index >= static_cast<int>(page_->sort_select.options.size())) return;
  page_->on_sort_chosen(page_->sort_select.options[static_cast<size_t>(index)]);
  refresh();
}

void HomeView::attach(QQuickItem* banner, QQuickItem* grid, QQuickItem* overlay) {
  banner_ = qobject_cast<HomeBannerItem*>(banner);
  grid_ = qobject_cast<CardGridView*>(grid);
  overlay_ = qobject_cast<CardLiftOverlay*>(overlay);
  // Without a page the items are only stored; binding them to a page happens only inside attach.
  if (!page_) return;
  if (banner_) {
    banner_->set_dark(dark());
    banner_->set_page(page_);
  }
  if (grid_) {
    grid_->set_dark(dark());
    grid_->set_grid(page_->home_grid.get());
  }
  if (overlay_) {
    Page* page = page_;
    overlay_->set_card_lift(&page_->card_lift, kHomeGridKey);
    // The lambdas capture the page pointer rather than this, so they stay valid for as long as the
    // page does.
    overlay_->set_clock([page] { return page->now(); });
    overlay_->set_celebration([page](MonoTime now) -> std::optional<CardLiftOverlay::Celebration> {
      std::optional<Page::CelebrationOverlay> c = page->home_celebration_overlay(now);
      if (!c) return std::nullopt;
      return CardLiftOverlay::Celebration{std::move(c->entry), std::move(c->samples)};
    });
  }
  refresh();
}

void HomeView::attachBanner(QQuickItem* banner) {
  auto* item = qobject_cast<HomeBannerItem*>(banner);
  if (!item) return;
  // Destroyed banners are pruned before each push, so the list does not keep growing with dead
  // pointers.
  std::erase_if(other_banners_, [](const QPointer<HomeBannerItem>& b) { return b.isNull(); });
  other_banners_.push_back(item);
  item->set_dark(dark());
  if (page_) item->set_page(page_);
}

QVariantMap HomeView::headerRow(double width, double titleWidth, double titleHeight,
                                double filterWidth, double filterHeight, double searchHeight,
                                double sortHeight) const {
  // Hands the measured sizes to home_header_row and converts the resulting placement into a map
  // for QML.
  return row_placement_map(home_header_row(width, {titleWidth, titleHeight},
                                           {filterWidth, filterHeight}, searchHeight, sortHeight));
}

}  // namespace th
