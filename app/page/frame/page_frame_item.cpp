/*
 * Bridges a Page to QML. The page is the one given to set_page, or the one a PageSource reports,
 * which takes precedence. The tabs, fade, sweep and palette colours are read from that page on
 * demand, and pageChanged, sweepChanged or darkChanged tell QML to read them again. The page's
 * redraws and frame requests arrive through its hooks or the source's signals. ask_frame then arms
 * one single-shot frameSwapped connection, and on_frame runs that frame's page work before
 * follow_sweep decides whether the sweep must be re-read. Pointer moves reach the page through an
 * event filter on the item's window.
 */
#include "app/page/frame/page_frame_item.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QVariantMap>

namespace th {

PageFrameItem::PageFrameItem(QQuickItem* parent) : QQuickItem(parent) {}

// While a source is set, page() reads the source, so a page given here is not drawn until the
// source is cleared.
void PageFrameItem::set_page(Page* page) {
  page_ = page;
  if (page_) {
    // A redraw emits both signals because sweep() reads the same page.
    page_->on_redraw = [this] {
      emit pageChanged();
      emit sweepChanged();
    };
    page_->on_animation_frame = [this] { ask_frame(); };
  }
  emit pageChanged();
}

void PageFrameItem::set_source(PageSource* source) {
  // Returning on the same source keeps the connections below from being made twice.
  if (source == source_) return;
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  // page_ is cleared so that unsetting the source later leaves no page behind.
  page_ = nullptr;
  if (source) {
    connect(source, &PageSource::changed, this, &PageFrameItem::pageChanged);
    connect(source, &PageSource::changed, this, &PageFrameItem::sweepChanged);
    connect(source, &PageSource::frameRequested, this, &PageFrameItem::ask_frame);
    connect(source, &PageSource::framed, this, &PageFrameItem::follow_sweep);
  }
  emit sourceChanged();
  emit pageChanged();
}

QVariantList PageFrameItem::tabs() const {
  QVariantList out;
  const Page* page = this->page();
  if (!page) return out;
  for (const TabEntry& tab : page->tabs()) {
    // Tabs with a negative kind are left out of the list.
    if (tab.kind < 0) continue;
    QVariantMap entry;
    entry["id"] = QString::fromUtf8(tab.id);
    entry["label"] = QString::fromUtf8(tab.label);
    entry["kind"] = static_cast<int>(tab.kind);
    entry["selected"] = tab_selected(tab.kind, page->target_kind);
    out.push_back(entry);
  }
  return out;
}

qreal PageFrameItem::fade() const {
  const Page* page = this->page();
  // No page gives 0, and any page value is held within [0, 1].
  return page ? std::clamp(page->fade_value(), 0.0f, 1.0f) : 0.0;
}

void PageFrameItem::set_dark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
}

QColor PageFrameItem::role(const char* key) const {
  const std::optional<Rgba> c = palette_color(dark_ ? ThemeMode::dark : ThemeMode::light, key);
  // A key the palette lacks gives an invalid default QColor.
  if (!c) return {};
  return QColor(c->r, c->g, c->b, c->a);
}

void PageFrameItem::requestKind(int kind) {
  Page* page = this->page();
  // Kinds outside 0..kInGameKind are ignored, so the uint8_t cast never truncates.
  if (page && kind >= 0 && kind <= kInGameKind) page->request_page_kind(static_cast<uint8_t>(kind));
}

void PageFrameItem::itemChange(ItemChange change, const ItemChangeData& data) {
  // On a scene change the filter moves from the old window to the new one, and a null window
  // leaves none installed.
  if (change == ItemSceneChange) {
    if (watched_window_) watched_window_->removeEventFilter(this);
    watched_window_ = data.window;
    if (watched_window_) watched_window_->installEventFilter(this);
  }
  QQuickItem::itemChange(change, data);
}

bool PageFrameItem::eventFilter(QObject* watched, QEvent* event) {
  Page* page = this->page();
  if (event->type() == QEvent::MouseMove && page && isVisible()) {
    const QPointF at = mapFromScene(static_cast<QMouseEvent*>(event)->scenePosition());
    // Only moves inside the item reach the page, and the event still goes on to the base filter.
    if (contains(at)) page->on_page_pointer_moved();
  }
  return QQuickItem::eventFilter(watched, event);
}

// One transition tick per frame the page asked for.
void PageFrameItem::ask_frame() {
  // While a frame is already asked for, further requests fold into it, and without a window
  // nothing is armed.
  if (frame_asked_ || !window()) return;
  frame_asked_ = true;
  connect(
      window(), &QQuickWindow::frameSwapped, this, [this] { on_frame(); },
      Qt::SingleShotConnection);
  window()->update();
}

void PageFrameItem::on_frame() {
  // The flag is cleared first so that the work of this frame can ask for the next one.
  frame_asked_ = false;
  if (source_) {
    // The source's framed signal is connected to follow_sweep, so the sweep is followed there.
    source_->frame();  // follows the sweep when done
  } else if (page_) {
    page_->tick_page_transition();
    follow_sweep();
  }
}

// The sweep moves on every frame of the deal, and once more to leave.
void PageFrameItem::follow_sweep() {
  const Page* page = this->page();
  const bool shown = page && page->stage_sweep_progress().has_value();
  // The signal is emitted on each frame with a sweep and once on the first frame without one. For
  // example, shown, shown, hidden gives three emits, then none.
  if (shown || sweep_shown_) emit sweepChanged();
  sweep_shown_ = shown;
}

QVariantMap PageFrameItem::sweep() const {
  const Page* page = this->page();
  const std::optional<double> e = page ? page->stage_sweep_progress() : std::nullopt;
  QVariantMap out{{"shown", e.has_value()}};
  if (!e) return out;
  // The sweep covers the window, whose width sets its bands.
  const QQuickWindow* w = window();
  // The window's size is preferred, and the item's own size is used without a window.
  const double width = w ? w->width() : this->width();
  const double height = w ? w->height() : this->height();
  const StageBackdropSpec spec =
      stage_backdrop(static_cast<float>(*e), static_cast<float>(width), static_cast<float>(height),
                     dark_ ? ThemeMode::dark : ThemeMode::light);
  const auto colour = [](Rgba c) { return QColor(c.r, c.g, c.b, c.a); };
  QVariantList bands;
  for (const StageBand& band : spec.bands) {
    bands.push_back(QVariantMap{{"left", band.left},
                                {"width", band.width},
                                {"from", colour(band.from)},
                                {"to", colour(band.to)}});
  }
  out["opacity"] = spec.opacity;
  out["bands"] = bands;
  return out;
}

}  // namespace th
