#pragma once
// A fake champion data service on 127.0.0.1 over HTTPS (the test PKI's leaf), with the paths of
// the real one: the versions list, the French champion list of a version, portraits, loading art
// and splash art. The art is generated: each loading art is a figure with a face, and each splash
// holds that figure scaled into a noisy background at a known place, so the focal search has
// something to find. Every request is counted by path.

#include <cstddef>
#include <cstdint>
#include <functional>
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

struct FakeChampion {
  std::string key;   // Data Dragon id
  std::string name;  // French name
  std::string id;    // numeric id as the document writes it (text)
};

// Where a splash's figure was drawn: its face centre (30 % of the figure's height below its top,
// centred across) in percent of the splash.
struct DrawnFace {
  double x_percent = 0;
  double y_percent = 0;
};

// Sizes of the generated art.
inline constexpr int kLoadingWidth = 308;
inline constexpr int kLoadingHeight = 560;
inline constexpr int kSplashWidth = 1215;
inline constexpr int kSplashHeight = 717;

class FakeChampionData {
 public:
  // Starts the server with the default content: versions "15.2.1", "15.1.1"; a champion list
  // for every version listed (the default champions); art for every plain key.
  FakeChampionData();
  ~FakeChampionData();
  FakeChampionData(const FakeChampionData&) = delete;
  FakeChampionData& operator=(const FakeChampionData&) = delete;

  // "https://127.0.0.1:{port}", without a trailing slash.
  const std::string& base_url() const { return base_url_; }

  static std::vector<FakeChampion> default_champions();

  // Content.
  void set_versions(const std::vector<std::string>& versions);
  void set_champions(const std::string& version, const std::vector<FakeChampion>& champions);
  // Any path answered with this status and body (replaces what the path would serve).
  void set_reply(const std::string& path, int status, std::string body = {});
  void clear_reply(const std::string& path);
  // Keys without loading art (404) or without splash art (404).
  void remove_loading_art(const std::string& key);

  // Called on a server thread before each request is answered, with its path.
  void set_request_hook(std::function<void(const std::string&)> hook);

  // Requests, counted by path (without query).
  size_t request_count(const std::string& path) const;
  size_t total_requests() const;
  std::vector<std::string> requests() const;
  void reset_requests();

  // The generated images, as served.
  static std::string portrait_png(const std::string& key);
  static std::string loading_jpeg(const std::string& key);
  static std::string splash_jpeg(const std::string& key);
  // Where the face was drawn in a key's splash.
  static DrawnFace splash_face(const std::string& key);

  // Paths of the service.
  static std::string versions_path() { return "/api/versions.json"; }
  static std::string champion_list_path(const std::string& version) {
    return "/cdn/" + version + "/data/fr_FR/champion.json";
  }
  static std::string portrait_path(const std::string& version, const std::string& key) {
    return "/cdn/" + version + "/img/champion/" + key + ".png";
  }
  static std::string loading_path(const std::string& key) {
    return "/cdn/img/champion/loading/" + key + "_0.jpg";
  }
  static std::string splash_path(const std::string& key) {
    return "/cdn/img/champion/splash/" + key + "_0.jpg";
  }

 private:
  struct Reply {
    int status = 200;
    std::string body;
    std::string content_type;
  };
  std::optional<Reply> answer(const std::string& path);

  mutable std::mutex mutex_;
  std::string versions_body_;
  std::map<std::string, std::string> champion_lists_;  // version -> document
  std::map<std::string, Reply> overrides_;
  std::vector<std::string> no_loading_;
  std::vector<std::string> log_;
  std::map<std::string, size_t> counts_;
  std::function<void(const std::string&)> hook_;

  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  std::string base_url_;
};

}  // namespace th::fakes
