// Arbitrary bytes through the art-cache entry points that see downloaded images: decoding, the
// splash template of a loading art, the focal search in a splash and the card image.
//
// What it asserts, and why each must hold:
// - A decoded image holds exactly width x height x channels bytes: every later step reads that
//   many.
// - The splash template is one grey channel of at most 64 x 64 pixels: the focal search slides
//   it over the splash and sizes its work by it.
// - The focal point lies within the picture (0 to 100 in each direction, in percent): the page
//   centres the art on it.
// - The card image encodes from any decoded image without a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/champions/card_image.h"
#include "core/splash/image.h"
#include "core/splash/splash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto image = th::decode_image(bytes);
  if (!image.ok()) return 0;
  if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * image->channels)
    __builtin_trap();
  const th::SplashTemplate tmpl = th::splash_template(*image);
  if (tmpl.grey.width > 64 || tmpl.grey.height > 64 || tmpl.grey.channels != 1) __builtin_trap();
  const th::FocalPoint p = th::find_focal_point(tmpl, *image);
  if (p.x > 100 || p.y > 100) __builtin_trap();
  (void)th::encode_card_image(th::to_rgb(*image));
  return 0;
}
