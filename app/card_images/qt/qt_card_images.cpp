#include "app/card_images/qt/qt_card_images.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>

namespace th {

QImage decode_card_image(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // no format given: it is read from the bytes
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull()) return {};
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  return image.format() == format ? image : image.convertToFormat(format);
}

QtCardImageLoader::QtCardImageLoader(QThreadPool* pool)
    : pool_(pool), alive_(std::make_shared<int>(0)) {}

QtCardImageLoader::~QtCardImageLoader() = default;

void QtCardImageLoader::load(const std::filesystem::path& path,
                             std::function<void(CardImageHandle)> done) {
  std::weak_ptr<int> alive = alive_;
  pool_->start([path, done = std::move(done), alive]() mutable {
    QImage image = decode_card_image(path);
    CardImageHandle handle;
    if (!image.isNull()) {
      auto decoded = std::make_shared<CardImage>();
      decoded->image = std::move(image);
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
