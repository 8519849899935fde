/*
 * Decodes card images with QImageReader, scaled to cover a fit box, then made grey and given
 * rounded corners, and runs the decodes on a small pool of threads. load_fitted queues a job and
 * starts a thread when queued jobs outnumber the threads not decoding, up to the maximum. Each
 * thread pops a job, decodes outside the lock, and posts the answer into the application object's
 * event loop, where it runs only if the loader's token still lives. busy_ counts decodes in
 * progress, so wait_for_loads can wait for an empty queue with nothing decoding, and stop empties
 * the queue and joins the threads. One process-wide loader is made on first use and registers stop
 * as a Qt post routine.
 */
#include "app/card_images/qt/qt_card_images.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <system_error>

namespace th {

CoverScale cover_scale(QSize source, QSize box) {
  // An empty scaled size is what decode_card_image treats as a failure.
  if (source.isEmpty() || box.isEmpty()) return {};
  // The larger factor covers both sides: a 400 x 300 source over a 100 x 100 box scales by
  // max(0.25, 0.333), giving 133 x 100 with clip x = (133 - 100) / 2 = 16, y = 0, 100 x 100.
  const double scale = std::max(static_cast<double>(box.width()) / source.width(),
                                static_cast<double>(box.height()) / source.height());
  // The max keeps rounding from landing one pixel short of the box, so the clip always lies inside
  // the scaled image.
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
      // These are Rec. 709 weights in fixed point over 10000, with +5000 rounding to nearest;
      // white gives (2126 + 7152 + 722) * 255 / 10000 = 255. A weighted mean of premultiplied
      // channels never exceeds alpha, so the pixel stays valid.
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
    // Set before read, so the decoder itself returns the box-sized crop.
    reader.setScaledSize(cover.scaled);
    reader.setScaledClipRect(cover.clip);
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  // Rounded corners need an alpha channel even for an opaque JPEG.
  const QImage::Format format = image.hasAlphaChannel() || fit.corner_radius > 0
                                    ? QImage::Format_ARGB32_Premultiplied
                                    : QImage::Format_RGB32;
  if (fit.grayscale) {
    image = grayscale_card_image(image);
  } else if (image.format() != format) {
    image = image.convertToFormat(format);
  }
  if (fit.corner_radius > 0) round_card_image_corners(image, fit.corner_radius);
  return image;
}

void round_card_image_corners(QImage& image, int radius) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRectF box(0, 0, image.width(), image.height());
  QPainterPath outside;
  outside.addRect(box);
  // Under the odd-even rule, only the area inside the rectangle and outside the rounded one, the
  // four corners, is filled.
  outside.addRoundedRect(box, radius, radius);
  outside.setFillRule(Qt::OddEvenFill);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // DestinationOut with opaque black clears the image's alpha where the path covers it, partly
  // along the antialiased edge.
  p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  p.fillPath(outside, Qt::black);
}

namespace {

// Hands the answer to the UI thread; a loader gone by then takes its pending answers with it.
void post_answer(std::function<void(CardImageHandle)> done, CardImageHandle handle,
                 std::weak_ptr<int> alive) {
  // The application object lives on the UI thread and outlives every decode thread: the end of
  // the program stops the decodes before it goes.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [done = std::move(done), handle = std::move(handle), alive = std::move(alive)] {
        if (alive.lock()) done(handle);
      },
      Qt::QueuedConnection);
}

}  // namespace

unsigned QtCardImageLoader::default_threads() {
  // The ideal thread count is clamped to between 1 and 4.
  return static_cast<unsigned>(std::clamp(QThread::idealThreadCount(), 1, 4));
}

QtCardImageLoader::QtCardImageLoader(unsigned threads)
    : max_threads_(std::max(threads, 1u)), alive_(std::make_shared<int>(0)) {}

QtCardImageLoader::~QtCardImageLoader() {
  stop();
}

void QtCardImageLoader::load(const std::filesystem::path& path,
                             std::function<void(CardImageHandle)> done) {
  load_fitted(path, {}, std::move(done));
}

void QtCardImageLoader::load_fitted(const std::filesystem::path& path, const CardImageFit& fit,
                                    std::function<void(CardImageHandle)> done) {
  std::unique_lock lock(mutex_);
  queue_.push_back(Job{path, fit, std::move(done)});
  // Threads not decoding are waiting for a job, or about to take one.
  const std::size_t free_threads = threads_.size() - busy_;
  // With 2 threads, 1 busy and now 2 jobs queued, 2 > 1 and a third thread starts if max_threads_
  // allows.
  if (queue_.size() > free_threads && threads_.size() < max_threads_) {
    try {
      threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      if (threads_.empty()) {
        // No thread to decode on: the load fails.
        Job job = std::move(queue_.back());
        queue_.pop_back();
        lock.unlock();
        // Posted after unlocking; the answer is null, as for a failed decode.
        post_answer(std::move(job.done), nullptr, alive_);
        return;
      }
    }
  }
  wake_.notify_one();
}

void QtCardImageLoader::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Checked before the queue, so a stop ends each thread without taking another job.
    if (stopping_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    QImage image = decode_card_image(job.path, job.fit);
    CardImageHandle handle;
    if (!image.isNull()) {
      auto decoded = std::make_shared<CardImage>();
      decoded->image = std::move(image);
      decoded->fit = job.fit;
      handle = std::move(decoded);
    }
    post_answer(std::move(job.done), std::move(handle), alive_);
    // The job is reset before relocking, so its callback and path are destroyed outside the lock.
    job = {};
    lock.lock();
    --busy_;
    // This wakes wait_for_loads only once the last decode ends with nothing queued.
    if (busy_ == 0 && queue_.empty()) idle_.notify_all();
  }
}

void QtCardImageLoader::wait_for_loads() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void QtCardImageLoader::stop() {
  std::deque<Job> dropped;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // The dropped jobs are destroyed when this function returns, outside the lock, and are never
    // answered.
    dropped.swap(queue_);
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
  {
    std::lock_guard lock(mutex_);
    // Cleared after the join, so a later load can start threads again.
    stopping_ = false;
  }
  idle_.notify_all();
}

std::size_t QtCardImageLoader::threads() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

namespace {

const std::shared_ptr<QtCardImageLoader>& shared_loader() {
  // A function-local static is made once, on the first call, and the post routine is registered
  // with it.
  static const std::shared_ptr<QtCardImageLoader> loader = [] {
    // Its threads post to the application object: they are joined before that object goes
    // (the destructor of the application runs the post routines first).
    qAddPostRoutine(stop_card_image_loads);
    return std::make_shared<QtCardImageLoader>();
  }();
  return loader;
}

}  // namespace

std::shared_ptr<CardImageLoader> shared_card_image_loader() {
  return shared_loader();
}

void wait_for_card_image_loads() {
  shared_loader()->wait_for_loads();
}

void stop_card_image_loads() {
  shared_loader()->stop();
}

}  // namespace th
