#pragma once
// The Qt side of the statistics page: the page's header, cards, tabs and search for
// StatisticsPage.qml, the charts row's panels for ChartsRow.qml, and the painted chart item.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <string>

#include "app/page/statistics/statistics_page.h"
#include "app/view_kit/row_list_model.h"
#include "app/view_kit/view_palette.h"

namespace th {

class ChartsRowModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page around its ChartsRow")
  // chartId, title, hasChart and emptyText of each panel, in order, changed in place.
  Q_PROPERTY(th::RowListModel* panels READ panels CONSTANT)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  // The least width of a panel on its line.
  Q_PROPERTY(double panelMinWidth READ panel_min_width CONSTANT)

 public:
  // `row` outlives the model.
  ChartsRowModel(ChartsRow& row, ViewPalette* palette, QObject* parent = nullptr);

  RowListModel* panels() const { return panels_model_; }
  ViewPalette* palette() const { return palette_; }
  // The drawing values of panel `index` in the palette's mode; none out of range.
  std::optional<ChartSpec> spec(int index) const;

  double panel_min_width() const { return kChartPanelMinWidth; }

 signals:
  void rendered();

 private:
  void sync_panels();

  ChartsRow& row_;
  QPointer<ViewPalette> palette_;
  std::vector<ChartPanel> panels_;
  RowListModel* panels_model_ = nullptr;
};

class ChartItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(th::ChartsRowModel* charts READ charts WRITE set_charts NOTIFY changed)
  Q_PROPERTY(int index READ index WRITE set_index NOTIFY changed)

 public:
  explicit ChartItem(QQuickItem* parent = nullptr);

  ChartsRowModel* charts() const { return charts_; }
  void set_charts(ChartsRowModel* charts);
  int index() const { return index_; }
  void set_index(int index);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QPointer<ChartsRowModel> charts_;
  QMetaObject::Connection rendered_;
  int index_ = -1;
};

struct StatisticsPageHandlers {
  std::function<void()> back_clicked;  // asks for the challenge page
  std::function<void(int tab)> tab_clicked;
  std::function<void(const std::string& raw_text)> search_changed;
  std::function<void(int index)> season_chosen;
  std::function<void(int index)> format_chosen;
};

class StatisticsPageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page")
  Q_PROPERTY(QString backLabel READ back_label CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString searchPlaceholder READ search_placeholder CONSTANT)
  Q_PROPERTY(bool hasStatistics READ has_statistics NOTIFY hasStatisticsChanged)
  // title, value and caption of each summary card, changed in place.
  Q_PROPERTY(th::RowListModel* cards READ cards CONSTANT)
  Q_PROPERTY(QStringList tabs READ tabs NOTIFY tabsChanged)
  Q_PROPERTY(int selectedTab READ selected_tab NOTIFY selectedTabChanged)
  Q_PROPERTY(QStringList seasonOptions READ season_options NOTIFY selectsChanged)
  Q_PROPERTY(int seasonIndex READ season_index NOTIFY selectsChanged)
  Q_PROPERTY(QStringList formatOptions READ format_options NOTIFY selectsChanged)
  Q_PROPERTY(int formatIndex READ format_index NOTIFY selectsChanged)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  // The least width of a summary card on its line.
  Q_PROPERTY(double cardMinWidth READ card_min_width CONSTANT)

 public:
  StatisticsPageModel(ViewPalette* palette, StatisticsPageHandlers handlers,
                      QObject* parent = nullptr);

  QString back_label() const;
  QString title() const;
  QString search_placeholder() const;
  bool has_statistics() const { return has_statistics_; }
  RowListModel* cards() const { return cards_; }
  QStringList tabs() const { return tabs_; }
  int selected_tab() const { return selected_tab_; }
  QStringList season_options() const { return season_options_; }
  int season_index() const { return season_index_; }
  QStringList format_options() const { return format_options_; }
  int format_index() const { return format_index_; }
  ViewPalette* palette() const { return palette_; }

  // What the page shows: its statistics (or none), the season flag, the stored champion
  // filter and the official progression value that applies.
  void set_page(const Statistics* statistics, bool season, uint8_t champion_filter,
                std::optional<int32_t> official_progression);
  void set_selects(QStringList seasons, int season_index, QStringList formats, int format_index);

  double card_min_width() const { return kStatCardMinWidth; }
  // Where the header's back link, title, season and format selects go (statistics_header_row),
  // and the filter row's tabs and search (statistics_filter_row): oneLine, height, and items
  // with x, y and width.
  Q_INVOKABLE QVariantMap headerRow(double width, double backWidth, double backHeight,
                                    double titleWidth, double titleHeight,
                                    double selectHeight) const;
  Q_INVOKABLE QVariantMap filterRow(double width, double tabsWidth, double tabsHeight,
                                    double searchHeight) const;

  Q_INVOKABLE void back();
  Q_INVOKABLE void clickTab(int tab);
  Q_INVOKABLE void editSearch(const QString& text);
  Q_INVOKABLE void chooseSeason(int index);
  Q_INVOKABLE void chooseFormat(int index);

 signals:
  void hasStatisticsChanged();
  void tabsChanged();
  void selectedTabChanged();
  void selectsChanged();

 private:
  QPointer<ViewPalette> palette_;
  StatisticsPageHandlers handlers_;
  bool has_statistics_ = false;
  bool initialized_ = false;
  bool selects_set_ = false;
  RowListModel* cards_ = nullptr;
  QStringList tabs_;
  int selected_tab_ = 0;
  QStringList season_options_;
  QStringList format_options_;
  int season_index_ = 0;
  int format_index_ = 0;
};

}  // namespace th
