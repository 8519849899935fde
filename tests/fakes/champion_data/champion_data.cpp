/*
 * Runs a local HTTPS server that imitates a champion data CDN: a versions list, a champion JSON
 * document per version, and portrait PNGs, loading JPEGs and splash JPEGs drawn from each champion
 * key. The constructor seeds two versions with the default champions, binds a free loopback port
 * and returns only once the listening thread runs. Each GET goes through answer, which logs and
 * counts the path under mutex_, returns a test override first and otherwise matches the path
 * patterns. Images are generated with that lock released and cached per kind and key for the whole
 * process, and since drawing is seeded by hashing the key, one key always yields the same bytes.
 */
#include "tests/fakes/champion_data/champion_data.h"

#include <httplib.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "tests/fakes/tls/test_tls.h"

namespace th::fakes {

namespace {

// Channels are kept as doubles so blends and grain can leave 0 to 255 before set clamps them.
struct Rgb {
  double r, g, b;
};

// RGB image stored row by row at three bytes per pixel, so pixel (x, y) starts at byte (y * w + x)
// * 3.
struct Canvas {
  int w, h;
  std::vector<uint8_t> px;  // RGB
  Canvas(int width, int height)
      : w(width), h(height), px(static_cast<size_t>(width) * height * 3) {}
  // Writes outside the canvas are dropped, so shapes may overhang the edges; each channel is
  // clamped to 0 to 255 and then truncated to a byte.
  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 255.0));
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 255.0));
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 255.0));
  }
  // Coordinates are clamped to the nearest edge pixel, so bilinear sampling just past a border
  // repeats the border instead of reading out of range.
  Rgb get(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    return {double(p[0]), double(p[1]), double(p[2])};
  }
  // Scans the bounding box with one pixel of margin and fills each pixel whose centre lies inside
  // the ellipse; rx and ry must be non-zero.
  void ellipse(double cx, double cy, double rx, double ry, Rgb c) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
      for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) set(x, y, c);
      }
  }
  // Fills a half-open box: rows from int(y0) up to but not including int(y1), and columns
  // likewise.
  void rect(double x0, double y0, double x1, double y1, Rgb c) {
    for (int y = int(y0); y < int(y1); ++y)
      for (int x = int(x0); x < int(x1); ++x) set(x, y, c);
  }
};

// Xors each byte into the state and then multiplies, with unsigned 32-bit wraparound, so the seed
// depends only on the text.
uint32_t fnv(const std::string& s) {
  uint32_t h = 2166136261u;
  for (const unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// A small deterministic generator for the textures.
struct Lcg {
  uint32_t state;
  // Advances the state by multiply-and-add modulo 2^32 and returns the new state.
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  // Keeps the top 24 bits and divides by 2^24, so the result lies in [0, 1) and never reaches 1.
  double unit() { return (next() >> 8) / double(1 << 24); }
};

// Draws a vertical gradient whose colours shift with a hue taken from the key's hash, then a
// simple figure whose shapes are placed in fractions of the canvas size.
Canvas loading_art(const std::string& key) {
  Canvas c(kLoadingWidth, kLoadingHeight);
  const uint32_t seed = fnv(key);
  // hue lies in [0, 1): a seed of 721 gives 721 % 360 = 1, so hue is 1/360 and the top colour is
  // about {60.2, 90, 159.8}.
  const double hue = (seed % 360) / 360.0;
  const Rgb top{60 + 80 * hue, 90, 160 - 60 * hue};
  const Rgb bottom{20, 30 + 40 * hue, 50};
  for (int y = 0; y < c.h; ++y) {
    // t runs from 0 on the first row to (h - 1) / h on the last, so the bottom colour is
    // approached but never fully reached.
    const double t = double(y) / c.h;
    for (int x = 0; x < c.w; ++x)
      c.set(x, y,
            {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
             top.b + (bottom.b - top.b) * t});
  }
  const double w = c.w, h = c.h;
  c.ellipse(0.5 * w, 0.78 * h, 0.38 * w, 0.36 * h, {110, 30, 35});    // body
  c.ellipse(0.5 * w, 0.26 * h, 0.22 * w, 0.13 * h, {45, 25, 15});     // hair
  c.ellipse(0.5 * w, 0.30 * h, 0.17 * w, 0.10 * h, {235, 195, 160});  // face
  c.ellipse(0.43 * w, 0.29 * h, 0.03 * w, 0.015 * h, {20, 20, 30});   // eyes
  c.ellipse(0.57 * w, 0.29 * h, 0.03 * w, 0.015 * h, {20, 20, 30});
  c.rect(0.44 * w, 0.345 * h, 0.56 * w, 0.355 * h, {120, 30, 30});  // mouth
  return c;
}

// Placement of the figure inside a key's splash: left, top, width, height in splash pixels.
struct Placement {
  int left, top, width, height;
};

// Sizes the figure at 85% of the splash height with the loading art's aspect ratio, then takes
// left and top from different bits of a second hash of the key, so placement varies by key but not
// from run to run.
Placement splash_placement(const std::string& key) {
  const uint32_t seed = fnv(key + "#splash");
  const int height = int(std::lround(0.85 * kSplashHeight));
  const int width = int(std::lround(double(height) * kLoadingWidth / kLoadingHeight));
  // left falls between 40 and kSplashWidth - width - 41, leaving at least 40 clear pixels on the
  // left and 41 on the right; this needs kSplashWidth - width - 80 to be positive.
  const int left = 40 + int(seed % uint32_t(kSplashWidth - width - 80));
  // The upper 16 bits choose top from 0 to kSplashHeight - height inclusive, so the figure always
  // fits vertically.
  const int top = int((seed >> 16) % uint32_t(kSplashHeight - height + 1));
  return {left, top, width, height};
}

// Fills a noisy background from a generator seeded by the key, then pastes the loading figure
// scaled into its placement; the draws come in a fixed order, grid first and then one grain value
// per pixel row by row, so the output is reproducible.
Canvas splash_art(const std::string& key) {
  Canvas c(kSplashWidth, kSplashHeight);
  Lcg rng{fnv(key) ^ 0x9e3779b9u};
  // Background: coarse value noise over 48-pixel cells, blended bilinearly, plus fine grain.
  constexpr int kCell = 48;
  // Two extra grid points per axis keep gx + 1 and gy + 1 in range: for x = kSplashWidth - 1, gx +
  // 1 is at most kSplashWidth / 48 + 1, which is below gw.
  const int gw = kSplashWidth / kCell + 2, gh = kSplashHeight / kCell + 2;
  std::vector<Rgb> grid(static_cast<size_t>(gw) * gh);
  for (Rgb& g : grid) g = {40 + 170 * rng.unit(), 40 + 170 * rng.unit(), 40 + 170 * rng.unit()};
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int gx = x / kCell, gy = y / kCell;
      const double fx = double(x % kCell) / kCell, fy = double(y % kCell) / kCell;
      auto at = [&](int i, int j) { return grid[static_cast<size_t>(j) * gw + i]; };
      const Rgb a = at(gx, gy), b = at(gx + 1, gy), d = at(gx, gy + 1), e = at(gx + 1, gy + 1);
      auto mix = [&](double p, double q, double r, double s) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
      };
      // The same grain goes on all three channels, so it lightens or darkens a pixel by up to 15
      // without tinting it; set clamps any overshoot.
      const double grain = 30 * (rng.unit() - 0.5);
      c.set(x, y,
            {mix(a.r, b.r, d.r, e.r) + grain, mix(a.g, b.g, d.g, e.g) + grain,
             mix(a.b, b.b, d.b, e.b) + grain});
    }
  // The figure of the loading art, scaled bilinearly into its place.
  const Canvas art = loading_art(key);
  const Placement p = splash_placement(key);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Maps the centre of each target pixel back into the loading art; when the figure is drawn
      // larger than the art, sx at x = 0 is below 0, floor gives -1 and get clamps it to the first
      // column.
      const double sx = (x + 0.5) * art.w / p.width - 0.5, sy = (y + 0.5) * art.h / p.height - 0.5;
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const double fx = sx - x0, fy = sy - y0;
      const Rgb a = art.get(x0, y0), b = art.get(x0 + 1, y0), d = art.get(x0, y0 + 1),
                e = art.get(x0 + 1, y0 + 1);
      auto mix = [&](double q, double r, double s, double t) {
        return (q * (1 - fx) + r * fx) * (1 - fy) + (s * (1 - fx) + t * fx) * fy;
      };
      c.set(p.left + x, p.top + y,
            {mix(a.r, b.r, d.r, e.r), mix(a.g, b.g, d.g, e.g), mix(a.b, b.b, d.b, e.b)});
    }
  return c;
}

// Write callback for stb: appends each chunk of encoded bytes to the std::string passed as
// context.
void append(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
}

// Encodes at quality 92 into a string and throws when stb signals failure by returning 0.
std::string jpeg_of(const Canvas& c) {
  std::string out;
  if (stbi_write_jpg_to_func(append, &out, c.w, c.h, 3, c.px.data(), 92) == 0)
    throw std::runtime_error("fake champion data: JPEG encoding failed");
  return out;
}

// ordered_json keeps fields in insertion order, so the dump is stable; each champion is filed
// under its key, its id field repeats the key, its key field holds c.id, and title, tags and stats
// are the same for all.
std::string champion_document(const std::string& version, const std::vector<FakeChampion>& list) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const FakeChampion& c : list) {
    data[c.key] = {{"version", version},
                   {"id", c.key},
                   {"key", c.id},
                   {"name", c.name},
                   {"title", "champion"},
                   {"tags", {"Fighter"}},
                   {"stats", {{"hp", 650}, {"armor", 38.5}}}};
  }
  nlohmann::ordered_json doc = {
      {"type", "champion"}, {"format", "standAloneComplex"}, {"version", version}, {"data", data}};
  return doc.dump();
}

// Parsing without exceptions turns invalid text into a non-object value, so a broken document
// simply lists no key.
bool lists_key(const std::string& document, const std::string& key) {
  const nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
  return doc.is_object() && doc.contains("data") && doc["data"].is_object() &&
         doc["data"].contains(key);
}

// Generated images are cached per key: every test asks for the same few.
std::string cached(const std::string& kind, const std::string& key,
                   std::string (*make)(const std::string&)) {
  // Function-local statics: one cache and its mutex, shared by every FakeChampionData for the life
  // of the process and keyed by kind and key.
  static std::mutex mutex;
  static std::map<std::string, std::string> cache;
  {
    std::lock_guard lock(mutex);
    auto it = cache.find(kind + "/" + key);
    if (it != cache.end()) return it->second;
  }
  // Generation runs outside the lock so a slow encode does not hold up other lookups; if two
  // threads make the same image, emplace keeps the first copy and both return that one.
  std::string bytes = make(key);
  std::lock_guard lock(mutex);
  return cache.emplace(kind + "/" + key, std::move(bytes)).first->second;
}

}  // namespace

// The same five champions seed both default versions; for MonkeyKing the display name differs from
// the key.
std::vector<FakeChampion> FakeChampionData::default_champions() {
  return {{"Aatrox", "Aatrox", "266"},
          {"Ahri", "Ahri", "103"},
          {"Kaisa", "Kai'Sa", "145"},
          {"MonkeyKing", "Wukong", "62"},
          {"Nunu", "Nunu et Willump", "20"}};
}

FakeChampionData::FakeChampionData() {
  set_versions({"15.2.1", "15.1.1"});
  set_champions("15.2.1", default_champions());
  set_champions("15.1.1", default_champions());

  // The server certificate comes from the shared test PKI, so clients that trust that PKI can
  // reach the fake over TLS.
  const TestPki& pki = test_pki();
  server_ = std::make_unique<httplib::SSLServer>(pki.server_cert_file.c_str(),
                                                 pki.server_key_file.c_str());
  // One handler for every GET path: the hook is copied under the lock and called after it is
  // released, so it runs without mutex_ held; a missing reply becomes a plain-text 404, and an
  // empty content type falls back to text/plain.
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    std::function<void(const std::string&)> hook;
    {
      std::lock_guard lock(mutex_);
      hook = hook_;
    }
    if (hook) hook(req.path);
    std::optional<Reply> reply = answer(req.path);
    if (!reply) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.status = reply->status;
    res.set_content(reply->body, reply->content_type.empty() ? "text/plain" : reply->content_type);
  });
  // bind_to_any_port lets the system choose a free loopback port, so several fakes can run at
  // once; a non-positive result means nothing was bound.
  const int port = server_->bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("fake champion data: cannot bind");
  // Listening runs on its own thread; the constructor then spins until the server reports running,
  // so base_url_ is reachable as soon as construction ends.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
  base_url_ = "https://127.0.0.1:" + std::to_string(port);
}

// Stopping first makes listen_after_bind return, which lets the join finish.
FakeChampionData::~FakeChampionData() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void FakeChampionData::set_versions(const std::vector<std::string>& versions) {
  std::lock_guard lock(mutex_);
  versions_body_ = nlohmann::json(versions).dump();
}

// The document is built before the lock is taken, so only the map update is guarded; setting a
// version again replaces its previous list.
void FakeChampionData::set_champions(const std::string& version,
                                     const std::vector<FakeChampion>& champions) {
  std::string doc = champion_document(version, champions);
  std::lock_guard lock(mutex_);
  champion_lists_[version] = std::move(doc);
}

// An override matches one exact path and wins over every built-in route, the versions list
// included; its body is always served as JSON.
void FakeChampionData::set_reply(const std::string& path, int status, std::string body) {
  std::lock_guard lock(mutex_);
  overrides_[path] = Reply{status, std::move(body), "application/json"};
}

void FakeChampionData::clear_reply(const std::string& path) {
  std::lock_guard lock(mutex_);
  overrides_.erase(path);
}

void FakeChampionData::set_request_hook(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

// Keys are only appended and never removed, so the loading art stays missing for the fake's
// lifetime; the splash route ignores this list.
void FakeChampionData::remove_loading_art(const std::string& key) {
  std::lock_guard lock(mutex_);
  no_loading_.push_back(key);
}

// Counts exact path strings whatever the answer was, 404s included.
size_t FakeChampionData::request_count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

size_t FakeChampionData::total_requests() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

std::vector<std::string> FakeChampionData::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

// Clears both the log and the per-path counts, so total_requests and request_count start again
// from zero together.
void FakeChampionData::reset_requests() {
  std::lock_guard lock(mutex_);
  log_.clear();
  counts_.clear();
}

// A 24 by 24 PNG: the background takes the low, second and top bytes of the key's hash as red,
// green and blue, with a face ellipse on top; rows are w * 3 bytes apart.
std::string FakeChampionData::portrait_png(const std::string& key) {
  return cached("portrait", key, [](const std::string& k) {
    Canvas c(24, 24);
    const uint32_t seed = fnv(k);
    c.rect(0, 0, 24, 24, {double(seed & 0xff), double((seed >> 8) & 0xff), double(seed >> 24)});
    c.ellipse(12, 10, 6, 7, {235, 195, 160});
    std::string out;
    if (stbi_write_png_to_func(append, &out, c.w, c.h, 3, c.px.data(), c.w * 3) == 0)
      throw std::runtime_error("fake champion data: PNG encoding failed");
    return out;
  });
}

std::string FakeChampionData::loading_jpeg(const std::string& key) {
  return cached("loading", key, [](const std::string& k) { return jpeg_of(loading_art(k)); });
}

std::string FakeChampionData::splash_jpeg(const std::string& key) {
  return cached("splash", key, [](const std::string& k) { return jpeg_of(splash_art(k)); });
}

// Gives the face position in percent of the splash: the figure's horizontal centre, and 30% down
// its height, where loading_art puts the face. Example: left 100 and width 400 on a
// 1000-pixel-wide splash give (100 + 200) * 100 / 1000 = 30.
DrawnFace FakeChampionData::splash_face(const std::string& key) {
  const Placement p = splash_placement(key);
  return {(p.left + 0.5 * p.width) * 100.0 / kSplashWidth,
          (p.top + 0.3 * p.height) * 100.0 / kSplashHeight};
}

namespace {

// Matches `path` against "{prefix}{a}{middle}{b}{suffix}" style patterns: the parts between the
// fixed texts must be non-empty and hold no slash.
bool split_path(std::string_view path, std::string_view prefix, std::string_view suffix,
                std::string& middle) {
  // Requiring the path to be longer than prefix plus suffix keeps the middle non-empty; slashes in
  // it are left for the caller to check.
  if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) ||
      !path.ends_with(suffix))
    return false;
  const std::string_view m =
      path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  middle.assign(m);
  return true;
}

// True for a non-empty string without a slash, that is a single path segment such as a key or a
// version.
bool one_segment(const std::string& s) {
  return !s.empty() && s.find('/') == std::string::npos;
}

}  // namespace

// The path is logged and counted before any lookup, so unknown paths and overridden ones are
// counted too.
std::optional<FakeChampionData::Reply> FakeChampionData::answer(const std::string& path) {
  std::unique_lock lock(mutex_);
  log_.push_back(path);
  ++counts_[path];
  if (auto it = overrides_.find(path); it != overrides_.end()) return it->second;
  if (path == versions_path()) return Reply{200, versions_body_, "application/json"};
  // The image routes accept a key listed in any version, parsing every stored document on each
  // call.
  auto known_anywhere = [&](const std::string& key) {
    return std::any_of(champion_lists_.begin(), champion_lists_.end(),
                       [&](const auto& entry) { return lists_key(entry.second, key); });
  };
  std::string middle;
  if (split_path(path, "/cdn/img/champion/loading/", "_0.jpg", middle) && one_segment(middle)) {
    if (!known_anywhere(middle) ||
        std::find(no_loading_.begin(), no_loading_.end(), middle) != no_loading_.end())
      return std::nullopt;
    // The lock is dropped before drawing, so image generation, which has its own cache lock, does
    // not hold up other requests.
    lock.unlock();
    return Reply{200, loading_jpeg(middle), "image/jpeg"};
  }
  if (split_path(path, "/cdn/img/champion/splash/", "_0.jpg", middle) && one_segment(middle)) {
    if (!known_anywhere(middle)) return std::nullopt;
    lock.unlock();
    return Reply{200, splash_jpeg(middle), "image/jpeg"};
  }
  // Matches a version between /cdn/ and /data/fr_FR/champion.json and returns that version's
  // stored document, or 404 for an unknown version.
  if (split_path(path, "/cdn/", "/data/fr_FR/champion.json", middle) && one_segment(middle)) {
    auto it = champion_lists_.find(middle);
    if (it == champion_lists_.end()) return std::nullopt;
    return Reply{200, it->second, "application/json"};
  }
  // Portrait paths look like /cdn/15.2.1/img/champion/Ahri.png: the middle is split at
  // /img/champion/ into version 15.2.1 and key Ahri, and the key must be listed in that same
  // version, unlike on the image routes.
  if (split_path(path, "/cdn/", ".png", middle)) {
    const size_t cut = middle.find("/img/champion/");
    if (cut == std::string::npos) return std::nullopt;
    const std::string version = middle.substr(0, cut);
    const std::string key = middle.substr(cut + std::string_view("/img/champion/").size());
    if (!one_segment(version) || !one_segment(key)) return std::nullopt;
    auto it = champion_lists_.find(version);
    if (it == champion_lists_.end() || !lists_key(it->second, key)) return std::nullopt;
    lock.unlock();
    return Reply{200, portrait_png(key), "image/png"};
  }
  return std::nullopt;
}

}  // namespace th::fakes
