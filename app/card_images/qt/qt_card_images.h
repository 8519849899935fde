#pragma once
// The program's side of the card image cache: a decoded image is a QImage, read and decoded on
// decode threads of the loader's own with its format taken from the file's bytes, and handed back
// on the UI thread.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/card_images/card_images.h"

namespace th {

struct CardImage {
  QImage image;
  // What the image was decoded for: an empty box for the file's own size.
  CardImageFit fit;
  // Variants the painters make of the image (scaled to a card, grayscale), on the UI thread only;
  // they live and go with the image.
  struct Variant {
    std::uint64_t key = 0;
    QImage image;
  };
  mutable std::vector<Variant> variants;
  // The variant of that key, made by `make` when missing; at most a few are kept.
  template <class Make>
  const QImage& variant(std::uint64_t key, Make&& make) const {
    for (const Variant& v : variants) {
      if (v.key == key) return v.image;
    }
    if (variants.size() >= 3) variants.erase(variants.begin());
    variants.push_back(Variant{key, make()});
    return variants.back().image;
  }
};

// Reads the file and decodes it; a null image for any failure. Runs on any thread. With a box,
// the decoder itself scales the image to cover the box and clips it to the box about the centre
// (a JPEG is decoded at the reduced size), so no full-size image is kept; then the grey and the
// rounded corners of the fit are applied.
QImage decode_card_image(const std::filesystem::path& path, const CardImageFit& fit = {});

// The cover of a `source`-sized image over `box`: the size it is scaled to and the part of that
// scaled image kept (centred, exactly the box).
struct CoverScale {
  QSize scaled;
  QRect clip;
};
CoverScale cover_scale(QSize source, QSize box);

// Makes the corners of `image` outside a rounded box of that radius (device pixels) transparent.
void round_card_image_corners(QImage& image, int radius);

// The grey copy of an image the card face draws for a badged card (Rec. 709 luma, alpha kept).
QImage grayscale_card_image(const QImage& image);

// Decodes on up to `threads` joinable threads, started as loads come in and kept, idle on a
// condition, until stop() joins them. Completions are delivered on the UI thread, through the
// application's event loop. Used from the UI thread only (the decode threads excepted).
class QtCardImageLoader final : public CardImageLoader {
 public:
  static unsigned default_threads();

  explicit QtCardImageLoader(unsigned threads = default_threads());
  // Stops: the decode threads are joined before the loader goes.
  ~QtCardImageLoader() override;
  QtCardImageLoader(const QtCardImageLoader&) = delete;
  QtCardImageLoader& operator=(const QtCardImageLoader&) = delete;

  void load(const std::filesystem::path& path, std::function<void(CardImageHandle)> done) override;
  void load_fitted(const std::filesystem::path& path, const CardImageFit& fit,
                   std::function<void(CardImageHandle)> done) override;

  // Blocks until every load asked so far has been decoded and its answer posted to the UI thread
  // (the answers then wait in the event loop).
  void wait_for_loads();
  // Drops the loads not started yet (they are never answered), waits for the decodes running and
  // joins every decode thread. A later load starts threads again.
  void stop();

  // Decode threads that exist now.
  std::size_t threads() const;

 private:
  struct Job {
    std::filesystem::path path;
    CardImageFit fit;
    std::function<void(CardImageHandle)> done;
  };
  void run();

  const unsigned max_threads_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a job was queued, or the threads are asked to end
  std::condition_variable idle_;  // nothing queued and nothing decoding
  std::deque<Job> queue_;
  std::vector<std::thread> threads_;
  unsigned busy_ = 0;  // threads decoding now
  bool stopping_ = false;
  std::shared_ptr<int> alive_;  // answers arriving after the loader is gone are dropped
};

// The loader every view of the window shares.
std::shared_ptr<CardImageLoader> shared_card_image_loader();
// wait_for_loads() and stop() of that loader: a test waits for the decodes it started; the end of
// the program (and of a test binary) stops the decodes before the application object goes.
void wait_for_card_image_loads();
void stop_card_image_loads();

}  // namespace th
