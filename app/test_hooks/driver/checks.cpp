#include "app/test_hooks/driver/checks.h"

#ifndef TH_TEST_HOOKS
#error "TH_TEST_HOOKS must be defined to 0 or 1"
#endif

#if TH_TEST_HOOKS
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace th::test_hooks {
namespace {

// Sizes are compared with this much slack: layouts round to whole pixels.
constexpr qreal kSlack = 1.5;

QRectF unbounded() {
  constexpr qreal big = 1e7;
  return QRectF(-big, -big, 2 * big, 2 * big);
}

QRectF scene_rect(const QQuickItem& item) {
  return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

// The nearest object names above `item` (itself included), outermost first, then the item's
// class when it has no name of its own.
QString describe(const QQuickItem& item) {
  QStringList names;
  for (const QQuickItem* i = &item; i && names.size() < 4; i = i->parentItem()) {
    if (!i->objectName().isEmpty()) names.prepend(i->objectName());
  }
  QString out = names.join(QLatin1Char('/'));
  if (item.objectName().isEmpty()) {
    out += QStringLiteral("/<%1>").arg(QString::fromLatin1(item.metaObject()->className()));
  }
  const QVariant text = item.property("text");
  if (text.isValid() && text.canConvert<QString>() && !text.toString().isEmpty()) {
    out += QStringLiteral(" \"%1\"").arg(text.toString().left(48));
  }
  return out;
}

QString number(qreal value) {
  return QString::number(value, 'f', 0);
}

QString rect_text(const QRectF& r) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

bool paints(const QQuickItem& item) {
  return (item.flags() & QQuickItem::ItemHasContents) && item.width() > 0 && item.height() > 0;
}

// What the walk knows on its way down: the region the ancestors' clips leave visible, and the
// clips each axis is checked against (a scroller that scrolls along an axis lifts the clips above
// it on that axis: its content is meant to run past them).
struct Context {
  QRectF visible;
  QRectF clip_x;
  QRectF clip_y;
  const QQuickItem* painted_ancestor = nullptr;
};

// Calls `visit` on every visible item below the window's content item (itself excluded), with
// the context of its ancestors; an item of opacity 0, or clipping and wholly outside the visible
// region, is skipped with its subtree.
void walk(QQuickWindow& window, const std::function<void(QQuickItem&, const Context&)>& visit) {
  const QRectF window_rect(0, 0, window.width(), window.height());
  std::function<void(QQuickItem&, const Context&)> down = [&](QQuickItem& item,
                                                              const Context& above) {
    if (!item.isVisible() || item.opacity() <= 0) return;
    const QRectF rect = scene_rect(item);
    if (item.clip() && !rect.intersects(above.visible)) return;
    visit(item, above);
    Context below = above;
    const bool scroller = item.inherits("QQuickFlickable");
    const bool scrolls_y =
        scroller && item.property("contentHeight").toReal() > item.height() + 0.5;
    const bool scrolls_x = scroller && item.property("contentWidth").toReal() > item.width() + 0.5;
    if (item.clip()) {
      below.visible = below.visible.intersected(rect);
      below.clip_x = below.clip_x.intersected(rect);
      below.clip_y = below.clip_y.intersected(rect);
    }
    if (scrolls_x) below.clip_x = unbounded();
    if (scrolls_y) below.clip_y = unbounded();
    if (paints(item)) below.painted_ancestor = &item;
    for (QQuickItem* child : item.childItems()) down(*child, below);
  };
  QQuickItem* root = window.contentItem();
  if (!root) return;
  const Context start{window_rect, window_rect, window_rect, nullptr};
  for (QQuickItem* child : root->childItems()) down(*child, start);
}

// The region of `item` its ancestors' clips and the window leave visible.
QRectF visible_region(const QQuickItem& item) {
  QRectF region = scene_rect(item);
  if (const QQuickWindow* window = item.window()) {
    region = region.intersected(QRectF(0, 0, window->width(), window->height()));
  }
  for (const QQuickItem* i = item.parentItem(); i; i = i->parentItem()) {
    if (i->clip()) region = region.intersected(scene_rect(*i));
  }
  return region;
}

// Whether `spans` (top, bottom) cover [from, to] with no gap wider than `gap`; the first
// uncovered stretch otherwise.
std::optional<std::pair<qreal, qreal>> first_gap(std::vector<std::pair<qreal, qreal>> spans,
                                                 qreal from, qreal to, qreal gap) {
  std::sort(spans.begin(), spans.end());
  qreal reached = from;
  for (const auto& [top, bottom] : spans) {
    if (bottom <= reached) continue;
    if (top > reached + gap) return std::make_pair(reached, std::min(top, to));
    reached = std::max(reached, bottom);
    if (reached >= to) return std::nullopt;
  }
  if (reached + gap < to) return std::make_pair(reached, to);
  return std::nullopt;
}

void check_rows(const QQuickItem& view, const std::vector<QQuickItem*>& rows, qreal content_end,
                qreal gap, QStringList& faults) {
  const QRectF region = visible_region(view);
  if (region.height() < 1 || region.width() < 1) return;
  const qreal end = std::min(region.bottom(), content_end);
  if (end <= region.top() + kSlack) return;
  std::vector<std::pair<qreal, qreal>> spans;
  for (const QQuickItem* row : rows) {
    if (!row->isVisible() || row->height() <= 0) continue;
    const QRectF r = scene_rect(*row);
    spans.emplace_back(r.top(), r.bottom());
  }
  if (const auto hole = first_gap(std::move(spans), region.top(), end, gap + kSlack)) {
    faults << QStringLiteral("%1: no row drawn over y %2-%3 of its visible %4 (%5 rows)")
                  .arg(describe(view), number(hole->first), number(hole->second), rect_text(region),
                       QString::number(rows.size()));
  }
}

// The card rows below a card grid (the items that carry a row number).
void collect_rows(QQuickItem& item, std::vector<QQuickItem*>& rows) {
  for (QQuickItem* child : item.childItems()) {
    if (child->inherits("QQuickItemView")) continue;  // its own list, checked as a list
    if (child->property("row").isValid() && child->property("view").isValid()) {
      rows.push_back(child);
    } else {
      collect_rows(*child, rows);
    }
  }
}

// The share of pixels of the most frequent colour in `area` of `image`.
double flat_share(const QImage& image, const QRect& area) {
  QHash<QRgb, int> counts;
  int total = 0, most = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const int n = ++counts[image.pixel(x, y)];
      most = std::max(most, n);
      ++total;
    }
  }
  return total ? double(most) / total : 0;
}

}  // namespace

QStringList image_faults(QQuickWindow& window) {
  QStringList faults;
  std::vector<std::pair<QQuickItem*, QRectF>> cards;
  walk(window, [&](QQuickItem& item, const Context& above) {
    if (item.inherits("QQuickImageBase")) {
      const QUrl source = item.property("source").toUrl();
      const int status = item.property("status").toInt();  // Null, Ready, Loading, Error
      if (!source.isEmpty() && status != 1) {
        faults << QStringLiteral("%1: %2 %3")
                      .arg(describe(item),
                           status == 2 ? QStringLiteral("loading") : QStringLiteral("not loaded"),
                           source.toString().left(120));
      }
    }
    if (item.inherits("th::CardItem") && paints(item)) {
      cards.emplace_back(&item, above.visible);
    }
  });
  if (cards.empty()) return faults;
  const QImage shot = window.grabWindow();
  if (shot.isNull()) return faults << QStringLiteral("window: no grab for the cards");
  const qreal dpr = shot.devicePixelRatio() > 0 ? shot.devicePixelRatio() : 1.0;
  for (const auto& [card, visible] : cards) {
    // The art band: the upper part of the face, between the badge row and the name block, where
    // the face shows nothing but its art.
    const QRectF r = scene_rect(*card);
    const QRectF band(r.x() + 0.2 * r.width(), r.y() + 0.14 * r.height(), 0.6 * r.width(),
                      0.28 * r.height());
    const QRectF seen = band.intersected(visible);
    if (seen.width() * seen.height() < 0.5 * band.width() * band.height()) continue;
    const QRect pixels = QRect(int(seen.x() * dpr), int(seen.y() * dpr), int(seen.width() * dpr),
                               int(seen.height() * dpr))
                             .intersected(shot.rect());
    if (pixels.isEmpty()) continue;
    const double share = flat_share(shot, pixels);
    if (share > 0.85) {
      faults << QStringLiteral("%1 at %2: no art, %3 % of its art band one colour")
                    .arg(describe(*card), rect_text(r), QString::number(int(share * 100)));
    }
  }
  return faults;
}

int images_loading(QQuickWindow& window) {
  int loading = 0;
  walk(window, [&](QQuickItem& item, const Context& above) {
    if (item.inherits("QQuickImageBase") && item.property("status").toInt() == 2) ++loading;
    // A card in view whose art is still being decoded.
    if (item.inherits("th::CardItem") && item.property("artPending").toBool() &&
        scene_rect(item).intersects(above.visible)) {
      ++loading;
    }
    // A banner in view whose splash is still being decoded or zooming in.
    if (item.inherits("th::BannerArtItem") && item.property("artPending").toBool() &&
        scene_rect(item).intersects(above.visible)) {
      ++loading;
    }
  });
  return loading;
}

QStringList list_faults(QQuickWindow& window) {
  QStringList faults;
  walk(window, [&](QQuickItem& item, const Context&) {
    if (item.inherits("QQuickItemView")) {
      if (item.property("count").toInt() <= 0) return;
      auto* content = item.property("contentItem").value<QQuickItem*>();
      if (!content) return;
      std::vector<QQuickItem*> rows;
      for (QQuickItem* child : content->childItems()) rows.push_back(child);
      const qreal content_bottom =
          item.property("originY").toReal() + item.property("contentHeight").toReal();
      const qreal end = content->mapToScene(QPointF(0, content_bottom)).y();
      const QVariant spacing = item.property("spacing");
      check_rows(item, rows, end, spacing.isValid() ? spacing.toReal() : 0, faults);
      return;
    }
    // A card grid laying out its rows itself (whole rows, or those seen through the page's
    // scroller).
    if (item.property("rowPitch").isValid() && item.property("rowCount").isValid()) {
      if (item.property("ownList").toBool() || item.property("empty").toBool()) return;
      const int count = item.property("rowCount").toInt();
      if (count <= 0) return;
      std::vector<QQuickItem*> rows;
      collect_rows(item, rows);
      const qreal top = scene_rect(item).top() + item.property("topPadding").toReal();
      const qreal end = top + count * item.property("rowPitch").toReal();
      check_rows(item, rows, end, 0, faults);
    }
  });
  return faults;
}

QStringList text_and_clip_faults(QQuickWindow& window) {
  QStringList faults;
  walk(window, [&](QQuickItem& item, const Context& above) {
    const QRectF rect = scene_rect(item);
    if (item.inherits("QQuickText")) {
      const QString text = item.property("text").toString().trimmed();
      const bool elides = item.property("elide").toInt() != Qt::ElideNone;
      if (!text.isEmpty() && !elides) {
        const qreal content_width = item.property("contentWidth").toReal();
        const qreal content_height = item.property("contentHeight").toReal();
        if (content_width > item.width() + kSlack) {
          faults << QStringLiteral("%1: text %2 px wide in a box of %3")
                        .arg(describe(item), number(content_width), number(item.width()));
        } else if (item.property("wrapMode").toInt() != 0 &&
                   content_height > item.height() + 2 * kSlack) {
          faults << QStringLiteral("%1: wrapped text %2 px tall in a box of %3")
                        .arg(describe(item), number(content_height), number(item.height()));
        } else if (item.property("truncated").toBool()) {
          faults << QStringLiteral("%1: text cut at its line count").arg(describe(item));
        }
        // The text itself stays inside the frame or section that holds it.
        if (above.painted_ancestor) {
          const QRectF frame = scene_rect(*above.painted_ancestor);
          // Where the glyphs lie: the text's alignment places its content in its box.
          const int align = item.property("horizontalAlignment").toInt();
          const qreal spare = item.width() - content_width;
          const qreal left = rect.left() + (align & Qt::AlignRight     ? spare
                                            : align & Qt::AlignHCenter ? spare / 2
                                                                       : 0);
          const qreal right = left + content_width;
          if (left < frame.left() - kSlack || right > frame.right() + kSlack) {
            faults << QStringLiteral("%1: text %2-%3 reaches out of %4 (%5-%6)")
                          .arg(describe(item), number(left), number(right),
                               describe(*above.painted_ancestor), number(frame.left()),
                               number(frame.right()));
          }
        }
      }
    }
    if (!paints(item) || !rect.intersects(above.visible)) return;
    const bool cut_x =
        rect.left() < above.clip_x.left() - kSlack || rect.right() > above.clip_x.right() + kSlack;
    const bool cut_y =
        rect.top() < above.clip_y.top() - kSlack || rect.bottom() > above.clip_y.bottom() + kSlack;
    if (cut_x || cut_y) {
      faults << QStringLiteral("%1: %2 cut by its ancestors' clip %3")
                    .arg(describe(item), rect_text(rect),
                         rect_text(cut_x ? above.clip_x : above.clip_y));
    }
  });
  return faults;
}

QStringList outside_faults(QQuickItem& container, const QString& prefix, int& checked) {
  QStringList faults;
  checked = 0;
  // Below a scroller that scrolls sideways, the box is the scroller's content: what lies there
  // is brought into view.
  std::function<void(QQuickItem&, const QRectF&)> down = [&](QQuickItem& item, const QRectF& box) {
    if (!item.isVisible() || item.opacity() <= 0) return;
    if (item.objectName().startsWith(prefix)) {
      ++checked;
      const QRectF rect = scene_rect(item);
      if (rect.left() < box.left() - kSlack || rect.right() > box.right() + kSlack) {
        faults << QStringLiteral("%1: %2 outside %3 %4")
                      .arg(describe(item), rect_text(rect), describe(container), rect_text(box));
      }
    }
    QRectF below = box;
    if (item.inherits("QQuickFlickable") &&
        item.property("contentWidth").toReal() > item.width() + 0.5) {
      if (auto* content = item.property("contentItem").value<QQuickItem*>()) {
        const QRectF scrolled = scene_rect(*content);
        below = QRectF(scrolled.left(), box.top(), item.property("contentWidth").toReal(),
                       box.height());
      }
    }
    for (QQuickItem* child : item.childItems()) down(*child, below);
  };
  for (QQuickItem* child : container.childItems()) down(*child, scene_rect(container));
  return faults;
}

QStringList row_end_faults(QQuickWindow& window, const QString& prefix, int& checked) {
  QStringList faults;
  checked = 0;
  walk(window, [&](QQuickItem& row, const Context& above) {
    if (!row.objectName().startsWith(prefix)) return;
    const QRectF rect = scene_rect(row);
    if (!rect.intersects(above.visible)) return;
    ++checked;
    // Along the row: its own box, and the part of the pane (clips and window) it is shown in.
    const qreal left = std::max(rect.left(), above.clip_x.left());
    const qreal right = std::min(rect.right(), above.clip_x.right());
    if (rect.right() > above.clip_x.right() + kSlack ||
        rect.left() < above.clip_x.left() - kSlack) {
      faults << QStringLiteral("%1: row %2 reaches past its pane %3")
                    .arg(describe(row), rect_text(rect), rect_text(above.clip_x));
    }
    // The last painted part in the row's order, and every other one, inside those edges.
    std::function<void(QQuickItem&)> down = [&](QQuickItem& item) {
      if (!item.isVisible() || item.opacity() <= 0) return;
      const QRectF r = scene_rect(item);
      if (paints(item) && (r.left() < left - kSlack || r.right() > right + kSlack)) {
        faults << QStringLiteral("%1: %2 out of its row %3 seen over x %4-%5")
                      .arg(describe(item), rect_text(r), describe(row), number(left),
                           number(right));
      }
      // A clipping part keeps what lies below it inside itself.
      if (item.clip()) return;
      for (QQuickItem* child : item.childItems()) down(*child);
    };
    for (QQuickItem* child : row.childItems()) down(*child);
  });
  return faults;
}

QStringList lift_faults(QQuickWindow& window) {
  QStringList faults;
  walk(window, [&](QQuickItem& overlay, const Context& above) {
    if (!overlay.inherits("th::CardLiftOverlay")) return;
    auto* grid = overlay.property("grid").value<QQuickItem*>();
    const QVariantList drawn = overlay.property("drawnCards").toList();
    // What the overlay shows at all: its own box, within its ancestors' clips.
    const QRectF shown = scene_rect(overlay).intersected(above.visible);
    // The cards its grid draws now, by champion, each where it is seen.
    QHash<int, QList<QRectF>> cards;
    if (grid) {
      std::function<void(QQuickItem&, const QRectF&)> down = [&](QQuickItem& item,
                                                                 const QRectF& clip) {
        if (!item.isVisible() || item.opacity() <= 0) return;
        const QRectF r = scene_rect(item);
        if (item.inherits("th::CardItem")) {
          const QRectF seen = r.intersected(clip);
          if (!seen.isEmpty()) cards[item.property("championId").toInt()].append(seen);
          return;
        }
        const QRectF inner = item.clip() ? clip.intersected(r) : clip;
        for (QQuickItem* child : item.childItems()) down(*child, inner);
      };
      down(*grid, visible_region(*grid));
    }
    for (const QVariant& entry : drawn) {
      const QVariantMap card = entry.toMap();
      const int champion = card.value(QStringLiteral("champion")).toInt();
      const QRectF bounds = card.value(QStringLiteral("bounds")).toRectF();
      if (bounds.intersected(shown).isEmpty()) continue;  // nothing of it is seen
      const QPointF centre = bounds.center();
      const auto& under = cards.value(champion);
      const bool over_its_card = std::any_of(under.begin(), under.end(), [&](const QRectF& r) {
        return r.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(centre);
      });
      if (!over_its_card) {
        faults << QStringLiteral("%1: champion %2 raised at %3 %4")
                      .arg(describe(overlay), QString::number(champion), rect_text(bounds),
                           under.isEmpty() ? QStringLiteral("where its grid draws no card of it")
                                           : QStringLiteral("away from its grid's card at %1")
                                                 .arg(rect_text(under.front())));
      }
    }
  });
  return faults;
}

int covered_percent(QQuickItem& item) {
  const QRectF region = visible_region(item);
  if (region.width() < 1 || region.height() < 1) return 0;
  std::vector<QRectF> painted;
  std::function<void(QQuickItem&, const QRectF&)> down = [&](QQuickItem& i, const QRectF& clip) {
    if (!i.isVisible() || i.opacity() <= 0) return;
    const QRectF rect = scene_rect(i);
    if (paints(i)) painted.push_back(rect.intersected(clip));
    const QRectF inner = i.clip() ? clip.intersected(rect) : clip;
    for (QQuickItem* child : i.childItems()) down(*child, inner);
  };
  for (QQuickItem* child : item.childItems()) down(*child, region);
  constexpr int kSteps = 24;
  int covered = 0;
  for (int y = 0; y < kSteps; ++y) {
    for (int x = 0; x < kSteps; ++x) {
      const QPointF p(region.x() + (x + 0.5) * region.width() / kSteps,
                      region.y() + (y + 0.5) * region.height() / kSteps);
      if (std::any_of(painted.begin(), painted.end(),
                      [&](const QRectF& r) { return r.contains(p); })) {
        ++covered;
      }
    }
  }
  return covered * 100 / (kSteps * kSteps);
}

}  // namespace th::test_hooks
#endif
