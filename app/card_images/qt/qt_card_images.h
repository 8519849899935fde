#pragma once
// The program's side of the card image cache: a decoded image is a QImage, read and decoded on
// the thread pool with its format taken from the file's bytes, and handed back on the UI thread.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QThreadPool>
#include <cstdint>
#include <memory>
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
// (a JPEG is decoded at the reduced size), so no full-size image is kept; then the grey of the
// fit is applied.
QImage decode_card_image(const std::filesystem::path& path, const CardImageFit& fit = {});

// The cover of a `source`-sized image over `box`: the size it is scaled to and the part of that
// scaled image kept (centred, exactly the box).
struct CoverScale {
  QSize scaled;
  QRect clip;
};
CoverScale cover_scale(QSize source, QSize box);

// The grey copy of an image the card face draws for a badged card (Rec. 709 luma, alpha kept).
QImage grayscale_card_image(const QImage& image);

class QtCardImageLoader final : public CardImageLoader {
 public:
  // Completions are delivered on the UI thread, through the application's event loop.
  explicit QtCardImageLoader(QThreadPool* pool = QThreadPool::globalInstance());
  ~QtCardImageLoader() override;
  void load(const std::filesystem::path& path, std::function<void(CardImageHandle)> done) override;
  void load_fitted(const std::filesystem::path& path, const CardImageFit& fit,
                   std::function<void(CardImageHandle)> done) override;

 private:
  QThreadPool* pool_;
  std::shared_ptr<int> alive_;  // answers arriving after the loader is gone are dropped
};

// The loader every view of the window shares.
std::shared_ptr<CardImageLoader> shared_card_image_loader();

}  // namespace th
