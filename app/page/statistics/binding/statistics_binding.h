#pragma once
// The statistics page of a Page for QML: the page model, the charts row model and the champion
// table model over the Page's own views, the page's state pushed into them at each render, and
// the page's input (back link, state tabs, search, season and format selects) handed to the
// Page's operations.

#include <QObject>
#include <memory>

#include "app/champion_table/view/champion_table_model.h"
#include "app/page/page.h"
#include "app/page/statistics/view/statistics_models.h"
#include "app/page/view_kit/view_palette.h"

namespace th {

class StatisticsBinding : public QObject {
  Q_OBJECT
  Q_PROPERTY(th::StatisticsPageModel* pageModel READ page_model CONSTANT)
  Q_PROPERTY(th::ChartsRowModel* chartsModel READ charts_model CONSTANT)
  Q_PROPERTY(th::ChampionTableModel* tableModel READ table_model CONSTANT)

 public:
  // `page` outlives the binding; `images` is the portrait cache of the table (its own without).
  StatisticsBinding(Page& page, ViewPalette* palette, PortraitImages* images = nullptr,
                    QObject* parent = nullptr);

  StatisticsPageModel* page_model() const { return page_model_.get(); }
  ChartsRowModel* charts_model() const { return charts_model_.get(); }
  ChampionTableModel* table_model() const { return table_model_.get(); }

  // Pushes what the page holds now into the page model (the charts row and the table follow
  // their own views).
  void sync();

 private:
  Page& page_;
  std::unique_ptr<ChartsRowModel> charts_model_;
  std::unique_ptr<ChampionTableModel> table_model_;
  std::unique_ptr<StatisticsPageModel> page_model_;
};

}  // namespace th
