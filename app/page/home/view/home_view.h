#pragma once
// The Qt side of the challenge home page's body: what challenge_page decides from the page
// (banner only, the "home-notice" text, or the cards), the heading's count, the state filter's
// tabs, the card search and the sort select, exposed to the QML; the filter clicks, the search
// typing and the sort choice go to the page. It binds the home grid and its lift overlay (with
// the celebrated card) to the page's state.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

#include "app/page/home/home_page.h"
#include "app/view_kit/view_palette.h"

namespace th {

class CardGridView;
class Page;
class CardLiftOverlay;
class HomeBannerItem;

// The body of kind 0 from the page's state.
ChallengePageSpec challenge_page_of(const Page& page);

class HomeView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY themeChanged)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  Q_PROPERTY(int body READ body NOTIFY changed)  // 0 banner only, 1 notice, 2 cards
  Q_PROPERTY(QString notice READ notice NOTIFY changed)
  Q_PROPERTY(QString heading READ heading CONSTANT)
  Q_PROPERTY(QString sortTitle READ sort_title CONSTANT)
  Q_PROPERTY(QString count READ count NOTIFY changed)
  Q_PROPERTY(QStringList filterLabels READ filter_labels CONSTANT)
  Q_PROPERTY(int filterTab READ filter_tab NOTIFY changed)
  Q_PROPERTY(QString searchText READ search_text NOTIFY changed)
  Q_PROPERTY(QString searchPlaceholder READ search_placeholder NOTIFY changed)
  Q_PROPERTY(QStringList sortOptions READ sort_options NOTIFY changed)
  Q_PROPERTY(int sortIndex READ sort_index NOTIFY changed)
  Q_PROPERTY(qreal columnMaxWidth READ column_max_width CONSTANT)

 public:
  explicit HomeView(QObject* parent = nullptr);

  // The page this view draws (owned elsewhere, outlives the view).
  void set_page(Page* page);
  Page* page() const { return page_; }
  // Reads the page again; equal state emits nothing.
  Q_INVOKABLE void refresh();

  Q_INVOKABLE void chooseFilter(int tab);
  Q_INVOKABLE void editSearch(const QString& text);
  Q_INVOKABLE void chooseSort(int index);
  // Where the heading row's title group, search, filter tabs and sort control go
  // (home_header_row): oneLine, height, and items with x, y and width.
  Q_INVOKABLE QVariantMap headerRow(double width, double titleWidth, double titleHeight,
                                    double filterWidth, double filterHeight, double searchHeight,
                                    double sortHeight) const;
  // The QML's banner, grid and overlay.
  Q_INVOKABLE void attach(QQuickItem* banner, QQuickItem* grid, QQuickItem* overlay);
  // A banner of another page kind (it shows that kind's banner model); it follows the page as the
  // home page's own does.
  Q_INVOKABLE void attachBanner(QQuickItem* banner);

  bool dark() const { return palette_.dark(); }
  void set_dark(bool dark);
  ViewPalette* palette() { return &palette_; }
  int body() const { return static_cast<int>(spec_.body); }
  QString notice() const { return QString::fromStdString(spec_.notice); }
  QString heading() const { return QString::fromUtf8(kHomeHeading); }
  QString sort_title() const { return QString::fromUtf8(kSortTitle); }
  QString count() const { return count_; }
  QStringList filter_labels() const;
  int filter_tab() const { return filter_tab_; }
  QString search_text() const { return search_text_; }
  QString search_placeholder() const { return placeholder_; }
  QStringList sort_options() const { return sort_options_; }
  int sort_index() const { return sort_index_; }
  qreal column_max_width() const { return kHomeColumnMaxWidth; }
  int changes() const { return changes_; }

 signals:
  void themeChanged();
  void changed();

 private:
  Page* page_ = nullptr;
  ViewPalette palette_;
  ChallengePageSpec spec_;
  QString count_;
  int filter_tab_ = 0;
  QString search_text_;
  QString placeholder_;
  QStringList sort_options_;
  int sort_index_ = 0;
  QPointer<HomeBannerItem> banner_;
  std::vector<QPointer<HomeBannerItem>> other_banners_;
  QPointer<CardGridView> grid_;
  QPointer<CardLiftOverlay> overlay_;
  int changes_ = 0;
};

}  // namespace th
