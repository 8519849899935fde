/*
 * Ties the Page's matches screen to three Qt models and sends their input back to the page's
 * handlers. The constructor builds the list model over a portrait cache of its own, the filters
 * model with handlers that call the page, and the screen model over both. It then sets the page's
 * image-release hooks, which the destructor clears. refresh pushes the season and format selects
 * into the filters model, then refreshes the filters and the screen.
 */
#include "app/page/matches/page_view/matches_page_view.h"

#include <QStringList>
#include <string>

namespace th {
namespace {

QStringList options_of(const TextSelect& select) {
  QStringList out;
  for (const std::string& option : select.options) out.push_back(QString::fromStdString(option));
  return out;
}

int row_of(const TextSelect& select) {
  // -1 stands for no selection; it is the value refresh compares against the filters model's
  // indexes.
  return select.selected ? static_cast<int>(*select.selected) : -1;
}

std::optional<std::string> option_at(const TextSelect& select, int index) {
  // A negative or past-the-end index yields no option, so choose leaves the select as it is and
  // passes nullopt to the page.
  if (index < 0 || static_cast<size_t>(index) >= select.options.size()) return std::nullopt;
  return select.options[static_cast<size_t>(index)];
}

}  // namespace

// list_images_ is declared before list_model_, so its address is taken after it is built. The
// filter handlers capture this and reach the page only through page_.
MatchesPageView::MatchesPageView(Page& page, ViewPalette* palette, QObject* parent)
    : QObject(parent),
      page_(page),
      list_model_(*page.matches_screen.list, palette, &list_images_),
      filters_model_(page.matches_screen.filters, page.matches_screen.rows, palette,
                     MatchFilterHandlers{
                         [this](PlacementFilter value) { page_.on_match_placement_clicked(value); },
                         [this](const std::string& text) {
                           page_.on_match_search_changed(kInputChanged, text);
                         },
                         [this](int index) { choose(page_.season_select, index, true); },
                         [this](int index) { choose(page_.format_select, index, false); },
                     }),
      screen_model_(page.matches_screen, &list_model_, &filters_model_, palette) {
  screen_model_.set_recap_images(&recap_images_);
  screen_model_.on_retry([this] { page_.retry_death_recap_fetch(); });
  screen_model_.on_toggle([this] { page_.on_match_list_toggle(); });
  // The images of the list leave once the narrow layout hides it; the page asks for both.
  screen_model_.on_release_list_images([this] { list_images_.cache().release_all_images(); });
  // Unlike the screen's hook, the page's hooks ask for a repaint, and only when release_all_images
  // returns true.
  page_.on_release_match_list_images = [this] {
    if (list_images_.cache().release_all_images()) emit list_images_.repaintNeeded();
  };
  page_.on_release_recap_images = [this] {
    if (recap_images_.cache().release_all_images()) emit recap_images_.repaintNeeded();
  };
  refresh();
}

MatchesPageView::~MatchesPageView() {
  page_.on_release_match_list_images = nullptr;
  page_.on_release_recap_images = nullptr;
}

void MatchesPageView::choose(TextSelect& select, int index, bool season) {
  const std::optional<std::string> chosen = option_at(select, index);
  if (chosen) select.select_text(*chosen);
  if (season) {
    page_.on_season_chosen(chosen);
  } else {
    page_.on_format_chosen(chosen);
  }
}

void MatchesPageView::refresh() {
  QStringList seasons = options_of(page_.season_select);
  QStringList formats = options_of(page_.format_select);
  // The selects are handed over only when their options or selected rows differ from what the
  // filters model holds, so an unchanged redraw does not reset them.
  if (seasons != filters_model_.season_options() || formats != filters_model_.format_options() ||
      row_of(page_.season_select) != filters_model_.season_index() ||
      row_of(page_.format_select) != filters_model_.format_index())
    filters_model_.set_selects(std::move(seasons), row_of(page_.season_select), std::move(formats),
                               row_of(page_.format_select));
  filters_model_.refresh();
  screen_model_.refresh();
}

}  // namespace th
