#pragma once
// PageHost: the main window's `Page` on the Qt side. The host builds the page with the window
// (the store, the start-up values, a sender of the worker channel and the page's job starter),
// applies the worker channel's messages to it one whole message at a time, reports its events to
// the window's root view, exposes the frame (tabs, fade, selects, search boxes, notices) to
// PageView.qml and hands each page kind's view its model.
//
// How a page kind's view plugs in (one member and one property per view):
//   1. A member for the view's QObject model beside the others below, made in the constructor
//      with the host as parent, and a line in `refresh_views()` that feeds it from `state()`;
//      `refresh_views()` runs after every redraw of the page and at a change of theme; the
//      destructor deletes it before the page goes. A view
//      whose input (clicks, edits) goes back to the page gets its handlers in the constructor,
//      each calling the `Page` handler of that input.
//   2. One `Q_PROPERTY(th::XModel* name READ name CONSTANT)` giving it to QML.
//   3. In PageView.qml, the placeholder Item of the kind's body (objectName "<kind>-page":
//      "home-page" for kind 0) becomes the view, bound to `root.host.<name>`. The view's QML
//      module goes to the DEPS and QML_DEPENDENCIES of app/page/qt/CMakeLists.txt, its plugin
//      to `th_page_qt_plugins` there and its Q_IMPORT_QML_PLUGIN line to page_plugins.h.
// The account select and the friend form take the header's slots ("account-slot" and
// "friend-form-slot" in PageView.qml) the same way.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "app/champion_table/champion_table.h"
#include "app/champion_table/view/champion_table_model.h"
#include "app/page/accounts/view/accounts_model.h"
#include "app/page/champ_select/view/champ_select_view.h"
#include "app/page/frame/page_source.h"
#include "app/page/home/view/home_view.h"
#include "app/page/in_game/view/in_game_view.h"
#include "app/page/matches/page_view/matches_page_view.h"
#include "app/page/page.h"
#include "app/page/statistics/statistics_page.h"
#include "app/page/statistics/view/statistics_models.h"
#include "app/view_kit/view_palette.h"
#include "app/worker/worker_message.h"
#include "core/util/clock.h"

namespace th {

class PageHost : public PageSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the main window")
  Q_PROPERTY(int shownKind READ shown_kind NOTIFY changed)
  // The kinds shown at least once (bit 1 << kind): a kind's view is built when it is first shown.
  Q_PROPERTY(int reachedKinds READ reached_kinds NOTIFY changed)
  Q_PROPERTY(int targetKind READ target_kind NOTIFY changed)
  Q_PROPERTY(bool fading READ fading NOTIFY changed)
  // Whether anything of the page moves (Page::motion_running). It changes with time, without a
  // signal: read it, never bind it (the window's tests wait on it before a picture).
  Q_PROPERTY(bool moving READ moving)
  Q_PROPERTY(QString statusText READ status_text NOTIFY changed)
  Q_PROPERTY(QVariantList notices READ notices NOTIFY changed)
  Q_PROPERTY(QStringList seasonOptions READ season_options NOTIFY changed)
  Q_PROPERTY(int seasonIndex READ season_index NOTIFY changed)
  Q_PROPERTY(QStringList formatOptions READ format_options NOTIFY changed)
  Q_PROPERTY(int formatIndex READ format_index NOTIFY changed)
  Q_PROPERTY(QStringList sortOptions READ sort_options NOTIFY changed)
  Q_PROPERTY(int sortIndex READ sort_index NOTIFY changed)
  Q_PROPERTY(QString championSearch READ champion_search NOTIFY changed)
  Q_PROPERTY(QString cardSearch READ card_search NOTIFY changed)
  Q_PROPERTY(QString champSelectSearch READ champ_select_search NOTIFY changed)
  Q_PROPERTY(QString searchPlaceholder READ search_placeholder CONSTANT)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  // The views of the page kinds.
  Q_PROPERTY(th::StatisticsPageModel* statistics READ statistics CONSTANT)
  Q_PROPERTY(th::ChartsRowModel* charts READ charts CONSTANT)
  Q_PROPERTY(th::ChampionTableModel* championTable READ champion_table CONSTANT)
  Q_PROPERTY(th::ChampSelectView* champSelect READ champ_select CONSTANT)
  Q_PROPERTY(th::InGameView* inGame READ in_game CONSTANT)
  Q_PROPERTY(th::HomeView* home READ home CONSTANT)
  Q_PROPERTY(th::MatchesScreenModel* matches READ matches CONSTANT)
  // The account select and the friend form of the header.
  Q_PROPERTY(th::AccountsModel* accounts READ accounts CONSTANT)

 public:
  // Builds the page on `store` with the start-up values and a sender of the worker channel.
  // `jobs` starts the page's one-shot jobs; none: each on a thread of its own with the page's
  // store and sender. `clock`: none is the system clock.
  PageHost(StoreHandle store, const PageInit& init, WorkerSender sender,
           std::unique_ptr<PageJobs> jobs = nullptr, Clock* clock = nullptr,
           QObject* parent = nullptr);
  ~PageHost() override;

  Page& state() { return *page_; }

  // One message of the worker channel, applied whole before the next one is taken.
  void apply_message(WorkerMessage message);
  // The page's events for the window's root view.
  std::function<void(PageEvent)> on_event;

  int shown_kind() const { return page_->shown_kind; }
  int reached_kinds() const { return page_->reached_kinds; }
  int target_kind() const { return page_->target_kind; }
  bool fading() const { return page_->page_transition.start.has_value(); }
  bool moving() const { return page_->motion_running(); }
  QString status_text() const;
  // One entry per notice in display order: id, message, tone (0 information, 1 warning,
  // 2 error) and iconName.
  QVariantList notices() const;
  QStringList season_options() const;
  int season_index() const;
  QStringList format_options() const;
  int format_index() const;
  QStringList sort_options() const;
  int sort_index() const;
  QString champion_search() const;
  QString card_search() const;
  QString champ_select_search() const;
  QString search_placeholder() const;
  ViewPalette* palette() const { return palette_; }
  StatisticsPageModel* statistics() const { return statistics_model_; }
  ChartsRowModel* charts() const { return charts_model_; }
  ChampionTableModel* champion_table() const { return table_model_; }
  ChampSelectView* champ_select() const { return champ_select_view_; }
  InGameView* in_game() const { return in_game_view_; }
  HomeView* home() const { return home_view_; }
  MatchesScreenModel* matches() const { return matches_view_->screen_model(); }
  AccountsModel* accounts() const { return accounts_model_; }

  // The frame's controls, forwarded to the page's handlers.
  Q_INVOKABLE void requestKind(int kind);
  // A select's confirmation; an empty text is a list closed without a choice.
  Q_INVOKABLE void chooseSeason(const QString& value);
  Q_INVOKABLE void chooseFormat(const QString& value);
  Q_INVOKABLE void chooseSort(const QString& value);
  // The search boxes by number: 0 champion table, 1 home cards, 2 champion-select others.
  Q_INVOKABLE void editSearch(int box, const QString& text);
  Q_INVOKABLE void searchEnter(int box);

 private:
  void redrawn();
  void refresh_views();
  void follow_theme();

  std::unique_ptr<Page> page_;
  ViewPalette* palette_ = nullptr;
  StatisticsPageModel* statistics_model_ = nullptr;
  ChartsRowModel* charts_model_ = nullptr;
  ChampionTableModel* table_model_ = nullptr;
  CardImagesPortraits* table_images_ = nullptr;  // the table's portraits
  ChampSelectView* champ_select_view_ = nullptr;
  InGameView* in_game_view_ = nullptr;
  Clock* clock_ = nullptr;
  HomeView* home_view_ = nullptr;
  MatchesPageView* matches_view_ = nullptr;
  AccountsModel* accounts_model_ = nullptr;
};

}  // namespace th
