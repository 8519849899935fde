// Arbitrary bytes through the banner art's decoding, which reads splash files made from downloaded
// images, at the file's own size and at a small decode size.
//
// What it asserts, and why each must hold:
// - A decoded image has a width and a height and exactly width x height x 4 bytes: the painter
//   reads that many, so a short buffer would be read past its end.
// - Every pixel is premultiplied (no colour channel above its alpha): the painter blends the
//   pixels as premultiplied, and a larger channel would overflow the blend.
// - What decodes at its own size decodes at a small size too, and an image wider than the small
//   size comes out at exactly that size: the decode size only resamples down, it never refuses a
//   file the full decode takes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/banner_art/state/banner_art.h"

namespace {

void check(const th::SharedBannerImage& image) {
  if (!image) return;
  if (image->width == 0 || image->height == 0) __builtin_trap();
  if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) {
    __builtin_trap();
  }
  for (size_t i = 0; i < image->pixels.size(); i += 4) {
    const uint8_t a = image->pixels[i + 3];
    if (image->pixels[i] > a || image->pixels[i + 1] > a || image->pixels[i + 2] > a) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const th::SharedBannerImage full = th::banner_image_of(bytes);
  check(full);
  if (!full) return 0;
  const th::BannerDecodeSize small{static_cast<uint32_t>(1 + size % 61),
                                   static_cast<uint32_t>(1 + size % 37)};
  const th::SharedBannerImage cut = th::banner_image_of(bytes, small);
  check(cut);
  if (!cut) __builtin_trap();  // what decodes whole also decodes small
  if (full->width > small.width && (cut->width != small.width || cut->height != small.height)) {
    __builtin_trap();
  }
  return 0;
}
