#pragma once
// The Qt side of the page banner: each polish it asks the page for the banner of this frame
// (home_banner_spec) and the banner art's zoom and fades (render_banner_art), hands them to the
// QML as two maps, gives the ring canvases their snapshot and the celebration frame, and forwards
// the pointer over the ring slot and the click on "Statistiques ›". While anything moves it asks
// for the next frame; at rest it draws nothing.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include "app/page/page.h"
#include "app/theme/palette.h"

namespace th {

class RingTicksItem;
class RingHighlightItem;
class BannerArtItem;

class HomeBannerItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HomeBannerView)
  Q_PROPERTY(qreal windowWidth READ window_width WRITE set_window_width NOTIFY windowWidthChanged)
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY darkChanged)
  Q_PROPERTY(QVariantMap banner READ banner NOTIFY bannerChanged)
  Q_PROPERTY(QVariantMap art READ art NOTIFY artChanged)
  Q_PROPERTY(QVariantMap colors READ colors NOTIFY darkChanged)

 public:
  explicit HomeBannerItem(QQuickItem* parent = nullptr);

  // The page this banner draws (owned elsewhere, outlives the item).
  void set_page(Page* page);
  Page* page() const { return page_; }

  qreal window_width() const { return window_width_; }
  void set_window_width(qreal w);
  bool dark() const { return dark_; }
  void set_dark(bool dark);
  const QVariantMap& banner() const { return banner_; }
  const QVariantMap& art() const { return art_; }
  QVariantMap colors() const;

  // The QML's canvases: the ring's ticks, its celebration, its bounds cell, the two art layers.
  Q_INVOKABLE void attach(QQuickItem* ticks, QQuickItem* highlight, QQuickItem* bounds,
                          QQuickItem* shown, QQuickItem* previous);
  // Takes the page's state again at the next frame.
  Q_INVOKABLE void refresh();
  // Pointer over the ring slot, in window coordinates, and its leaving.
  Q_INVOKABLE void hoverAt(qreal x, qreal y);
  Q_INVOKABLE void hoverEnded();
  Q_INVOKABLE void openStatistics();

  const HomeBannerSpec& spec() const { return spec_; }
  int polishes() const { return polishes_; }

 signals:
  void windowWidthChanged();
  void darkChanged();
  void bannerChanged();
  void artChanged();

 protected:
  void updatePolish() override;

 private:
  ThemeMode mode() const { return dark_ ? ThemeMode::dark : ThemeMode::light; }
  QColor role(const char* key) const;
  void next_frame();

  Page* page_ = nullptr;
  qreal window_width_ = 0;
  bool dark_ = false;
  QVariantMap banner_;
  QVariantMap art_;
  HomeBannerSpec spec_;
  QPointer<RingTicksItem> ticks_;
  QPointer<RingHighlightItem> highlight_;
  QPointer<BannerArtItem> shown_;
  QPointer<BannerArtItem> previous_;
  // What the ticks canvas was last given.
  RingTickList given_ticks_;
  RingChampionList given_highlights_;
  std::optional<uint32_t> given_hover_;
  bool given_dark_ = false;
  bool frame_asked_ = false;
  int polishes_ = 0;
};

}  // namespace th
