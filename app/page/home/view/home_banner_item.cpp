/*
 * Connects a Page's banner state to QML. Setters and pointer calls all end in refresh, which
 * schedules a polish. updatePolish reads the page's banner spec and art frame for the window width
 * and the page's clock, rebuilds the banner and art maps, and signals only when a map differs. It
 * then pushes specs to the attached ring and art canvases. While anything animates, next_frame
 * hooks one frameSwapped that polishes again, looping frame by frame until motion stops.
 */
#include "app/page/home/view/home_banner_item.h"

#include <QQuickWindow>
#include <QVariantList>

#include "app/banner_art/banner_art_item.h"
#include "app/motion/motion_watch.h"
#include "app/ring/ring_item.h"

namespace th {

namespace {

int utf16(const std::string& s, uint64_t bytes) {
  const std::size_t end = std::min<std::size_t>(bytes, s.size());
  return static_cast<int>(QString::fromUtf8(s.data(), static_cast<qsizetype>(end)).size());
}

// Dereferences t.text, so every text passed here must have its text set. Byte offsets become
// UTF-16 offsets for QML.
QVariantMap text_map(const EmphasizedText& t) {
  const std::string& s = *t.text;
  QVariantMap m;
  m["text"] = QString::fromStdString(s);
  m["start"] = utf16(s, t.start);
  m["end"] = utf16(s, t.end);
  return m;
}

}  // namespace

HomeBannerItem::HomeBannerItem(QQuickItem* parent) : QQuickItem(parent) {}

void HomeBannerItem::set_page(Page* page) {
  page_ = page;
  // Both art layers follow the page's art, or get null when the page is cleared.
  if (shown_) shown_->set_banner_art(page_ ? page_->banner_art.get() : nullptr);
  if (previous_) previous_->set_banner_art(page_ ? page_->banner_art.get() : nullptr);
  refresh();
}

void HomeBannerItem::set_window_width(qreal w) {
  if (w == window_width_) return;
  window_width_ = w;
  emit windowWidthChanged();
  refresh();
}

void HomeBannerItem::set_dark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
  refresh();
}

QColor HomeBannerItem::role(const char* key) const {
  const std::optional<Rgba> c = palette_color(mode(), key);
  // A role missing from the palette yields an invalid QColor.
  if (!c) return {};
  return QColor(c->r, c->g, c->b, c->a);
}

QVariantMap HomeBannerItem::colors() const {
  QVariantMap m;
  m["surface"] = role("muted.background");
  m["strong"] = role("foreground");
  m["muted"] = role("muted.foreground");
  m["accent"] = role("link");
  m["link"] = role("foreground");
  m["linkHover"] = role("link.hover");
  m["ring"] = role("ring");
  return m;
}

void HomeBannerItem::attach(QQuickItem* ticks, QQuickItem* highlight, QQuickItem* bounds,
                            QQuickItem* shown, QQuickItem* previous) {
  ticks_ = qobject_cast<RingTicksItem*>(ticks);
  highlight_ = qobject_cast<RingHighlightItem*>(highlight);
  shown_ = qobject_cast<BannerArtItem*>(shown);
  previous_ = qobject_cast<BannerArtItem*>(previous);
  // The bounds cell only gets the ring slot bounds if a page is already set when attach runs.
  if (auto* cell = qobject_cast<RingSlotBoundsItem*>(bounds); cell && page_)
    cell->set_cell(page_->ring_slot_bounds);
  // Clearing the last-given ticks makes the next polish hand a newly attached ticks canvas its
  // spec even if the ring has not changed.
  given_ticks_.reset();
  set_page(page_);
}

void HomeBannerItem::refresh() {
  // polish queues updatePolish before the next frame; updating the window makes sure that frame
  // actually comes.
  polish();
  if (window()) window()->update();
}

void HomeBannerItem::hoverAt(qreal x, qreal y) {
  if (page_) page_->hover_ring_at(x, y);
  refresh();
}

void HomeBannerItem::hoverEnded() {
  if (page_) page_->clear_ring_hover();
  refresh();
}

void HomeBannerItem::openStatistics() {
  if (page_) page_->request_page_kind(kStatisticsKind);
}

void HomeBannerItem::next_frame() {
  // frame_asked_ keeps at most one pending connection. SingleShotConnection drops it after it
  // fires, and the flag is cleared inside it.
  if (frame_asked_ || !window()) return;
  frame_asked_ = true;
  connect(
      window(), &QQuickWindow::frameSwapped, this,
      [this] {
        frame_asked_ = false;
        refresh();
      },
      Qt::SingleShotConnection);
  window()->update();
}

void HomeBannerItem::updatePolish() {
  ++polishes_;
  if (!page_) return;
  // The spec is recomputed from the page on each polish, so spec_ always reflects the latest
  // polish.
  spec_ = page_->banner_spec(window_width_);
  const MonoTime now = page_->now();

  QVariantMap b;
  const BannerMetrics& m = spec_.metrics;
  b["narrow"] = m.narrow;
  b["minHeight"] = m.min_height;
  b["gap"] = m.gap;
  b["paddingX"] = m.padding_x;
  b["paddingY"] = m.padding_y;
  b["ringSize"] = m.ring_size;
  b["titleSize"] = m.title_size;
  b["textMaxFraction"] = m.text_max_fraction;
  b["head"] = QString::fromStdString(*spec_.model.head);
  b["headText"] = spec_.head_text;
  b["noSeason"] = spec_.no_season;
  b["noSeasonText"] = QString::fromUtf8(kNoSeasonText);
  b["statisticsLink"] = spec_.statistics_link;
  b["statisticsLabel"] = QString::fromUtf8(kStatisticsLinkLabel);
  b["textBlock"] = spec_.text_block;
  b["title"] = text_map(spec_.model.title);
  b["emphasisAlpha"] = spec_.emphasis_alpha;
  // −1 encodes no reveal, matching EmphasizedText's reveal property.
  b["reveal"] = spec_.reveal ? *spec_.reveal : -1.0;
  b["titleOpacity"] = spec_.title_opacity;
  b["titleShift"] = spec_.title_shift;
  b["detail"] = text_map(spec_.detail);
  b["extra"] = spec_.extra;
  b["extraLine"] = spec_.model.extra ? text_map(*spec_.model.extra) : QVariantMap{};
  b["extraOpacity"] = spec_.extra_opacity;
  b["extraHidden"] = spec_.extra_hidden;
  b["highlight"] = spec_.ring_highlight.has_value();
  // QVariantMap compares by value, so a still frame emits nothing and QML bindings are not
  // re-evaluated.
  if (b != banner_) {
    banner_ = b;
    emit bannerChanged();
  }

  BannerArtFrame frame;
  if (page_->banner_art) {
    page_->banner_art->set_reduced_motion(reduced_motion());
    // Reduced motion is set on the art before the frame is rendered, so this frame already honours
    // it. With no art, a default frame is published.
    frame = render_banner_art(*page_->banner_art, reduced_motion(), window_width_, now);
  }
  QVariantMap a;
  a["shown"] = frame.art;
  a["fullWidth"] = frame.full_width;
  a["widthFraction"] = frame.width_fraction;
  a["zoom"] = frame.zoom;
  a["alpha"] = frame.alpha;
  QVariantList radii;
  for (double r : frame.radii) radii.push_back(r);
  a["radii"] = radii;
  a["fading"] = frame.previous_opacity.has_value();
  a["previousOpacity"] = frame.previous_opacity.value_or(0);
  QVariantList layers;
  for (const GradientLayer& g : banner_gradient_layers(m.narrow)) {
    QVariantMap l;
    const auto put = [&](const char* key, const std::optional<double>& v) {
      // An absent edge or size becomes an undefined QVariant, so QML can tell "unset" apart from
      // 0.
      l[key] = v ? QVariant(*v) : QVariant();
    };
    put("top", g.top);
    put("left", g.left);
    put("right", g.right);
    put("bottom", g.bottom);
    put("width", g.width);
    put("height", g.height);
    l["angle"] = g.angle;
    l["fromPosition"] = g.from_position;
    l["fromAlpha"] = g.from_alpha;
    l["toPosition"] = g.to_position;
    l["toAlpha"] = g.to_alpha;
    QVariantList gr;
    for (double r : g.radii) gr.push_back(r);
    l["radii"] = gr;
    layers.push_back(l);
  }
  a["gradients"] = layers;
  if (a != art_) {
    art_ = a;
    emit artChanged();
  }
  if (shown_) shown_->refresh();
  // The previous art layer is repainted only while a cross-fade is running.
  if (previous_ && frame.previous_opacity) previous_->refresh();

  if (ticks_) {
    const Ring& ring = page_->ring;
    // render_ring runs only when ticks, highlights, hover or theme differ from what the canvas
    // last got, or when nothing has been given yet.
    if (ring.ticks() != given_ticks_ || ring.highlights() != given_highlights_ ||
        ring.hovered() != given_hover_ || dark_ != given_dark_ || !given_ticks_) {
      given_ticks_ = ring.ticks();
      given_highlights_ = ring.highlights();
      given_hover_ = ring.hovered();
      given_dark_ = dark_;
      ticks_->set_spec(ring.render_ring(ring_colors(mode())));
    }
  }
  // Sent on every polish while a highlight exists, because its elapsed time advances each frame.
  if (highlight_ && spec_.ring_highlight) {
    const RingColors colors = ring_colors(mode());
    const BannerRingHighlight& h = *spec_.ring_highlight;
    RingHighlightSpec hs;
    hs.elapsed = h.elapsed;
    hs.slot = h.record.slot;
    hs.count = h.record.slot_count;
    hs.mode =
        h.record.kind == kRingHighlightCelebration ? kRingHighlightCelebration : kRingHighlightTick;
    hs.tick_kind = h.record.tick_kind;
    hs.cache = page_->ring.geometry_cache();
    hs.validated = colors.validated;
    hs.hover = colors.hover;
    hs.face = colors.face;
    highlight_->set_spec(hs);
  }

  // Any source of motion keeps the frame loop going; once all three are idle, no further polish is
  // requested.
  if (spec_.animating || frame.animating || page_->highlight_started) next_frame();
}

}  // namespace th
