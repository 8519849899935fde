/*
 * Resizes 8-bit images by separable filtering. axis_taps works out, for each destination pixel
 * along one axis, a run of source pixels and their weights, normalised so they add to 1.
 * resize_exact applies the column taps to every source row into a float buffer, then applies the
 * row taps to that buffer and rounds each value to a byte. fit_size picks an aspect-keeping size,
 * and resize_to_fit feeds it to resize_exact.
 */
#include "core/splash/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace th {

namespace {

// Half-width of each kernel in source pixels at scale 1; axis_taps widens it by the shrink factor.
// The return after the switch covers values outside the enum.
double filter_support(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::CatmullRom:
      return 2.0;
    case ResizeFilter::Triangle:
      return 1.0;
    case ResizeFilter::Lanczos3:
      return 3.0;
  }
  return 1.0;
}

double sinc(double x) {
  if (x == 0.0) return 1.0;
  const double a = x * std::numbers::pi;
  return std::sin(a) / a;
}

// The kernel is symmetric, so only the distance |x| in filter units is used.
double filter_weight(ResizeFilter filter, double x) {
  const double t = std::fabs(x);
  switch (filter) {
    case ResizeFilter::CatmullRom:  // Mitchell-Netravali cubic with B = 0, C = 0.5
      if (t < 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
      if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
      return 0.0;
    case ResizeFilter::Triangle:
      return t < 1.0 ? 1.0 - t : 0.0;
    case ResizeFilter::Lanczos3:
      return t < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0;
  }
  return 0.0;
}

// The source pixels and normalised weights of each destination pixel along one axis.
struct Taps {
  uint32_t first = 0;
  std::vector<float> weights;
};

std::vector<Taps> axis_taps(uint32_t src, uint32_t dst, ResizeFilter filter) {
  const double ratio = static_cast<double>(src) / dst;
  const double scale = std::max(ratio, 1.0);
  const double support = filter_support(filter) * scale;
  std::vector<Taps> taps(dst);
  for (uint32_t out = 0; out < dst; ++out) {
    const double centre = (out + 0.5) * ratio;
    // first is clamped into the image and last to at least first + 1, so each window holds at
    // least one source pixel, even near the edges.
    const int64_t first =
        std::clamp<int64_t>(static_cast<int64_t>(std::floor(centre - support)), 0, src - 1);
    const int64_t last =
        std::clamp<int64_t>(static_cast<int64_t>(std::ceil(centre + support)), first + 1, src);
    Taps& t = taps[out];
    t.first = static_cast<uint32_t>(first);
    double sum = 0.0;
    std::vector<double> w;
    w.reserve(static_cast<size_t>(last - first));
    for (int64_t i = first; i < last; ++i) {
      // Subtracting 0.5 from centre compares it with the centre of pixel i (i + 0.5), in source
      // coordinates divided by scale.
      const double v = filter_weight(filter, (static_cast<double>(i) - (centre - 0.5)) / scale);
      w.push_back(v);
      sum += v;
    }
    if (std::fabs(sum) < 1e-12) {
      // Degenerate window: fall back to the nearest source pixel.
      std::fill(w.begin(), w.end(), 0.0);
      const auto nearest = std::clamp<int64_t>(static_cast<int64_t>(centre), first, last - 1);
      w[static_cast<size_t>(nearest - first)] = 1.0;
      sum = 1.0;
    }
    t.weights.reserve(w.size());
    // Normalising keeps flat areas at their value. CatmullRom and Lanczos3 have negative lobes, so
    // outputs can overshoot 0..255, and to_byte clamps them.
    for (const double v : w) t.weights.push_back(static_cast<float>(v / sum));
  }
  return taps;
}

uint8_t to_byte(float v) {
  return static_cast<uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

}  // namespace

Image resize_exact(const Image& image, uint32_t width, uint32_t height, ResizeFilter filter) {
  width = std::max<uint32_t>(width, 1);
  height = std::max<uint32_t>(height, 1);
  // An empty source gives a zero-filled image of the requested size, keeping the source's channel
  // count.
  if (image.empty() || image.channels == 0) return blank_image(width, height, image.channels);
  // Same size returns a plain copy, with no filtering.
  if (image.width == width && image.height == height) return image;
  const uint32_t c = image.channels;
  const std::vector<Taps> across = axis_taps(image.width, width, filter);
  const std::vector<Taps> down = axis_taps(image.height, height, filter);

  // Horizontal pass into floats (source rows, destination columns), then the vertical pass.
  std::vector<float> mid(static_cast<size_t>(image.height) * width * c, 0.0f);
  // mid starts at zero because every tap adds into it.
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width * c;
    float* out = mid.data() + static_cast<size_t>(y) * width * c;
    for (uint32_t x = 0; x < width; ++x) {
      const Taps& t = across[x];
      for (size_t k = 0; k < t.weights.size(); ++k) {
        const uint8_t* p = row + (static_cast<size_t>(t.first) + k) * c;
        for (uint32_t ch = 0; ch < c; ++ch) out[x * c + ch] += t.weights[k] * p[ch];
      }
    }
  }
  Image result = blank_image(width, height, c);
  std::vector<float> acc(static_cast<size_t>(width) * c);
  // acc is cleared for each destination row, and each row sums its tap rows of mid.
  for (uint32_t y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const Taps& t = down[y];
    for (size_t k = 0; k < t.weights.size(); ++k) {
      const float* src = mid.data() + (static_cast<size_t>(t.first) + k) * width * c;
      for (size_t i = 0; i < acc.size(); ++i) acc[i] += t.weights[k] * src[i];
    }
    uint8_t* out = result.pixels.data() + static_cast<size_t>(y) * width * c;
    for (size_t i = 0; i < acc.size(); ++i) out[i] = to_byte(acc[i]);
  }
  return result;
}

// Example: 1920x1080 into 160x96 gives f = min(0.0833, 0.0889). The sides are 160 and 90. A side
// that rounds below 1 becomes 1, and a side over 32 bits saturates.
std::pair<uint32_t, uint32_t> fit_size(uint32_t width, uint32_t height, uint32_t box_w,
                                       uint32_t box_h) {
  auto side = [](double v) -> uint32_t {
    const double r = std::round(v);
    if (!(r >= 1.0)) return 1;
    if (r > 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(r);
  };
  // A zero side cannot be scaled, so each side is only raised to at least 1.
  if (width == 0 || height == 0)
    return {std::max<uint32_t>(width, 1), std::max<uint32_t>(height, 1)};
  const double f =
      std::min(static_cast<double>(box_w) / width, static_cast<double>(box_h) / height);
  return {side(width * f), side(height * f)};
}

Image resize_to_fit(const Image& image, uint32_t box_w, uint32_t box_h, ResizeFilter filter) {
  // Only the exact box size returns early. An image fitted to its own size is still returned
  // unchanged, by resize_exact.
  if (image.width == box_w && image.height == box_h) return image;
  const auto [w, h] = fit_size(image.width, image.height, box_w, box_h);
  return resize_exact(image, w, h, filter);
}

}  // namespace th
