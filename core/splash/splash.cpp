/*
 * Finds where a grey thumbnail of a champion's loading image sits inside its splash image, and
 * caches the splash under a name that records that focal point as percentages. fetch_splash gets a
 * template, either given or built from the downloaded loading image. It then downloads and decodes
 * the splash, scores every template position with normalised cross-correlation over a few window
 * scales, and writes the splash bytes as "key.x.y.jpg". list_cached_splashes reads those names
 * back through parse_splash_file_name.
 */
#include "core/splash/splash.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/game_data/cache_files/cache_files.h"
#include "core/splash/resample.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

// The template fits a 64-pixel box, and the splash is searched within 160x96 grey. A match must
// correlate at least kMinScore to replace the default point.
constexpr uint32_t kTemplateBox = 64;
constexpr uint32_t kSearchWidth = 160;
constexpr uint32_t kSearchHeight = 96;
constexpr double kMinScore = 0.6;

// Nearest whole number of a single-precision value (halves away from zero), clamped to 0..255.
uint8_t percent_of(float v) {
  return static_cast<uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

// U8_NEXT sets c negative for an ill-formed sequence, which ends the check at once.
bool valid_utf8(std::string_view s) {
  int32_t i = 0;
  const auto length = static_cast<int32_t>(s.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// Accepts an optional '+' and then digits with value 0..100, so "007" gives 7. The check inside
// the loop stops the sum from overflowing on long digit runs.
std::optional<uint8_t> parse_percent(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  if (value > 100) return std::nullopt;
  return static_cast<uint8_t>(value);
}

}  // namespace

fs::path splash_folder(const fs::path& folder) {
  return folder / "splashes";
}

SplashTemplate splash_template(const Image& loading_art) {
  return {
      to_grey(resize_to_fit(loading_art, kTemplateBox, kTemplateBox, ResizeFilter::CatmullRom))};
}

// The template is taken as s/20 of the window height: l = round(20*th/s), and k keeps the splash's
// aspect. Example with th 64 and a 1920x1080 splash: for s = 16, l is 80 and k is 142, which is
// kept. For s = 14, l is 91 and k is 162, over 160, so that scale is skipped.
std::vector<FocalScale> focal_search_scales(uint32_t splash_w, uint32_t splash_h, uint32_t tw,
                                            uint32_t th) {
  std::vector<FocalScale> scales;
  if (splash_h == 0 || th == 0) return scales;
  for (uint32_t s = 14; s <= 20; ++s) {
    const uint32_t l = (20 * th + s / 2) / s;
    const float k_exact =
        static_cast<float>(splash_w) * static_cast<float>(l) / static_cast<float>(splash_h);
    const double k_rounded = std::round(static_cast<double>(k_exact));
    const uint32_t k = k_rounded > 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(k_rounded);
    if (k < tw || k > kSearchWidth) continue;
    scales.push_back({k, l});
  }
  return scales;
}

FocalPoint find_focal_point(const SplashTemplate& tmpl, const Image& splash) {
  const Image& t = tmpl.grey;
  if (t.empty() || t.channels != 1 || splash.empty()) return kDefaultFocalPoint;
  const uint32_t tw = t.width;
  const uint32_t th = t.height;
  const double n = static_cast<double>(tw) * th;
  // For a template within the 64 box, sum_tt stays under 4096 * 255², well inside 32 bits.
  uint32_t sum_t = 0, sum_tt = 0;
  for (const uint8_t v : t.pixels) {
    sum_t += v;
    sum_tt += static_cast<uint32_t>(v) * v;
  }
  // st is n times the template's variance. A flat template cannot correlate, so the default point
  // is used.
  const double st = static_cast<double>(sum_tt) - static_cast<double>(sum_t) * sum_t / n;
  if (st <= 0.0) return kDefaultFocalPoint;

  // The splash is shrunk and greyed once, and every scale is resampled from this copy.
  const Image g =
      to_grey(resize_to_fit(splash, kSearchWidth, kSearchHeight, ResizeFilter::CatmullRom));
  double best = kMinScore;
  FocalPoint point = kDefaultFocalPoint;
  for (const FocalScale& scale : focal_search_scales(splash.width, splash.height, tw, th)) {
    const uint32_t k = scale.width;
    const uint32_t l = scale.height;
    if (l < th) continue;
    const Image r = resize_exact(g, k, l, ResizeFilter::Triangle);
    // yp marks the point 30% down the template, as a percentage of the window height.
    for (uint32_t y = 0; y + th <= l; ++y) {
      const uint8_t yp = percent_of((static_cast<float>(y) + 0.3f * static_cast<float>(th)) *
                                    100.0f / static_cast<float>(l));
      for (uint32_t x = 0; x + tw <= k; ++x) {
        uint32_t sw = 0, sww = 0, stw = 0;
        for (uint32_t j = 0; j < th; ++j) {
          const uint8_t* wrow = r.pixels.data() + static_cast<size_t>(y + j) * k + x;
          const uint8_t* trow = t.pixels.data() + static_cast<size_t>(j) * tw;
          for (uint32_t i = 0; i < tw; ++i) {
            const uint32_t w = wrow[i];
            sw += w;
            sww += w * w;
            stw += trow[i] * w;
          }
        }
        // A flat window has no variance, and skipping it avoids dividing by zero.
        const double vw = static_cast<double>(sww) - static_cast<double>(sw) * sw / n;
        if (vw <= 0.0) continue;
        // The Pearson correlation of window and template, in -1..1.
        const double score =
            (static_cast<double>(stw) - static_cast<double>(sw) * sum_t / n) / std::sqrt(vw * st);
        // With >=, ties go to the later position and later scale.
        if (score >= best) {
          best = score;
          // x is the template's horizontal centre, as a percentage of the window width.
          point.x = percent_of((static_cast<float>(x) + 0.5f * static_cast<float>(tw)) * 100.0f /
                               static_cast<float>(k));
          point.y = yp;
        }
      }
    }
  }
  return point;
}

RiotResult<bool> fetch_splash(const ChampionSource& source, const fs::path& splash_dir,
                              const std::string& key, const TemplateState& state,
                              const fs::path& card_path) {
  if (!is_plain_champion_id(key)) return false;
  std::optional<SplashTemplate> tmpl;
  // Ready uses the given template. Missing searches nothing and keeps the default point. Pending
  // builds a template only if the card file exists. A NotFound loading image falls through without
  // one, other download errors are returned, and undecodable art writes nothing.
  switch (state.kind) {
    case TemplateState::Kind::Ready:
      tmpl = state.ready;
      break;
    case TemplateState::Kind::Missing:
      break;
    case TemplateState::Kind::Pending: {
      std::error_code ec;
      if (!fs::is_regular_file(fs::status(card_path, ec))) return false;
      RiotResult<ImageBytes> loading = source.loading_image(key);
      if (!loading.ok()) {
        if (loading.error().kind != RiotError::Kind::NotFound)
          return err(std::move(loading).error());
        break;
      }
      Result<Image, std::string> art = decode_image(*loading);
      if (!art.ok()) return false;
      tmpl = splash_template(*art);
      break;
    }
  }

  RiotResult<ImageBytes> bytes = source.splash_image(key);
  if (!bytes.ok()) return err(std::move(bytes).error());
  Result<Image, std::string> splash = decode_image(*bytes);
  if (!splash.ok()) return false;
  const FocalPoint focal = tmpl ? find_focal_point(*tmpl, *splash) : kDefaultFocalPoint;
  // Example: key "abc" with focal 48, 27 gives "abc.48.27.jpg". The downloaded bytes are written
  // as they are, not re-encoded.
  const fs::path target =
      splash_dir / fill("{}.{}.{}.jpg", key, unsigned{focal.x}, unsigned{focal.y});
  return write_file_atomically(target, *bytes);
}

// The key ends at the first dot, so a key never contains one. "abc.48.27.1.jpg" fails because
// "27.1" is not all digits.
std::optional<SplashName> parse_splash_file_name(std::string_view name) {
  if (!valid_utf8(name)) return std::nullopt;
  constexpr std::string_view kExtension = ".jpg";
  if (name.size() < kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - kExtension.size());
  const size_t first = stem.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = stem.substr(first + 1);
  const size_t second = rest.find('.');
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<uint8_t> x = parse_percent(rest.substr(0, second));
  const std::optional<uint8_t> y = parse_percent(rest.substr(second + 1));
  if (!x || !y) return std::nullopt;
  return SplashName{std::string(stem.substr(0, first)), *x, *y};
}

std::map<std::string, SplashArt> list_cached_splashes(const fs::path& splash_dir) {
  std::map<std::string, SplashArt> splashes;
  std::error_code ec;
  fs::directory_iterator it(splash_dir, ec);
  if (ec) return splashes;
  // An iteration error ends the listing and keeps what was read. Directory order is unspecified,
  // so for two files of one key the one kept is unspecified.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code status_ec;
    const fs::file_status status = it->symlink_status(status_ec);
    if (status_ec || !fs::is_regular_file(status)) continue;
    const std::string name = it->path().filename().native();
    std::optional<SplashName> parsed = parse_splash_file_name(name);
    if (!parsed) continue;
    // The copy is taken first: the right side of the assignment, which moves parsed->key, is
    // evaluated before splashes[key].
    std::string key = parsed->key;
    splashes[key] = SplashArt{std::move(parsed->key), splash_dir / name, parsed->x, parsed->y};
  }
  return splashes;
}

}  // namespace th
