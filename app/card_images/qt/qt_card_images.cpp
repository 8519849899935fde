#include "app/card_images/qt/qt_card_images.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace th {

CoverScale cover_scale(QSize source, QSize box) {
  if (source.isEmpty() || box.isEmpty()) return {};
  const double scale = std::max(static_cast<double>(box.width()) / source.width(),
                                static_cast<double>(box.height()) / source.height());
  const QSize scaled(
      std::max(box.width(), static_cast<int>(std::lround(source.width() * scale))),
      std::max(box.height(), static_cast<int>(std::lround(source.height() * scale))));
  return {scaled, QRect((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2,
                        box.width(), box.height())};
}

QImage grayscale_card_image(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      const int luma = (2126 * qRed(c) + 7152 * qGreen(c) + 722 * qBlue(c) + 5000) / 10000;
      line[x] = qRgba(luma, luma, luma, qAlpha(c));
    }
  }
  return out;
}

QImage decode_card_image(const std::filesystem::path& path, const CardImageFit& fit) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // no format given: it is read from the bytes
  reader.setDecideFormatFromContent(true);
  if (!fit.empty()) {
    const CoverScale cover = cover_scale(reader.size(), QSize(fit.width, fit.height));
    if (cover.scaled.isEmpty()) return {};
    reader.setScaledSize(cover.scaled);
    reader.setScaledClipRect(cover.clip);
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  if (fit.grayscale) return grayscale_card_image(image);
  return image.format() == format ? image : image.convertToFormat(format);
}

QtCardImageLoader::QtCardImageLoader(QThreadPool* pool)
    : pool_(pool), alive_(std::make_shared<int>(0)) {}

QtCardImageLoader::~QtCardImageLoader() = default;

void QtCardImageLoader::load(const std::filesystem::path& path,
                             std::function<void(CardImageHandle)> done) {
  load_fitted(path, {}, std::move(done));
}

void QtCardImageLoader::load_fitted(const std::filesystem::path& path, const CardImageFit& fit,
                                    std::function<void(CardImageHandle)> done) {
  std::weak_ptr<int> alive = alive_;
  pool_->start([path, fit, done = std::move(done), alive]() mutable {
    QImage image = decode_card_image(path, fit);
    CardImageHandle handle;
    if (!image.isNull()) {
      auto decoded = std::make_shared<CardImage>();
      decoded->image = std::move(image);
      decoded->fit = fit;
      handle = std::move(decoded);
    }
    // The application object lives on the UI thread and outlives every view; a loader that is
    // gone by then takes its pending answers with it.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [done = std::move(done), handle = std::move(handle), alive] {
          if (alive.lock()) done(handle);
        },
        Qt::QueuedConnection);
  });
}

std::shared_ptr<CardImageLoader> shared_card_image_loader() {
  static std::shared_ptr<CardImageLoader> loader = std::make_shared<QtCardImageLoader>();
  return loader;
}

}  // namespace th
