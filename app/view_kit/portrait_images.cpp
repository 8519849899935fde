/*
 * Supplies champion portraits to QML items. CardImagesPortraits wraps a CardImages cache; both the
 * cache's load-done callback and each begin_frame raise repaintNeeded. PortraitItem listens to the
 * source it is given and schedules update() on that signal and on any change of its own
 * properties. At paint time the item asks the source for an image sized in device pixels and draws
 * it cover-fit inside a rounded clip. When no image comes back, it fills the clip with the
 * placeholder colour instead.
 */
#include "app/view_kit/portrait_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>

#include "app/card_images/qt/qt_card_images.h"

namespace th {

// The cache's callback only emits repaintNeeded, so each item bound to this source repaints and
// asks for its image again.
CardImagesPortraits::CardImagesPortraits(QObject* parent)
    : PortraitImages(parent),
      cache_(std::make_unique<CardImages>(shared_card_image_loader(),
                                          [this] { emit repaintNeeded(); })) {}

CardImagesPortraits::~CardImagesPortraits() = default;

void CardImagesPortraits::begin_frame() {
  // The cache is told of the new frame before the repaint request, so the portrait calls those
  // repaints cause are counted in the new frame.
  cache_->start_image_frame();
  emit repaintNeeded();
}

QImage CardImagesPortraits::portrait(const QString& path, QSize pixels) {
  const CardImageAnswer answer =
      cache_->load_card_image(path.toStdString(), {pixels.width(), pixels.height(), false});
  // Any status other than Loaded, or an answer without an image, yields a null QImage, which
  // PortraitItem paints as the placeholder.
  if (answer.status != CardImageStatus::Loaded || !answer.image) return {};
  return answer.image->image;
}

PortraitItem::PortraitItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &PortraitItem::changed, this, [this] { update(); });
}

void PortraitItem::set_images(PortraitImages* images) {
  if (images_ == images) return;
  // The old source is disconnected first, so a replaced source no longer repaints this item; a
  // null source leaves no connection behind.
  disconnect(repaint_);
  images_ = images;
  if (images_)
    repaint_ = connect(images_, &PortraitImages::repaintNeeded, this, [this] { update(); });
  emit changed();
}

void PortraitItem::set_path(const QString& path) {
  if (path_ == path) return;
  path_ = path;
  emit changed();
}

void PortraitItem::set_radius(qreal radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  emit changed();
}

void PortraitItem::set_placeholder(const QColor& color) {
  if (placeholder_ == color) return;
  placeholder_ = color;
  emit changed();
}

void PortraitItem::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  QPainterPath clip;
  clip.addRoundedRect(box, radius_, radius_);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  QImage image;
  if (!path_.isEmpty() && images_) {
    // Sizes are asked for in device pixels, at least 1 each: a 40×40 item at ratio 2 requests
    // 80×80, and a zero-width item still requests a width of 1.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    image = images_->portrait(
        path_, QSize(std::max(1, qRound(width() * dpr)), std::max(1, qRound(height() * dpr))));
  }
  if (image.isNull()) {
    painter->fillPath(clip, placeholder_);
    return;
  }
  painter->setClipPath(clip);
  // Cover fit: the image fills the box, centred, its excess cut off.
  const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
  // Example: a 100×50 image in an 80×80 box scales to 160×80, so x is (80−160)/2 = −40 and 40
  // pixels on each side fall outside the clip.
  const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                      scaled.width(), scaled.height());
  painter->drawImage(target, image);
}

}  // namespace th
