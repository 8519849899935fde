#pragma once
// The Qt side of the page frame: exposes the tab bar, the fade value and the frame's colours of a
// Page to QML, forwards the tab clicks, and drives the page's transition ticks from the window's
// frames (a frame is asked for only while the page asks for one).
#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>

#include "app/page/frame/page_source.h"
#include "app/page/page.h"
#include "app/theme/palette.h"

namespace th {

class PageFrameItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(th::PageSource* source READ source WRITE set_source NOTIFY sourceChanged)
  Q_PROPERTY(QVariantList tabs READ tabs NOTIFY pageChanged)
  Q_PROPERTY(qreal fade READ fade NOTIFY pageChanged)
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY darkChanged)
  Q_PROPERTY(QColor background READ background NOTIFY darkChanged)
  Q_PROPERTY(QColor tabForeground READ tab_foreground NOTIFY darkChanged)
  Q_PROPERTY(QColor tabActiveBackground READ tab_active_background NOTIFY darkChanged)
  Q_PROPERTY(QColor tabActiveForeground READ tab_active_foreground NOTIFY darkChanged)
  Q_PROPERTY(QColor accentBackground READ accent_background NOTIFY darkChanged)
  Q_PROPERTY(QColor accentForeground READ accent_foreground NOTIFY darkChanged)
  Q_PROPERTY(QColor border READ border NOTIFY darkChanged)
  // The stage sweep of a champion-select deal: {shown}, and while shown its opacity and its four
  // bands {left, width, from, to} over the item's width.
  Q_PROPERTY(QVariantMap sweep READ sweep NOTIFY sweepChanged)

 public:
  explicit PageFrameItem(QQuickItem* parent = nullptr);

  // The page this item draws (owned elsewhere, outlives the item); the item takes the page's
  // redraw and frame hooks.
  void set_page(Page* page);
  // Or the page of a source that keeps the page's hooks and tells the item of its redraws and
  // frame requests; the item reads it through the source, so once the source is gone (or tells no
  // page) the item draws none.
  Page* page() const { return source_ ? source_->page() : page_; }
  PageSource* source() const { return source_; }
  void set_source(PageSource* source);

  QVariantList tabs() const;
  qreal fade() const;
  bool dark() const { return dark_; }
  void set_dark(bool dark);
  QColor background() const { return role("background"); }
  QColor tab_foreground() const { return role("tab.foreground"); }
  QColor tab_active_background() const { return role("tab.active.background"); }
  QColor tab_active_foreground() const { return role("tab.active.foreground"); }
  QColor accent_background() const { return role("accent.background"); }
  QColor accent_foreground() const { return role("accent.foreground"); }
  QColor border() const { return role("border"); }
  QVariantMap sweep() const;

  Q_INVOKABLE void requestKind(int kind);

 protected:
  // The pointer moving over the page is told to the page.
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void pageChanged();
  void darkChanged();
  void sourceChanged();
  void sweepChanged();

 private:
  QColor role(const char* key) const;
  void ask_frame();
  void on_frame();
  void follow_sweep();

  Page* page_ = nullptr;  // the one of set_page; none once a source was set
  QPointer<PageSource> source_;
  bool dark_ = false;
  bool frame_asked_ = false;
  bool sweep_shown_ = false;  // at the last frame: the frame after the sweep hides it
  QPointer<QQuickWindow> watched_window_;
};

}  // namespace th
