#pragma once
// Where the views take champion portraits from. A view owns one image source; the view's render
// starts a frame, and the portraits drawn in that frame are requested from the source, which may
// drop every image not requested since the previous frame.

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <memory>

#include "app/card_images/card_images.h"

namespace th {

class PortraitImages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the views' owner")

 public:
  using QObject::QObject;
  ~PortraitImages() override = default;

  // The start of a frame of the owning view.
  virtual void begin_frame() = 0;
  // The image at `path` for a box of `pixels` device pixels (empty: as stored), or a null image
  // when it cannot be shown (yet).
  virtual QImage portrait(const QString& path, QSize pixels) = 0;

 signals:
  // The portraits drawn from this source should be painted again (a frame began, or an image
  // finished loading).
  void repaintNeeded();
};

// The view's own card image cache: files decoded off the UI thread, the images of the previous
// frame kept. Each completed load and each new frame asks the portraits to paint again.
class CardImagesPortraits : public PortraitImages {
  Q_OBJECT

 public:
  explicit CardImagesPortraits(QObject* parent = nullptr);
  ~CardImagesPortraits() override;

  void begin_frame() override;
  QImage portrait(const QString& path, QSize pixels) override;
  CardImages& cache() { return *cache_; }

 private:
  std::unique_ptr<CardImages> cache_;
};

// A square portrait with rounded corners; the placeholder colour fills it without a path or
// while the image cannot be shown.
class PortraitItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(th::PortraitImages* images READ images WRITE set_images NOTIFY changed)
  Q_PROPERTY(QString path READ path WRITE set_path NOTIFY changed)
  Q_PROPERTY(qreal radius READ radius WRITE set_radius NOTIFY changed)
  Q_PROPERTY(QColor placeholder READ placeholder WRITE set_placeholder NOTIFY changed)

 public:
  explicit PortraitItem(QQuickItem* parent = nullptr);

  PortraitImages* images() const { return images_; }
  void set_images(PortraitImages* images);
  QString path() const { return path_; }
  void set_path(const QString& path);
  qreal radius() const { return radius_; }
  void set_radius(qreal radius);
  QColor placeholder() const { return placeholder_; }
  void set_placeholder(const QColor& color);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QPointer<PortraitImages> images_;
  QMetaObject::Connection repaint_;
  QString path_;
  qreal radius_ = 0;
  QColor placeholder_;
};

}  // namespace th
