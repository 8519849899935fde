#pragma once
// The matches screen of the Page on the Qt side: the list, filter and screen models over the
// page's matches-screen group, the input of those views handed to the page's handlers, and the
// image caches the page releases. Whoever hosts the Page refreshes this view after each redraw.

#include <QObject>
#include <QPointer>

#include "app/page/matches/filters/view/match_filters_model.h"
#include "app/page/matches/list/view/match_list_model.h"
#include "app/page/matches/screen/view/matches_screen_model.h"
#include "app/page/page.h"
#include "app/view_kit/portrait_images.h"
#include "app/view_kit/view_palette.h"

namespace th {

class MatchesPageView : public QObject {
  Q_OBJECT
  Q_PROPERTY(th::MatchesScreenModel* screenModel READ screen_model CONSTANT)

 public:
  // `page` and `palette` outlive the view. Sets the page's image-release hooks.
  MatchesPageView(Page& page, ViewPalette* palette, QObject* parent = nullptr);
  ~MatchesPageView() override;

  // The page changed: the selects, the filters and the screen follow.
  void refresh();

  MatchesScreenModel* screen_model() { return &screen_model_; }
  MatchListModel* list_model() { return &list_model_; }
  MatchFiltersModel* filters_model() { return &filters_model_; }

 private:
  // A choice in the season (or format) select shared with the statistics page.
  void choose(TextSelect& select, int index, bool season);

  Page& page_;
  CardImagesPortraits list_images_;
  CardImagesPortraits recap_images_;
  MatchListModel list_model_;
  MatchFiltersModel filters_model_;
  MatchesScreenModel screen_model_;
};

}  // namespace th
