#pragma once
// Separable resampling of 8-bit images with the three filters the art caches use. stb's resizer
// (the v1 API Debian ships) has no Lanczos3, so this small resampler serves every resize of the
// program: the card image, the splash template and search copies, the game-data icons.

#include <cstdint>
#include <utility>

#include "core/splash/image.h"

namespace th {

enum class ResizeFilter {
  CatmullRom,  // cubic, support 2
  Triangle,    // bilinear, support 1
  Lanczos3,    // windowed sinc, support 3
};

// The image resized to exactly width x height (each at least 1). When shrinking, the filter is
// widened by the scale factor, so every source pixel contributes.
Image resize_exact(const Image& image, uint32_t width, uint32_t height, ResizeFilter filter);

// The size of a width x height image fitted into a box with its aspect kept: factor
// f = min(box_w / width, box_h / height), each side the nearest whole number to side * f and at
// least 1.
std::pair<uint32_t, uint32_t> fit_size(uint32_t width, uint32_t height, uint32_t box_w,
                                       uint32_t box_h);

// The image fitted into box_w x box_h (fit_size); an image already of the box's size is returned
// unchanged.
Image resize_to_fit(const Image& image, uint32_t box_w, uint32_t box_h, ResizeFilter filter);

}  // namespace th
