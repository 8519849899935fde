/*
 * Cuts a loading art to the card's aspect and encodes it: `card_cut` computes the kept rectangle,
 * and `encode_card_image` crops it, resizes when the cut is wider than the card, converts to three
 * channels and writes the JPEG.
 */
#include "core/champions/card_image.h"

#include <algorithm>
#include <cmath>

#include "core/splash/resample.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

constexpr double kCardAspect = 0.68;
constexpr double kTopShare = 0.24;
constexpr int kCardQuality = 85;
constexpr std::string_view kNotEncodable = "Portrait non encodable : {}";

// Nearest whole number (halves away from zero), clamped to the range of a size.
uint32_t nearest_size(double v) {
  const double r = std::round(v);
  // NaN, zero and negative values all give 0, which the callers then raise to 1.
  if (!(r > 0.0)) return 0;
  if (r > 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(r);
}

}  // namespace

fs::path cards_folder(const fs::path& folder) {
  return folder / "cards";
}

fs::path card_image_path(const fs::path& folder, const std::string& key) {
  return cards_folder(folder) / (key + ".jpg");
}

CardCut card_cut(uint32_t width, uint32_t height) {
  uint32_t w = 0, h = 0;
  // E.g. 1280 x 720 (ratio 1.78): h = 720, w = round(489.6) = 490, left = 395, top = 0, resized
  // since 490 > 308. For 308 x 1000: w = 308, h = round(452.9) = 453, top = round(547 x 0.24) =
  // 131, no resize.
  if (static_cast<double>(width) / height < kCardAspect) {
    w = width;
    h = nearest_size(width / kCardAspect);
    if (h == 0) h = 1;
    if (h > height) h = height;
  } else {
    h = height;
    w = nearest_size(height * kCardAspect);
    if (w == 0) w = 1;
    if (w > width) w = width;
  }
  // The `min` clamps keep the rectangle inside the image after rounding.
  const uint32_t left = std::min(nearest_size((width - w) * 0.5), width - w);
  const uint32_t top = std::min(nearest_size((height - h) * kTopShare), height - h);
  return {left, top, std::min(w, width - left), std::min(h, height - top), w > kCardWidth};
}

Result<std::string, std::string> encode_card_image(const Image& rgb) {
  if (rgb.empty()) return err(fill(kNotEncodable, "empty image"));
  const CardCut cut = card_cut(rgb.width, rgb.height);
  Image card = crop_image(rgb, cut.left, cut.top, cut.width, cut.height);
  if (cut.resized) card = resize_exact(card, kCardWidth, kCardHeight, ResizeFilter::Lanczos3);
  if (card.channels != 3) card = to_rgb(card);
  Result<std::string, std::string> jpeg = encode_jpeg(card, kCardQuality);
  if (!jpeg.ok()) return err(fill(kNotEncodable, jpeg.error()));
  return jpeg;
}

}  // namespace th
