#pragma once
// A fake community game-files mirror on 127.0.0.1 over HTTPS (the test PKI's leaf), with the
// paths of the real one below a version folder ("15.2"): the Arena augment list, the Arena
// descriptions and the augment icons (generated PNGs of any size). Every request is counted by
// path, and any path can be made to fail with a status of its choosing.
//
// The item data lives at the champion data service; `serve_items` puts an item file and its
// icons on a FakeChampionData through that fake's reply overrides, so both services stay
// separate servers as in production.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace th::fakes {

class FakeChampionData;

// "/lol-game-data/assets/" followed by the asset path, as the augment list writes icon paths.
inline constexpr char kAssetsPrefix[] = "/lol-game-data/assets/";

struct FakeAugment {
  uint32_t id = 0;
  std::string name_id;                // augmentNameId
  std::string name;                   // nameTRA
  std::optional<std::string> rarity;  // rarity; none: member left out
  std::string icon_path;              // augmentLargeIconPath; "": member left out
  std::string desc;                   // Arena description; "": no description element
  std::map<std::string, std::vector<double>> values;  // dataValues
  // The icon served at the lower-cased asset path (when icon_path has the assets prefix).
  uint32_t icon_width = 32;
  uint32_t icon_height = 32;
};

struct FakeItem {
  std::string key;  // member name of `data` (the item id in decimal)
  std::string name;
  std::string description;
  std::string image;  // image.full; "": no image member, no icon served
  uint32_t icon_width = 32;
  uint32_t icon_height = 32;
};

class FakeGameFiles {
 public:
  // Starts the server without content: every path answers 404 until content is set.
  FakeGameFiles();
  ~FakeGameFiles();
  FakeGameFiles(const FakeGameFiles&) = delete;
  FakeGameFiles& operator=(const FakeGameFiles&) = delete;

  // "https://127.0.0.1:{port}", without a trailing slash.
  const std::string& base_url() const { return base_url_; }

  // The augment list and the descriptions of a version folder ("15.2"), and the icon of every
  // augment with an assets path. Replaces that folder's content.
  void set_augments(const std::string& version_folder, const std::vector<FakeAugment>& augments);
  // Any path answered 200 with this body (replaces generated content; for malformed documents).
  void set_body(const std::string& path, std::string body);
  // Any path answered with this status (and "retry-after" when given) until cleared.
  void fail(const std::string& path, int status,
            std::optional<std::string> retry_after = std::nullopt);
  void clear_failure(const std::string& path);

  // Requests, counted by path (without query).
  size_t request_count(const std::string& path) const;
  size_t total_requests() const;
  std::vector<std::string> requests() const;
  void reset_requests();

  // Paths of the mirror.
  static std::string augment_list_path(const std::string& version_folder) {
    return "/" + version_folder +
           "/plugins/rcp-be-lol-game-data/global/fr_fr/v1/cherry-augments.json";
  }
  static std::string descriptions_path(const std::string& version_folder) {
    return "/" + version_folder + "/cdragon/arena/fr_fr.json";
  }
  // The icon of an augment list path ("/lol-game-data/assets/...", any letter case).
  static std::string icon_path_of(const std::string& version_folder, const std::string& list_path);

  // `count` augments with ids 1..count, French names, descriptions with values, and icons of
  // 32 x 32 except every third one, which is 96 x 48 (wider than the 64 px the program keeps).
  static std::vector<FakeAugment> sample_augments(size_t count);
  // `count` items with keys "1001", "1002", ..., names, descriptions and icons "{key}.png" of
  // 32 x 32 except every fourth one, which is 128 x 64.
  static std::vector<FakeItem> sample_items(size_t count);

 private:
  struct Reply {
    int status = 200;
    std::string body;
    std::string content_type;
    std::optional<std::string> retry_after;
  };
  std::optional<Reply> answer(const std::string& path);

  mutable std::mutex mutex_;
  std::map<std::string, Reply> content_;
  std::map<std::string, Reply> failures_;
  std::vector<std::string> log_;
  std::map<std::string, size_t> counts_;

  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  std::string base_url_;
};

// A PNG of width x height (RGBA) with a pattern derived from `seed`.
std::string generated_png(uint32_t width, uint32_t height, uint32_t seed);

// Paths of the champion data service's item data.
std::string item_file_path(const std::string& version);
std::string item_icon_path(const std::string& version, const std::string& file);

// Serves the French item file of `version` and the icon of every item with an image on the
// champion data fake (through its reply overrides).
void serve_items(FakeChampionData& service, const std::string& version,
                 const std::vector<FakeItem>& items);

}  // namespace th::fakes
