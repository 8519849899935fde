#pragma once
// Card art answered at once, without files: a vertical gradient whose hue follows the champion id
// in the file name ("/cards/<id>.jpg").
#include <QColor>
#include <QImage>
#include <QSize>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/card_images/qt/qt_card_images.h"

namespace th::test {

struct GradientArt {
  QSize size{154, 226};
  int hue_step = 37;  // degrees of hue a champion id
  int saturation = 160;
  int top_value = 120;  // the value at the top, growing by `value_span` to the bottom
  int value_span = 120;
};

class GradientArtLoader final : public CardImageLoader {
 public:
  explicit GradientArtLoader(GradientArt art = {}) : art_(art) {}

  void load(const std::filesystem::path& path, std::function<void(CardImageHandle)> done) override {
    const int id = std::stoi(path.stem().string());
    QImage image(art_.size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        image.setPixelColor(x, y,
                            QColor::fromHsv((id * art_.hue_step) % 360, art_.saturation,
                                            art_.top_value + y * art_.value_span / image.height()));
      }
    }
    auto art = std::make_shared<CardImage>();
    art->image = image;
    done(art);
  }

 private:
  GradientArt art_;
};

}  // namespace th::test
