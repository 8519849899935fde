#pragma once
// Raster images for the art caches: decoding of downloaded bytes (format guessed from the bytes),
// cropping, 8-bit grey and RGB conversion, JPEG and PNG encoding. Decoding and encoding go
// through stb; resizing is in resample.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.h"

namespace th {

// An 8-bit image, rows top to bottom, channels interleaved: 1 grey, 2 grey + alpha, 3 RGB,
// 4 RGBA.
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;
  std::vector<uint8_t> pixels;  // width * height * channels bytes

  bool empty() const { return width == 0 || height == 0; }
  uint8_t at(uint32_t x, uint32_t y, uint32_t c = 0) const {
    return pixels[(static_cast<size_t>(y) * width + x) * channels + c];
  }
  bool operator==(const Image&) const = default;
};

// An image of the given size and channel count, every byte zero.
Image blank_image(uint32_t width, uint32_t height, uint32_t channels);

// Largest image that decode_image accepts. Downloaded bytes can announce any size in their
// header; anything larger is refused before pixel memory is allocated.
inline constexpr uint32_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 25;  // 32 Mi pixels

// Decodes PNG or JPEG bytes (the format read from the bytes, not from a name) into 8-bit pixels
// with the image's own channel count. Other formats, malformed data and images over the limits
// above give an error text.
Result<Image, std::string> decode_image(std::string_view bytes);

// The rectangle (x, y, width, height) of the image, clipped to its bounds.
Image crop_image(const Image& image, uint32_t x, uint32_t y, uint32_t width, uint32_t height);

// 8-bit grey (luma weights 77, 150, 29 out of 256; alpha dropped).
Image to_grey(const Image& image);

// 8-bit RGB (grey replicated; alpha dropped).
Image to_rgb(const Image& image);

// JPEG of the image's colour channels (alpha ignored) at quality 1 to 100.
Result<std::string, std::string> encode_jpeg(const Image& image, int quality);

// PNG of the image with all its channels.
Result<std::string, std::string> encode_png(const Image& image);

}  // namespace th
