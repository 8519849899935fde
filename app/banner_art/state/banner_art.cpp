/*
 * Holds the banner art's state and the geometry shared with the painter. The page sets a source;
 * each canvas asks for a layer, and asking for the shown one may start a load at the current box
 * size. The loader's callback, refresh_banner_art, then does one of three things. It drops a stale
 * result and chases the wanted source, or it swaps a new size of the shown art in place. Otherwise
 * it installs the new art and keeps the old one in previous_ to fade out. The decode helpers turn
 * any 1- to 4-channel image into premultiplied BGRA.
 */
#include "app/banner_art/state/banner_art.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/splash/image.h"
#include "core/splash/resample.h"
#include "core/util/atomic_file.h"

namespace th {
namespace {

// v clamped to [lo, hi]; a NaN gives lo.
double clamp_low(double v, double lo, double hi) {
  // Written as !(v >= lo) so a NaN, for which every comparison is false, takes lo.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// 8-bit premultiplied B, G, R, A from an image of 1 to 4 channels.
std::vector<uint8_t> to_bgra(const Image& image) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  std::vector<uint8_t> out(count * 4);
  const uint8_t* in = image.pixels.data();
  const uint32_t ch = image.channels;
  for (std::size_t i = 0; i < count; ++i, in += ch) {
    // One channel is grey copied to red, green and blue; two is grey plus alpha; three has no
    // alpha and stays opaque.
    uint8_t r = in[0], g = in[0], b = in[0], a = 255;
    if (ch >= 3) {
      g = in[1];
      b = in[2];
    }
    if (ch == 2) a = in[1];
    if (ch == 4) a = in[3];
    if (a != 255) {
      // The sums are in int, so they cannot overflow a byte, and adding 127 rounds; r 200 at alpha
      // 128 gives 25727 / 255 = 100.
      r = static_cast<uint8_t>((r * a + 127) / 255);
      g = static_cast<uint8_t>((g * a + 127) / 255);
      b = static_cast<uint8_t>((b * a + 127) / 255);
    }
    uint8_t* px = &out[i * 4];
    px[0] = b;
    px[1] = g;
    px[2] = r;
    px[3] = a;
  }
  return out;
}

}  // namespace

bool same_banner_source(const SharedBannerSource& a, const SharedBannerSource& b) {
  if (a == b) return true;
  return a && b && *a == *b;
}

uint64_t next_banner_image_id() {
  static std::atomic<uint64_t> counter{0};
  // Adding 1 makes the first id 1, so an id of 0 only ever belongs to an image that was never
  // given one.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

BannerDecodeSize banner_decode_size(double w, double h) {
  // The negated tests also turn NaN sizes into 0 x 0.
  if (!(w > 0) || !(h > 0)) return {};
  constexpr double kStep = 256;
  const double k = std::max(w / kSplashFitWidth, h / kSplashHeight);
  // For a 1944 x 600 canvas, k = max(2, 0.84) = 2, so 1215 * 2 * 1.1 = 2673 rounds up to 2816, and
  // the height is lround(2816 * 717 / 1215) = 1662.
  const double width = std::ceil(kSplashWidth * k * kBannerZoomMax / kStep) * kStep;
  // Past any real screen, the file's own size serves.
  if (!(width < kMaxImageSide)) return {};
  return {static_cast<uint32_t>(width),
          static_cast<uint32_t>(std::lround(width * kSplashHeight / kSplashWidth))};
}

SharedBannerImage decode_banner_art(const std::filesystem::path& path, BannerDecodeSize size) {
  try {
    Result<std::string, std::string> bytes = read_file(path);
    if (!bytes) return nullptr;
    return banner_image_of(*bytes, size);
  } catch (const std::exception&) {
    return nullptr;
  }
}

SharedBannerImage banner_image_of(std::string_view bytes, BannerDecodeSize size) {
  try {
    Result<Image, std::string> decoded = decode_image(bytes);
    // Any channel count outside 1 to 4 is refused here because to_bgra only knows those layouts.
    if (!decoded || decoded->empty() || decoded->channels < 1 || decoded->channels > 4) {
      return nullptr;
    }
    // The whole decode lives only until its resampled copy exists.
    if (!size.full() && decoded->width > size.width) {
      *decoded = resize_exact(*decoded, size.width, size.height, ResizeFilter::Triangle);
    }
    auto image = std::make_shared<BannerImage>();
    image->width = decoded->width;
    image->height = decoded->height;
    image->pixels = to_bgra(*decoded);
    image->id = next_banner_image_id();
    return image;
  } catch (const std::exception&) {
    // Out of memory for a huge image: treated like bytes that do not decode.
    return nullptr;
  }
}

BannerArt::BannerArt(BannerArtLoader& loader, const Clock& clock, AnimationSettingRead animations,
                     std::function<void()> notify)
    : loader_(loader),
      clock_(clock),
      animations_(std::move(animations)),
      notify_(std::move(notify)) {}

void BannerArt::notify() {
  if (notify_) notify_();
}

void BannerArt::set_banner_source(SharedBannerSource source, bool zoom) {
  // An equal source changes nothing: the zoom, the wanted source and any load all stay.
  if (same_banner_source(source, set_source_)) return;
  zoom_ = {};
  set_source_ = std::move(source);
  wanted_source_.reset();
  if (zoom && set_source_) zoom_.state = BannerZoom::State::armed;
  notify();
}

std::optional<BannerArt::Answer> BannerArt::banner_art_image(const SharedBannerSource& source) {
  if (!same_banner_source(wanted_source_, source)) wanted_source_ = source;
  // No load starts while one runs or while previous art fades; a new source or size waits for a
  // later ask after both end.
  if (source && !load_ && !previous_) {
    if (!same_banner_source(shown_source_, source) || shown_art_wants_new_size()) {
      start_banner_art_load(source);
    }
  }
  // While a new source loads, the old art is still answered, so it stays on screen until its
  // replacement arrives.
  if (!shown_source_ || !shown_image_) return std::nullopt;
  return Answer{shown_image_, shown_source_->focal_x, shown_source_->focal_y};
}

void BannerArt::set_art_box(double width, double height) {
  box_size_ = banner_decode_size(width, height);
}

bool BannerArt::shown_art_wants_new_size() const {
  // With a box 2816 wide and a shown decode that asked for 2048, an image 2048 wide reloads; one
  // 1800 wide came from a smaller file and does not. A smaller box always reloads.
  if (!shown_image_ || box_size_.full() || box_size_ == shown_size_) return false;
  if (box_size_.width > shown_image_->width) {
    // Bigger helps only when the shown decode was cut down to what it asked for.
    return !shown_size_.full() && shown_image_->width >= shown_size_.width;
  }
  return true;
}

void BannerArt::start_banner_art_load(SharedBannerSource source) {
  std::string path = source->path;
  // Replacing the load destroys the one in flight, which cancels it.
  load_.reset();
  std::unique_ptr<BannerArtLoad> task =
      loader_.start(std::move(path), box_size_,
                    [this](SharedBannerImage image) { refresh_banner_art(std::move(image)); });
  // The size asked is kept with the load, so shown_size_ records that request and not the box as
  // it is when the load ends.
  load_ = Load{std::move(source), box_size_, std::move(task)};
}

void BannerArt::refresh_banner_art(SharedBannerImage image) {
  if (!load_) return;
  // Keep the finished task alive until this call returns: it is the one running it.
  Load finished = std::move(*load_);
  load_.reset();
  // A result for a source no longer wanted is dropped, and a load for the wanted one starts unless
  // that one is already shown.
  if (wanted_source_ && !same_banner_source(wanted_source_, finished.source)) {
    if (!same_banner_source(shown_source_, wanted_source_)) start_banner_art_load(wanted_source_);
    return;
  }
  if (shown_image_ && same_banner_source(shown_source_, finished.source)) {
    // The shown art decoded again at another size: swapped in place, without a fade. A failed
    // decode keeps the shown image and is not retried at that size.
    shown_size_ = finished.size;
    if (image) {
      shown_image_ = std::move(image);
      notify();
    }
    return;
  }
  // The old art fades only when a new image arrived, reduced motion is off and the animation
  // setting reads true.
  if (image && !reduced_motion_ && animations_ && animations_()) {
    if (shown_source_ && shown_image_) {
      previous_.reset();
      previous_ = PreviousBannerArt{shown_source_, shown_image_, clock_.monotonic()};
    }
  }
  shown_image_.reset();
  shown_source_ = std::move(finished.source);
  // A failed decode of a new source still makes it the shown source with no image, and
  // shown_art_wants_new_size is false without an image, so it is not retried.
  shown_image_ = std::move(image);
  shown_size_ = finished.size;
  notify();
}

void BannerArt::release_banner_art() {
  // set_source_ and any running load are kept, so the next layer request starts loading again.
  wanted_source_.reset();
  zoom_ = {};
  previous_.reset();
  shown_image_.reset();
  shown_source_.reset();
  shown_size_ = {};
}

std::optional<BannerArtLayer> BannerArt::banner_art_layer(bool previous, double zoom) {
  if (previous) {
    if (!previous_ || !previous_->image || !previous_->source) return std::nullopt;
    return BannerArtLayer{previous_->image, previous_->source->focal_x, previous_->source->focal_y,
                          1};
  }
  if (!set_source_) return std::nullopt;
  // Asking for the shown layer may itself start a load.
  const std::optional<Answer> answer = banner_art_image(set_source_);
  if (!answer) return std::nullopt;
  return BannerArtLayer{answer->image, answer->focal_x, answer->focal_y, zoom};
}

const BannerZoom& BannerArt::start_armed_zoom(MonoTime now) {
  // An armed zoom waits while the shown source differs from the set one, and only starts once that
  // art is on screen.
  if (zoom_.state == BannerZoom::State::armed && shown_source_ &&
      same_banner_source(shown_source_, set_source_)) {
    if (shown_image_) {
      zoom_ = {BannerZoom::State::started, now};
    } else {
      zoom_ = {};
    }
  }
  return zoom_;
}

BannerRect banner_cover_rect(const BannerRect& bounds, uint8_t focal_x, uint8_t focal_y,
                             double zoom) {
  const double w = bounds.width;
  const double h = bounds.height;
  const double k = std::max(w / kSplashFitWidth, h / kSplashHeight);
  const double fitted_w = kSplashWidth * k;
  const double fitted_h = kSplashHeight * k;
  // Since fitted_w is at least 1.25 w and fitted_h at least h, the low bound is never above 0 and
  // the image always covers the bounds; at 972 x 300 with focal 50, 30, ox = 486 - 607.5 = -121.5.
  const double ox = clamp_low(w / 2 - focal_x / 100.0 * fitted_w, w - fitted_w, 0);
  const double oy = clamp_low(h / 2 - focal_y / 100.0 * fitted_h, h - fitted_h, 0);
  // Zoom scales about the bounds' centre: at zoom 1.1 that ox gives x = -133.65 - 48.6 = -182.25
  // and width 1336.5.
  return {bounds.x + zoom * ox - (zoom - 1) * w / 2, bounds.y + zoom * oy - (zoom - 1) * h / 2,
          zoom * fitted_w, zoom * fitted_h};
}

}  // namespace th
