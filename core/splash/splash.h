#pragma once
// The splash-art cache: each champion's splash is stored as received, with a focal point in its
// file name ("{key}.{x}.{y}.jpg", percent of width and height) found by matching the champion's
// loading art inside the splash, so views can crop the splash around the champion.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/champions/source/champion_source.h"
#include "core/error/error.h"
#include "core/splash/image.h"

namespace th {

// One cached splash as listed.
struct SplashArt {
  std::string key;
  std::filesystem::path path;
  uint8_t x = 50;  // focal point, percent of the width from the left
  uint8_t y = 30;  // percent of the height from the top

  bool operator==(const SplashArt&) const = default;
};

// The loading art of a champion fitted into 64 x 64 (aspect kept), 8-bit grey.
struct SplashTemplate {
  Image grey;
};

// What the caller of fetch_splash knows of a champion's template in this pass.
struct TemplateState {
  enum class Kind { Pending, Missing, Ready };
  Kind kind = Kind::Pending;
  SplashTemplate ready;  // Ready

  static TemplateState pending() { return {}; }
  static TemplateState missing() { return {Kind::Missing, {}}; }
  static TemplateState of(SplashTemplate t) { return {Kind::Ready, std::move(t)}; }
};

struct FocalPoint {
  uint8_t x = 50;
  uint8_t y = 30;
  bool operator==(const FocalPoint&) const = default;
};

inline constexpr FocalPoint kDefaultFocalPoint{50, 30};

// folder joined with "splashes".
std::filesystem::path splash_folder(const std::filesystem::path& folder);

// The template of a decoded loading art (Catmull-Rom into 64 x 64, then grey).
SplashTemplate splash_template(const Image& loading_art);

// One scale of the focal search: the template is compared with the splash resized to
// width x height.
struct FocalScale {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const FocalScale&) const = default;
};

// The scales searched for a splash of splash_w x splash_h and a template of tw x th, smallest
// template share first (the template covers 70 % to 100 % of the scaled height).
std::vector<FocalScale> focal_search_scales(uint32_t splash_w, uint32_t splash_h, uint32_t tw,
                                            uint32_t th);

// Where the template best matches the splash (normalised correlation of at least 0.6, later
// windows winning ties): the window's centre across and a point 30 % of the template's height
// below its top, in percent of the splash; (50, 30) when nothing matches or the template is flat.
FocalPoint find_focal_point(const SplashTemplate& tmpl, const Image& splash);

// Fetches the champion's splash and stores it with its focal point: true when a file was
// written, false when nothing was written without a request failing (no card in this pass, bytes
// that do not decode, a failed write, a key unfit for a file name), or the failed request.
RiotResult<bool> fetch_splash(const ChampionSource& source, const std::filesystem::path& splash_dir,
                              const std::string& key, const TemplateState& state,
                              const std::filesystem::path& card_path);

// The parts of a splash file name "{key}.{x}.{y}.jpg"; none when the name does not follow it
// (not UTF-8, not ending in ".jpg", a missing dot, x or y not a number up to 100).
struct SplashName {
  std::string key;
  uint8_t x = 0;
  uint8_t y = 0;
  bool operator==(const SplashName&) const = default;
};
std::optional<SplashName> parse_splash_file_name(std::string_view name);

// The cached splashes of the folder by champion key; empty when the folder cannot be read.
std::map<std::string, SplashArt> list_cached_splashes(const std::filesystem::path& splash_dir);

}  // namespace th
