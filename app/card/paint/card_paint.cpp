/*
 * Executes a CardFaceSpec with QPainter. paint_card_with_glow draws the spec's shadows from
 * blurred, cached pictures, then paint_card_face clips to the rounded card and paints the border,
 * the surface and the numbered layers in spec order, placing badges, name and marks by
 * card_face_layout. Costly pieces are kept in function-local static caches: tinted icons, art
 * scaled to the art box, the text layers of raised cards, frame, veil, badge and mark pictures
 * shared by node-drawn faces, and shadow pictures. The card_*_picture functions expose those
 * pieces so other drawing code can compose a face from pictures.
 */
#include "app/card/paint/card_paint.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "app/card_images/qt/qt_card_images.h"

namespace th {

namespace {

// Width of the border ring; inner_box and card_art_pixels both subtract it on each side.
constexpr qreal kBorder = 1;

QColor to_qcolor(Rgba c) {
  return QColor(c.r, c.g, c.b, c.a);
}

// Example: a 100×147 face gives an inner box at (1,1) of 98×145.
QRectF inner_box(QSizeF size) {
  return QRectF(kBorder, kBorder, size.width() - 2 * kBorder, size.height() - 2 * kBorder);
}

QPainterPath rounded(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// The bottom shade over the art box: clear in the upper half, dark at the bottom.
QLinearGradient bottom_shade(const QRectF& inner) {
  QLinearGradient shade(inner.topLeft(), inner.bottomLeft());
  shade.setColorAt(0, to_qcolor(rgb(0x090B18, 0)));
  shade.setColorAt(0.5, to_qcolor(rgb(0x090B18, 0)));
  shade.setColorAt(0.92, to_qcolor(rgb(0x090B18, 0xF2)));
  shade.setColorAt(1, to_qcolor(rgb(0x090B18, 0xF2)));
  return shade;
}

QByteArray with_colour(QByteArray svg, Rgba colour) {
  // Alpha is forced to 255 before formatting, so the SVG gets an opaque colour in place of every
  // currentColor.
  const std::string hex = format_rgba(Rgba{colour.r, colour.g, colour.b, 255});
  svg.replace("currentColor", QByteArray::fromStdString(hex));
  return svg;
}

QImage render_svg(const QByteArray& svg, int pixels) {
  // The image is square at the requested pixel size whatever the SVG's own size, and starts
  // transparent, so an empty SVG leaves it clear.
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(svg);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  renderer.render(&p, QRectF(0, 0, pixels, pixels));
  return image;
}

// The four pictograms of the badges and marks, tinted and rendered at the pixel size asked for.
const QImage& icon_image(BadgeIcon icon, bool check, Rgba colour, int pixels) {
  static std::map<std::tuple<int, std::uint32_t, int>, QImage> cache;
  // The plain crown is the one shared 48 px picture, whatever colour or size is asked for. The
  // check ignores the icon argument and uses id 10, outside the BadgeIcon values 0 to 3.
  if (!check && icon == BadgeIcon::Crown) return crown_icon();
  const int id = check ? 10 : static_cast<int>(icon);
  // Alpha stays out of the key because with_colour drops it anyway.
  const std::uint32_t rgb_key = (colour.r << 16) | (colour.g << 8) | colour.b;
  auto key = std::make_tuple(id, rgb_key, pixels);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const char* name = check                     ? "check"
                     : icon == BadgeIcon::Ban  ? "ban"
                     : icon == BadgeIcon::User ? "user"
                                               : "eye-off";
  QFile file(QStringLiteral(":/Tallyhorn/CardIcons/%1.svg").arg(QLatin1String(name)));
  // When the resource cannot be opened the SVG is empty, and a transparent image is cached under
  // that key.
  QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  // The returned reference stays valid because std::map nodes do not move when entries are added.
  return cache.emplace(key, render_svg(with_colour(svg, colour), pixels)).first->second;
}

void draw_icon(QPainter& p, const QImage& icon, const QRectF& target) {
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, icon);
  p.restore();
}

int device_pixels(qreal logical, qreal dpr) {
  // At least one pixel, so a zero or tiny size still yields a valid image; for example, 12 px at
  // dpr 1.5 gives 18.
  return std::max(1, qRound(logical * dpr));
}

}  // namespace

int card_art_pixels(qreal card_side, qreal dpr) {
  // The same device width paint_card_face computes for the art box: the inner width times dpr.
  return device_pixels(card_side - 2 * kBorder, dpr);
}

namespace {

// The card's art scaled to cover the art box (and made grey for a badged card), kept with the
// decoded image so that it goes when the image is released.
const QImage& art_variant(const CardImage& art, QSize pixels, bool gray) {
  // Width goes in from bit 33, height from bit 1 and the grey flag in bit 0; an int height fits
  // below bit 33, so the fields never overlap.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixels.width()) << 33) |
                            (static_cast<std::uint64_t>(pixels.height()) << 1) | (gray ? 1 : 0);
  // Rounded corners of the decoded image lie outside the face's clip: any radius does.
  if (art.fit.width == pixels.width() && art.fit.height == pixels.height() &&
      art.fit.grayscale == gray && art.image.size() == pixels)
    return art.image;
  return art.variant(key, [&] {
    const QImage& source = art.image;
    // Cover: scale to fill, then crop the centre.
    QImage scaled = source.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Example: a 300×400 source covering 200×200 scales to 200×267 and is cropped from y=33.
    const int x = (scaled.width() - pixels.width()) / 2;
    const int y = (scaled.height() - pixels.height()) / 2;
    QImage cropped = scaled.copy(x, y, pixels.width(), pixels.height());
    return gray ? grayscale_card_image(cropped) : cropped;
  });
}

// Three box blurs of the alpha plane approach a Gaussian of that sigma. Qt's own image blur is not
// public API, hence this one.
void box_blur(std::vector<float>& plane, int width, int height, float sigma) {
  if (sigma <= 0) return;
  // Example: sigma 3 gives round(sqrt(37)) = 6, so r=3 and the applied box is 2r+1 = 7 wide.
  const int box = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))));
  const int r = box / 2;
  std::vector<float> line(static_cast<std::size_t>(std::max(width, height)));
  // Running sum: the window starts at elements -r..r, with outside elements counted as zero, then
  // each step drops i-r and adds i+r+1. Results go to `line` first because the sum must keep
  // reading the unblurred values of the same row or column.
  const auto pass = [&](int count, int length, auto at) {
    for (int k = 0; k < count; ++k) {
      float sum = 0;
      for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? at(k, i) : 0;
      for (int i = 0; i < length; ++i) {
        line[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * r + 1);
        const int out = i - r;
        const int in = i + r + 1;
        if (out >= 0) sum -= at(k, out);
        if (in < length) sum += at(k, in);
      }
      for (int i = 0; i < length; ++i) at(k, i) = line[static_cast<std::size_t>(i)];
    }
  };
  // Each of the three rounds blurs the rows, then the columns.
  for (int n = 0; n < 3; ++n) {
    pass(height, width, [&](int row, int i) -> float& {
      return plane[static_cast<std::size_t>(row) * width + i];
    });
    pass(width, height, [&](int col, int i) -> float& {
      return plane[static_cast<std::size_t>(i) * width + col];
    });
  }
}

struct FaceFonts {
  QFont name = card_font(18, true);
  QFont panel_name = card_font(17, true);
  QFont small = card_font(10, true);
  QFont panel = card_font(12, false);
  QFont panel_value = card_font(12, true);
};
const FaceFonts& fonts() {
  // Built once on first use and shared by layout and painting, so measured and drawn text agree.
  static const FaceFonts f;
  return f;
}

// Layers of text that a raised card draws again in every frame of its motion (name block, stat
// panel) are drawn once into a picture and blended afterwards: text layout is the dearest part of
// a frame. Only a few cards are raised at a time.
template <class Draw>
const QImage& cached_layer(const QString& key, QSizeF size, qreal dpr, Draw&& draw) {
  // A linear search over at most 12 entries. A hit moves to the back, and when the cache is full
  // the front, the least recent entry, is dropped. The returned reference holds only until the
  // next call, which may rotate or erase entries.
  static std::vector<std::pair<QString, QImage>> cache;
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->first == key) {
      if (it != cache.end() - 1) std::rotate(it, it + 1, cache.end());  // most recent last
      return cache.back().second;
    }
  }
  if (cache.size() >= 12) cache.erase(cache.begin());
  QImage image(device_pixels(size.width(), dpr), device_pixels(size.height(), dpr),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  {
    QPainter layer(&image);
    layer.setRenderHint(QPainter::Antialiasing);
    draw(layer);
  }
  cache.emplace_back(key, std::move(image));
  return cache.back().second;
}

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// One pill in its box: rounded fill, icon, label.
void draw_badge(QPainter& p, const BadgePill& pill, const QRectF& box, qreal dpr) {
  p.save();
  p.setFont(fonts().small);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(pill.fill));
  p.drawRoundedRect(box, 4, 4);
  // Pill inside: 6 px padding, a 12 px icon and a 4 px gap before the label. card_face_layout adds
  // the same widths plus 6 px of right padding.
  const QRectF icon_box(box.x() + 6, box.y() + (box.height() - 12) / 2, 12, 12);
  draw_icon(p, icon_image(pill.icon, false, pill.ink, device_pixels(12, dpr)), icon_box);
  p.setPen(to_qcolor(pill.ink));
  p.drawText(QRectF(icon_box.right() + 4, box.y(), box.width() - 6 - 12 - 4, box.height()),
             Qt::AlignVCenter | Qt::AlignLeft, qtext(pill.label));
  p.restore();
}

// One mark in its box: dot (checked when earned), label.
void draw_mark(QPainter& q, const CardMark& mark, const QRectF& box, qreal dpr) {
  q.save();
  q.setFont(fonts().small);
  const qreal mark_height = box.height();
  // A 10 px dot in the 11 px slot card_face_layout reserves, offset by half a pixel so its 1 px
  // pen lies on whole pixels at dpr 1.
  const QRectF dot(box.x() + 0.5, box.y() + (mark_height - 11) / 2 + 0.5, 10, 10);
  q.setBrush(mark.earned ? QBrush(to_qcolor(mark.dot_fill)) : QBrush(Qt::NoBrush));
  q.setPen(QPen(to_qcolor(mark.dot_border), 1));
  q.drawEllipse(dot);
  if (mark.earned) {
    const QRectF check(dot.center().x() - 4, dot.center().y() - 4, 8, 8);
    draw_icon(q, icon_image(BadgeIcon::Crown, true, kCardDarkText, device_pixels(8, dpr)), check);
  }
  q.setPen(to_qcolor(mark.text));
  q.drawText(QRectF(box.x() + 15, box.y(), box.width() - 15, mark_height),
             Qt::AlignVCenter | Qt::AlignLeft, qtext(mark.label));
  q.restore();
}

void paint_badges(QPainter& p, const CardFaceSpec& spec, const CardFaceLayout& layout, qreal dpr) {
  // Stops at the shorter list; for the same spec card_face_layout makes one box per pill, so the
  // two lists match.
  for (std::size_t i = 0; i < spec.badges.size() && i < layout.badges.size(); ++i) {
    draw_badge(p, spec.badges[i], layout.badges[i], dpr);
  }
}

void paint_name_block(QPainter& p, const CardFaceSpec& spec, const CardFaceLayout& layout,
                      qreal dpr) {
  if (!spec.name_block || spec.name_opacity <= 0) return;
  const QString name = spec.card ? qtext(spec.card->name_text()) : QString();
  const QRectF block = layout.name_block;
  // The origin lets the same drawing go straight onto p (origin 0) or into a layer picture whose
  // top left is the block's.
  const auto draw = [&](QPainter& q, QPointF origin) {
    q.setFont(fonts().name);
    q.setPen(QColor(255, 255, 255));
    q.drawText(layout.name.translated(-origin), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter,
               name);
    for (std::size_t i = 0; i < spec.marks.size(); ++i) {
      draw_mark(q, spec.marks[i], layout.marks[i].translated(-origin), dpr);
    }
  };
  p.save();
  p.setOpacity(p.opacity() * spec.name_opacity);
  // Only a lifted face uses the cached picture; the grid draws its text directly on every paint.
  if (spec.a > 0) {
    // The key holds the name, the name width, dpr and each mark's earned flag and dot alpha.
    QString key = QStringLiteral("name|%1|%2|%3").arg(name).arg(layout.name.width()).arg(dpr);
    for (const CardMark& mark : spec.marks) {
      key += QStringLiteral("|%1:%2").arg(mark.earned).arg(mark.dot_fill.a);
    }
    const QImage& image =
        cached_layer(key, block.size(), dpr, [&](QPainter& q) { draw(q, block.topLeft()); });
    p.drawImage(block.topLeft(), image);
  } else {
    draw(p, QPointF(0, 0));
  }
  p.restore();
}

void paint_stat_panel(QPainter& p, const CardFaceSpec& spec, const QRectF& inner, qreal dpr) {
  if (!spec.stat_panel || spec.stat_opacity <= 0 || !spec.card) return;
  const QFontMetricsF title_fm(fonts().panel_name);
  const QFontMetricsF line_fm(fonts().panel);
  // Example: a 15 px line gives an 18 px row; with a 21 px title and five lines, content is 21 + 6
  // + 90 = 117 and the panel is 44 + 117 + 12 = 173 px high.
  const qreal row_height = 1.5 + line_fm.height() + 1.5;
  const auto& lines = spec.card->stat_lines;
  const qreal content = title_fm.height() + 6 + row_height * static_cast<qreal>(lines.size());
  const qreal height = 44 + content + 12;
  // stat_bottom raises the panel above the inner bottom.
  const qreal bottom = inner.bottom() - spec.stat_bottom;
  const QRectF panel(inner.left(), bottom - height, inner.width(), height);

  const QString name = qtext(spec.card->name_text());
  QString key = QStringLiteral("stats|%1|%2|%3").arg(name).arg(panel.width()).arg(dpr);
  for (const StatLine& line : lines) key += QLatin1Char('|') + qtext(line.value);
  const QImage& image = cached_layer(key, panel.size(), dpr, [&](QPainter& q) {
    const QRectF local(QPointF(0, 0), panel.size());
    QLinearGradient gradient(local.topLeft(), local.bottomLeft());
    gradient.setColorAt(0, to_qcolor(rgb(0x0D1021, 0)));
    gradient.setColorAt(0.34, to_qcolor(rgb(0x0D1021, 0xF5)));
    gradient.setColorAt(1, to_qcolor(rgb(0x0D1021, 0xF5)));
    QPainterPath shape;
    shape.addRoundedRect(local, kCardInnerRadius, kCardInnerRadius);
    // The union keeps rounded corners only at the bottom, because the added rectangle squares off
    // the top half.
    shape.addRect(QRectF(0, 0, local.width(), local.height() / 2));
    shape.setFillRule(Qt::WindingFill);  // the two shapes overlap: their union
    q.fillPath(shape.simplified(), gradient);

    const qreal left = 12;
    const qreal width = local.width() - 24;
    // Text starts so that it ends 12 px above the panel bottom, leaving the top 44 px to the
    // transparent part of the gradient.
    qreal y = local.bottom() - 12 - content;
    q.setFont(fonts().panel_name);
    q.setPen(QColor(255, 255, 255));
    q.drawText(QRectF(left, y, width, title_fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title_fm.elidedText(name, Qt::ElideRight, width));
    y += title_fm.height() + 6;
    for (const StatLine& line : lines) {
      const QRectF row(left, y + 1.5, width, line_fm.height());
      q.setFont(fonts().panel);
      q.setPen(to_qcolor(kCardPanelText));
      q.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, qtext(line.label));
      q.setFont(fonts().panel_value);
      q.setPen(QColor(255, 255, 255));
      q.drawText(row, Qt::AlignRight | Qt::AlignVCenter, qtext(line.value));
      y += row_height;
    }
  });
  p.save();
  p.setOpacity(p.opacity() * spec.stat_opacity);
  p.drawImage(panel.topLeft(), image);
  p.restore();
}

}  // namespace

CardFaceLayout card_face_layout(const CardFaceSpec& spec, QSizeF size) {
  CardFaceLayout out;
  const QRectF inner = inner_box(size);
  // Badge row: pills left to right from the top left, wrapping onto further lines.
  {
    const QFontMetricsF fm(fonts().small);
    const qreal left = inner.left() + 8;
    const qreal right = inner.right() - 8;
    const qreal height = 3 + std::max<qreal>(12, fm.height()) + 3;
    qreal x = left;
    qreal y = inner.top() + 9;
    for (const BadgePill& pill : spec.badges) {
      const qreal width = 6 + 12 + 4 + fm.horizontalAdvance(qtext(pill.label)) + 6;
      // A pill wraps only when it is not first on its line, so a pill wider than the row stays
      // alone on its line and runs past the right edge.
      if (x > left && x + width > right) {
        x = left;
        y += height + 3;
      }
      out.badges.emplace_back(x, y, width, height);
      x += width + 3;
    }
  }
  // Name block: the name (wrapped), then the marks (dot, 4 px, label; 10 px between the marks,
  // 4 px between lines when they wrap), above the bottom of the face.
  const QFontMetricsF name_fm(fonts().name);
  const QFontMetricsF mark_fm(fonts().small);
  const qreal left = inner.left() + 12;
  const qreal width = std::max<qreal>(0, inner.width() - 12 - 8);
  const QString name = spec.card ? qtext(spec.card->name_text()) : QString();
  // Lines are spaced at a fixed 18 × 1.18 px; the measured height serves only to count the lines.
  // Example: 44 px measured with 22 px spacing gives 2 lines and a name height of 42.48.
  const qreal line = 18 * 1.18;
  const QRectF measured =
      name_fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, name);
  out.name_lines =
      std::max(1, static_cast<int>(std::lround(measured.height() / name_fm.lineSpacing())));
  const qreal name_height = line * out.name_lines;
  const qreal mark_height = std::max<qreal>(11, mark_fm.height());
  qreal x = 0;
  qreal y = 0;
  std::vector<QRectF> marks;
  for (const CardMark& mark : spec.marks) {
    const qreal w = 11 + 4 + mark_fm.horizontalAdvance(qtext(mark.label));
    // Marks follow the same wrap rule in block-local coordinates, with 10 px between marks and 4
    // px between their lines.
    if (x > 0 && x + w > width) {
      x = 0;
      y += mark_height + 4;
    }
    marks.emplace_back(x, y, w, mark_height);
    x += w + 10;
  }
  const qreal marks_height = y + mark_height;
  const qreal bottom = inner.bottom() - spec.name_bottom;
  // The block is stacked upward from the bottom: marks, a 7 px gap, then the name. Example: 200 px
  // of inner bottom, name_bottom 12, marks 14 and name 42.48 put the top at about 124.5.
  const qreal top = bottom - marks_height - 7 - name_height;
  out.name_block = QRectF(left, top, width, bottom - top);
  out.name = QRectF(left, top, width, name_height);
  // The mark boxes move from block-local to face coordinates, under the name and the 7 px gap.
  for (QRectF& m : marks) m.translate(left, top + name_height + 7);
  out.marks = std::move(marks);
  return out;
}

namespace {

// A picture of `pixels` (logical size pixels / dpr) drawn by `draw`, kept in a small cache under
// `key`: the node-drawn faces share these pictures, so the cache holds one per size and theme.
template <class Draw>
QImage shared_picture(const QString& key, QSize pixels, qreal dpr, Draw&& draw) {
  // A linear search with no reordering on a hit; at 48 entries the oldest is dropped. The QImage
  // is returned by value and shares its pixel data with the cached copy.
  static std::vector<std::pair<QString, QImage>> cache;
  for (const auto& [k, image] : cache) {
    if (k == key) return image;
  }
  if (cache.size() >= 48) cache.erase(cache.begin());
  QImage image(std::max(1, pixels.width()), std::max(1, pixels.height()),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The logical size comes from the real pixel count, so drawing covers the picture exactly.
    draw(p, QSizeF(image.width() / dpr, image.height() / dpr));
  }
  cache.emplace_back(key, image);
  return image;
}

QSize picture_pixels(QSizeF logical, qreal dpr) {
  // The 0.01 slack keeps a product that lands just above a whole number, such as 30.000001, at 30
  // rather than 31.
  return QSize(static_cast<int>(std::ceil(logical.width() * dpr - 0.01)),
               static_cast<int>(std::ceil(logical.height() * dpr - 0.01)));
}

}  // namespace

QImage card_frame_picture(QSize pixels, qreal dpr, Rgba border, Rgba surface) {
  const QString key = QStringLiteral("frame|%1x%2|%3|%4|%5")
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .arg(dpr)
                          .arg(QString::fromStdString(format_rgba(border)),
                               QString::fromStdString(format_rgba(surface)));
  return shared_picture(key, pixels, dpr, [&](QPainter& p, QSizeF size) {
    p.fillPath(rounded(QRectF(QPointF(0, 0), size), kCardRadius), to_qcolor(border));
    p.fillPath(rounded(inner_box(size), kCardInnerRadius), to_qcolor(surface));
  });
}

QImage card_veil_picture(QSize pixels, qreal dpr, bool badge_veil) {
  const QString key = QStringLiteral("veil|%1x%2|%3|%4")
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .arg(dpr)
                          .arg(badge_veil);
  // Without the badge veil the upper half is clear: the picture holds the lower half only.
  const int skipped = badge_veil ? 0 : pixels.height() / 2;
  return shared_picture(
      key, QSize(pixels.width(), pixels.height() - skipped), dpr, [&](QPainter& p, QSizeF) {
        const QRectF box(0, -skipped / dpr, pixels.width() / dpr, pixels.height() / dpr);
        const QPainterPath path = rounded(box, kCardInnerRadius);
        // The default CardFaceSpec supplies the veil colour, so this picture always uses that
        // colour.
        if (badge_veil) p.fillPath(path, to_qcolor(CardFaceSpec{}.badge_veil_colour));
        p.fillPath(path, bottom_shade(box));
      });
}

QImage card_badge_picture(const BadgePill& pill, QSizeF box, qreal dpr) {
  // Keyed by badge kind and box only, not by label or colours, so one picture serves every pill of
  // that kind at that size.
  const QString key = QStringLiteral("badge|%1|%2|%3|%4")
                          .arg(static_cast<int>(pill.badge))
                          .arg(box.width())
                          .arg(box.height())
                          .arg(dpr);
  return shared_picture(key, picture_pixels(box, dpr), dpr, [&](QPainter& p, QSizeF) {
    draw_badge(p, pill, QRectF(QPointF(0, 0), box), dpr);
  });
}

QImage card_mark_picture(const CardMark& mark, QSizeF box, qreal dpr) {
  const QString key = QStringLiteral("mark|%1|%2|%3|%4|%5|%6")
                          .arg(qtext(mark.label))
                          .arg(mark.earned)
                          .arg(mark.dot_fill.a)
                          .arg(box.width())
                          .arg(box.height())
                          .arg(dpr);
  return shared_picture(key, picture_pixels(box, dpr), dpr, [&](QPainter& p, QSizeF) {
    draw_mark(p, mark, QRectF(QPointF(0, 0), box), dpr);
  });
}

QFont card_name_font() {
  return fonts().name;
}

QFont card_font(qreal pixel_size, bool semibold) {
  QFont font(QStringLiteral("Inter Variable"));
  // The pixel size is truncated to a whole number.
  font.setPixelSize(static_cast<int>(pixel_size));
  font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
  return font;
}

QByteArray crown_svg() {
  static const QByteArray kSvg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"48 48 160 160\" width=\"48\" "
      "height=\"48\"><path fill=\"currentColor\" d=\"M68 186 L52 86 L98 126 L128 66 L158 126 "
      "L204 86 L188 186 Z\"/></svg>";
  return with_colour(kSvg, kCardDarkText);
}

const QImage& crown_icon() {
  static QImage crown;
  static std::once_flag once;
  // call_once renders the crown once, even when the first calls come from several threads.
  std::call_once(once, [] { crown = render_svg(crown_svg(), 48); });
  return crown;
}

ShadowPicture card_shadow_picture(QSizeF size, const CardShadow& shadow, qreal dpr) {
  struct Key {
    int w, h, dpr100;
    float blur, spread;
    std::uint32_t rgb;
    auto operator<=>(const Key&) const = default;
  };
  static std::map<Key, ShadowPicture> cache;
  // Size is quantised to quarter pixels and dpr to hundredths. The colour's alpha stays out of the
  // key because paint_card_with_glow applies it as opacity.
  const Key key{qRound(size.width() * 4),
                qRound(size.height() * 4),
                qRound(dpr * 100),
                shadow.blur,
                shadow.spread,
                (std::uint32_t{shadow.colour.r} << 16) | (shadow.colour.g << 8) | shadow.colour.b};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Past 64 entries the whole cache is cleared rather than trimmed.
  if (cache.size() > 64) cache.clear();  // sizes of a few window widths at most

  const qreal blur = shadow.blur;
  const QRectF shape = QRectF(QPointF(0, 0), size)
                           .translated(shadow.dx, shadow.dy)
                           .adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
  const qreal radius = std::max<qreal>(0, kCardRadius + shadow.spread);
  // The area grows by blur on every side so the blurred tail fits. Example: a 100×147 card with
  // spread 2 and blur 20 gives a 144×191 logical area.
  const QRectF area = shape.adjusted(-blur, -blur, blur, blur);
  const int width = device_pixels(area.width(), dpr);
  const int height = device_pixels(area.height(), dpr);

  QImage alpha(width, height, QImage::Format_Alpha8);
  alpha.fill(0);
  {
    QPainter p(&alpha);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dpr, dpr);
    p.translate(-area.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(shape, radius, radius);
  }
  std::vector<float> plane(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uchar* line = alpha.constScanLine(y);
    for (int x = 0; x < width; ++x) plane[static_cast<std::size_t>(y) * width + x] = line[x];
  }
  // Sigma is half the blur, in device pixels.
  box_blur(plane, width, height, static_cast<float>(blur / 2 * dpr));
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int a = std::clamp(
          static_cast<int>(std::lround(plane[static_cast<std::size_t>(y) * width + x])), 0, 255);
      // Each pixel takes the shadow's RGB with the blurred coverage as alpha, premultiplied to
      // match the image format.
      line[x] = qPremultiply(qRgba(shadow.colour.r, shadow.colour.g, shadow.colour.b, a));
    }
  }
  picture.setDevicePixelRatio(dpr);
  ShadowPicture out{picture, area.topLeft()};
  cache.emplace(key, out);
  return out;
}

void paint_card_face(QPainter& p, const CardFaceSpec& spec, QSizeF size) {
  // Faces of 2 px or less have no inner box and draw nothing.
  if (size.width() <= 2 || size.height() <= 2) return;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QRectF outer(QPointF(0, 0), size);
  const QRectF inner = inner_box(size);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath root = rounded(outer, kCardRadius);
  // Everything after this is clipped to the rounded outer card, so grown art and veils never spill
  // past it.
  p.setClipPath(root, Qt::IntersectClip);
  // Root: background and border.
  p.fillPath(root, to_qcolor(spec.border));
  p.fillPath(rounded(inner, kCardInnerRadius), to_qcolor(spec.surface));

  const QPainterPath inner_path = rounded(inner, kCardInnerRadius);
  // 1. Art, grown by z around the centre.
  if (spec.art_layer && spec.art && !spec.art->image.isNull()) {
    const QSize pixels(device_pixels(inner.width(), dpr), device_pixels(inner.height(), dpr));
    const QImage& art = art_variant(*spec.art, pixels, spec.grayscale);
    // Example: z=0.1 on a 98 px inner box puts the art at x = 1 - 4.9 = -3.9 with a width of
    // 107.8.
    const QRectF target(inner.left() - spec.z / 2 * inner.width(),
                        inner.top() - spec.z / 2 * inner.height(), (1 + spec.z) * inner.width(),
                        (1 + spec.z) * inner.height());
    p.save();
    // The art is clipped to its own grown rounded box, whose corners lie outside the inner box;
    // layer 7 covers them.
    p.setClipPath(rounded(target, kCardInnerRadius), Qt::IntersectClip);
    // Smooth scaling is needed only when zoomed, since at z=0 the art is already at device size.
    if (spec.z > 0) p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, art);
    p.restore();
  }
  // 2. Badge veil.
  if (spec.badge_veil) p.fillPath(inner_path, to_qcolor(spec.badge_veil_colour));
  // 3. Bottom shade.
  p.fillPath(inner_path, bottom_shade(inner));
  // The layout is recomputed on every paint from the same fonts the text is drawn with.
  const CardFaceLayout layout = card_face_layout(spec, size);
  // 4. Badge row.
  paint_badges(p, spec, layout, dpr);
  // 5. Name block.
  paint_name_block(p, spec, layout, dpr);
  // 6. Stat panel.
  paint_stat_panel(p, spec, inner, dpr);
  // 7. Corner mask: paints the corners outside the rounded box that the grown art reaches.
  if (spec.corner_mask) {
    // Odd-even fill leaves only the ring between the inner box grown by 10 px and the inner box
    // itself.
    QPainterPath mask = rounded(inner.adjusted(-10, -10, 10, 10), 20);
    mask.addPath(rounded(inner, kCardRadius));
    mask.setFillRule(Qt::OddEvenFill);
    p.fillPath(mask, to_qcolor(spec.corner_mask_colour));
    // The border lies under the mask; drawn again so the frame stays whole.
    QPainterPath frame = root;
    frame.addPath(rounded(inner, kCardInnerRadius));
    frame.setFillRule(Qt::OddEvenFill);
    p.fillPath(frame, to_qcolor(spec.border));
  }
  // 8. Dim veil.
  if (spec.dim_veil) p.fillPath(inner_path, to_qcolor(spec.dim_colour));
  p.restore();
}

void paint_card_with_glow(QPainter& p, const CardFaceSpec& spec, QSizeF size) {
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (const CardShadow& shadow : spec.shadows) {
    // Fully transparent shadows are skipped before any picture is built.
    if (shadow.colour.a == 0) continue;
    const ShadowPicture picture = card_shadow_picture(size, shadow, dpr);
    p.save();
    p.setOpacity(p.opacity() * shadow.colour.a / 255.0);
    p.drawImage(picture.origin, picture.image);
    p.restore();
  }
  // The face is painted after the shadows so they lie beneath it.
  paint_card_face(p, spec, size);
}

}  // namespace th
