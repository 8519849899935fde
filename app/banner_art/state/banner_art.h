#pragma once
// The banner art: which splash the banner shows, its decoding off the UI thread, the decoded
// image on screen, the image it replaces while that one fades out, and the zoom's state. Every
// member runs on the UI thread; only the decoding runs elsewhere, behind BannerArtLoader.
//
// Decoded images are shared. Releasing an image means the view lets go of its reference: the
// painted item wraps the pixels only while it paints, so the memory goes with the last
// reference.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/text/banner_texts.h"
#include "core/util/clock.h"

namespace th {

using SharedBannerSource = std::shared_ptr<const BannerSource>;

// Both absent, the same record, or equal records.
bool same_banner_source(const SharedBannerSource& a, const SharedBannerSource& b);

// One decoded frame: 8-bit premultiplied blue, green, red, alpha in memory order (the painter's
// native 32-bit format on a little-endian machine, so painting converts nothing), rows top to
// bottom without padding, and an id drawn from a process-wide counter.
struct BannerImage {
  uint64_t id = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};
using SharedBannerImage = std::shared_ptr<const BannerImage>;

// The next image id (1, 2, ...; thread-safe).
uint64_t next_banner_image_id();

// The size a splash is decoded at; 0 x 0 keeps the file's own size.
struct BannerDecodeSize {
  uint32_t width = 0;
  uint32_t height = 0;

  bool full() const { return width == 0 || height == 0; }
  bool operator==(const BannerDecodeSize&) const = default;
};

// The largest zoom of the banner art (a new art starts there and settles to 1).
inline constexpr double kBannerZoomMax = 1.1;

// The decode size for a canvas of w x h device pixels: the cover fit's 1215k x 717k (see
// banner_cover_rect) at the largest zoom, its width rounded up to a step of 256 px and its
// height in proportion, so a window being resized decodes again only at each step. An empty
// canvas gives 0 x 0.
BannerDecodeSize banner_decode_size(double w, double h);

// Decodes image bytes (the format guessed from them) into a fresh image; nothing when they do
// not decode. An image wider than `size` is resampled down to it (the painter stretches the
// image over the cover rectangle, so only its resolution changes); a smaller one is kept.
SharedBannerImage banner_image_of(std::string_view bytes, BannerDecodeSize size = {});

// Reads and decodes the file (the format guessed from its bytes) at `size` as above; nothing
// when it cannot be read or decoded. Runs on any thread; the caller owns the thread's priority.
SharedBannerImage decode_banner_art(const std::filesystem::path& path, BannerDecodeSize size = {});

// A running load; destroying it cancels the load, whose callback then never runs.
class BannerArtLoad {
 public:
  virtual ~BannerArtLoad() = default;
};

// Starts decodes away from the UI thread. `done` runs later on the UI thread with the image or
// nothing, unless the returned load was destroyed first; it never runs inside start().
class BannerArtLoader {
 public:
  virtual ~BannerArtLoader() = default;
  virtual std::unique_ptr<BannerArtLoad> start(std::string path, BannerDecodeSize size,
                                               std::function<void(SharedBannerImage)> done) = 0;
};

// Reads the desktop's animation setting when a new art is applied: true when animations are
// on. The desktop reader (AnimationSetting::animations_enabled of app/motion) answers true on a
// desktop without that setting and false when the read fails.
using AnimationSettingRead = std::function<bool()>;

// The zoom of a new art: none, asked for by the page (armed), or running since an instant.
struct BannerZoom {
  enum class State : uint8_t { none, armed, started };
  State state = State::none;
  MonoTime start{};  // started only

  bool operator==(const BannerZoom&) const = default;
};

// The art that stopped being shown at `since` and fades out above the new one.
struct PreviousBannerArt {
  SharedBannerSource source;
  SharedBannerImage image;
  MonoTime since{};
};

// What one layer of art paints: the image, its focal point, the zoom, and the corner radii of
// the clip (top-left, top-right, bottom-right, bottom-left).
struct BannerArtLayer {
  SharedBannerImage image;
  uint8_t focal_x = 50;
  uint8_t focal_y = 30;
  double zoom = 1;
};

class BannerArt {
 public:
  BannerArt(BannerArtLoader& loader, const Clock& clock, AnimationSettingRead animations,
            std::function<void()> notify = {});

  // Replaces the set source unless equal: the zoom is dropped, the wanted source cleared and
  // the view notified; with `zoom` the zoom is then armed (when a source is set).
  void set_banner_source(SharedBannerSource source, bool zoom = false);

  // The shown image with the shown source's focal point; asks for `source` (the set source) and
  // starts its load when it is not shown, no load runs and no previous art fades out.
  struct Answer {
    SharedBannerImage image;
    uint8_t focal_x = 50;
    uint8_t focal_y = 30;
  };
  std::optional<Answer> banner_art_image(const SharedBannerSource& source);

  // Forgets the art: wanted source, zoom, previous art, shown image and source.
  void release_banner_art();

  // The shown canvas's size in device pixels. Loads decode at banner_decode_size of it; when
  // that differs from the shown art's, the next ask decodes the shown art again (once no load
  // runs and no art fades) and swaps it in without a fade. A bigger decode is asked for only
  // while the shown image is smaller than the file, and never for an empty canvas.
  void set_art_box(double width, double height);
  const BannerDecodeSize& decode_size() const { return box_size_; }
  const BannerDecodeSize& shown_decode_size() const { return shown_size_; }

  // The window's reduced-motion flag, read when a load is applied.
  void set_reduced_motion(bool on) { reduced_motion_ = on; }

  // The layer to paint: the shown art (at `zoom`) or, with `previous`, the fading art (at 1).
  std::optional<BannerArtLayer> banner_art_layer(bool previous, double zoom);

  // The zoom hand-off of the banner render: an armed zoom starts at `now` when the shown source
  // is the set source and has an image, and is dropped when it has none; otherwise unchanged.
  const BannerZoom& start_armed_zoom(MonoTime now);
  // Ends a zoom (its time is over, or motion is reduced).
  void end_zoom() { zoom_ = {}; }
  // Zooms the shown art once more (armed when an image is shown, else no zoom) and notifies.
  void rearm_zoom() {
    zoom_ = shown_image_ ? BannerZoom{BannerZoom::State::armed, {}} : BannerZoom{};
    notify();
  }
  // Drops the fading art (its fade is over, or motion is reduced).
  void drop_previous_art() { previous_.reset(); }

  const SharedBannerSource& shown_source() const { return shown_source_; }
  const SharedBannerImage& shown_image() const { return shown_image_; }
  const BannerZoom& zoom() const { return zoom_; }
  const SharedBannerSource& set_source() const { return set_source_; }
  const SharedBannerSource& wanted_source() const { return wanted_source_; }
  // The source being loaded, if any.
  SharedBannerSource loading_source() const { return load_ ? load_->source : nullptr; }
  const std::optional<PreviousBannerArt>& previous_art() const { return previous_; }

 private:
  struct Load {
    SharedBannerSource source;
    BannerDecodeSize size;
    std::unique_ptr<BannerArtLoad> task;
  };

  void start_banner_art_load(SharedBannerSource source);
  bool shown_art_wants_new_size() const;
  void refresh_banner_art(SharedBannerImage image);
  void notify();

  SharedBannerSource shown_source_;
  SharedBannerImage shown_image_;
  BannerDecodeSize shown_size_;  // what the shown image's decode asked for
  BannerDecodeSize box_size_;
  BannerZoom zoom_;
  SharedBannerSource set_source_;
  SharedBannerSource wanted_source_;
  std::optional<Load> load_;
  std::optional<PreviousBannerArt> previous_;

  BannerArtLoader& loader_;
  const Clock& clock_;
  AnimationSettingRead animations_;
  std::function<void()> notify_;
  bool reduced_motion_ = false;
};

// The splash is fitted as if it measured 1215 x 717; the fit compares the width with 972.
inline constexpr double kSplashWidth = 1215;
inline constexpr double kSplashHeight = 717;
inline constexpr double kSplashFitWidth = 972;

struct BannerRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The image rectangle of the cover fit for bounds (x, y, w, h): scaled by
// k = max(w / 972, h / 717) to 1215k x 717k, the focal point (percent) brought towards the
// bounds' centre as far as covering the bounds allows, then zoomed by z about that centre.
BannerRect banner_cover_rect(const BannerRect& bounds, uint8_t focal_x, uint8_t focal_y,
                             double zoom);

}  // namespace th
