/*
 * Caches decoded portraits per frame and paints one into a rounded box. Every path asked for is
 * recorded, and begin_frame drops the images not asked for since its previous call. A caller that
 * begins each frame thus keeps only the portraits in use. PortraitItem repaints on any setter
 * change. It paints the cached image, or the placeholder colour when there is no path, no image
 * source or the image fails to load.
 */
#include "app/page/view_kit/portrait_images.h"

#include <QPainter>
#include <QPainterPath>

namespace th {

void FilePortraitImages::begin_frame() {
  for (auto it = images_.begin(); it != images_.end();) {
    if (requested_.contains(it.key())) {
      ++it;
    } else {
      it = images_.erase(it);
    }
  }
  requested_.clear();
}

QImage FilePortraitImages::portrait(const QString& path) {
  requested_.insert(path);
  auto it = images_.find(path);
  // A path that fails to load is cached as a null image too. It is not retried while each frame
  // keeps asking for it.
  if (it == images_.end()) it = images_.insert(path, QImage(path));
  return it.value();
}

PortraitItem::PortraitItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &PortraitItem::changed, this, [this] { update(); });
}

void PortraitItem::set_images(PortraitImages* images) {
  if (images_ == images) return;
  images_ = images;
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
  if (!path_.isEmpty() && images_) image = images_->portrait(path_);
  if (image.isNull()) {
    painter->fillPath(clip, placeholder_);
    return;
  }
  painter->setClipPath(clip);
  // Cover fit: the image fills the box, centred, its excess cut off.
  const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                      scaled.width(), scaled.height());
  painter->drawImage(target, image);
}

}  // namespace th
