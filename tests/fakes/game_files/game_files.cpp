/*
 * Serves a fake game-files mirror over HTTPS from an in-memory map of path to reply, and builds
 * the content that goes into it. set_augments turns FakeAugment records into the augment list, the
 * Arena descriptions and one generated PNG per icon, all built outside the lock and then swapped
 * in for the whole version folder. set_body and fail write the content and failure maps. Every
 * request goes through answer under the mutex, which logs and counts the path, then prefers a
 * failure over content, else 404. serve_items puts an item file and its icons on a
 * FakeChampionData through set_reply instead of on this server.
 */
#include "tests/fakes/game_files/game_files.h"

#include <httplib.h>
#include <stb_image_write.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/tls/test_tls.h"

namespace th::fakes {

namespace {

// Output callback for stb: context is the std::string handed to stbi_write_png_to_func, and each
// chunk of encoded bytes is appended to it, so the whole PNG ends up in that string.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

std::string ascii_lower(std::string s) {
  // Each char is passed as unsigned char so std::tolower gets a valid argument for bytes above
  // 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Red rises left to right from 0 to 255, green top to bottom, and blue is seed * 37 plus 90 on
// alternate 4 x 4 cells; the result is RGBA encoded as PNG, or an exception when stb reports
// failure.
std::string generated_png(uint32_t width, uint32_t height, uint32_t seed) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
      // A width of 1 makes the divisor 1 rather than 0; with width 32, x = 31 gives 31 * 255 / 31
      // = 255.
      p[0] = static_cast<uint8_t>((x * 255) / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<uint8_t>((y * 255) / (height > 1 ? height - 1 : 1));
      // Seed 2 gives 74 on even cells and 164 on odd ones; the uint8_t cast wraps larger values.
      p[2] = static_cast<uint8_t>(seed * 37 + ((x / 4 + y / 4) % 2) * 90);
      p[3] = 255;
    }
  std::string out;
  if (stbi_write_png_to_func(append, &out, static_cast<int>(width), static_cast<int>(height), 4,
                             px.data(), static_cast<int>(width) * 4) == 0)
    throw std::runtime_error("fake game files: PNG encoding failed");
  return out;
}

// Lower-cases first, then strips the prefix, so any letter case matches the all-lower-case prefix;
// "/lol-game-data/assets/UX/A_Large.png" in folder "15.2" becomes
// "/15.2/plugins/rcp-be-lol-game-data/global/default/ux/a_large.png". A path without the prefix is
// kept whole, lower-cased.
std::string FakeGameFiles::icon_path_of(const std::string& version_folder,
                                        const std::string& list_path) {
  const std::string_view prefix(kAssetsPrefix);
  const std::string lower = ascii_lower(list_path);
  const std::string rest = lower.starts_with(prefix) ? lower.substr(prefix.size()) : lower;
  return "/" + version_folder + "/plugins/rcp-be-lol-game-data/global/default/" + rest;
}

std::vector<FakeAugment> FakeGameFiles::sample_augments(size_t count) {
  static const char* const kRarities[] = {"kSilver", "kGold", "kPrismatic"};
  std::vector<FakeAugment> out;
  for (size_t i = 1; i <= count; ++i) {
    FakeAugment a;
    a.id = static_cast<uint32_t>(i);
    a.name_id = "Cherry_Augment" + std::to_string(i);
    a.name = "Amélioration n° " + std::to_string(i);
    // i % 3 cycles the rarities: 1 gives "kGold", 2 "kPrismatic", 3 "kSilver".
    a.rarity = kRarities[i % 3];
    a.icon_path = std::string(kAssetsPrefix) + "UX/Cherry/Augments/Icons/Augment" +
                  std::to_string(i) + "_Large.png";
    a.desc =
        "Vous gagnez <scaleAD>@DamageAmp*100@%</scaleAD> de dégâts %i:scaleAD% "
        "supplémentaires.<br>Dure @Duration@ s.";
    // DamageAmp holds two numbers and Duration one, so set_augments writes the first as an array
    // and the second as a plain number.
    a.values = {{"DamageAmp", {0.1, 0.01 * static_cast<double>(i)}}, {"Duration", {2.5}}};
    if (i % 3 == 0) {
      a.icon_width = 96;
      a.icon_height = 48;
    }
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<FakeItem> FakeGameFiles::sample_items(size_t count) {
  std::vector<FakeItem> out;
  for (size_t i = 1; i <= count; ++i) {
    FakeItem item;
    item.key = std::to_string(1000 + i);
    item.name = "Objet de test " + std::to_string(i);
    // The stat in the description is 10 * i, so item 3 shows 30.
    item.description =
        "<mainText><stats><attention>" + std::to_string(10 * i) +
        "</attention> PV</stats><br><li><passive>Passif :</passive> Inflige {{ x }} dégâts.</li>"
        "</mainText>";
    item.image = item.key + ".png";
    if (i % 4 == 0) {
      item.icon_width = 128;
      item.icon_height = 64;
    }
    out.push_back(std::move(item));
  }
  return out;
}

// Binds a free loopback port and runs the listen loop on thread_; base_url_ is set only after the
// server reports running, so a test never gets a URL that cannot yet be served.
FakeGameFiles::FakeGameFiles() {
  const TestPki& pki = test_pki();
  server_ = std::make_unique<httplib::SSLServer>(pki.server_cert_file.c_str(),
                                                 pki.server_key_file.c_str());
  // Without it a reply written in two pieces waits for the client's delayed acknowledgement,
  // some 40 ms per icon.
  server_->set_tcp_nodelay(true);
  // The ".*" pattern catches every GET; req.path carries no query, so counting and lookup are by
  // bare path.
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    std::optional<Reply> reply = answer(req.path);
    if (!reply) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.status = reply->status;
    // Only replies set through fail carry retry_after.
    if (reply->retry_after) res.set_header("retry-after", *reply->retry_after);
    res.set_content(reply->body, reply->content_type.empty() ? "text/plain" : reply->content_type);
  });
  const int port = server_->bind_to_any_port("127.0.0.1");
  // No thread has been started yet when this throws.
  if (port <= 0) throw std::runtime_error("fake game files: cannot bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
  base_url_ = "https://127.0.0.1:" + std::to_string(port);
}

FakeGameFiles::~FakeGameFiles() {
  // stop makes listen_after_bind return, so the join below can finish.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

// Two augments with the same icon path share one icon entry, the last one written.
void FakeGameFiles::set_augments(const std::string& version_folder,
                                 const std::vector<FakeAugment>& augments) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  nlohmann::ordered_json descriptions = nlohmann::ordered_json::array();
  std::map<std::string, Reply> icons;
  for (const FakeAugment& a : augments) {
    nlohmann::ordered_json e;
    e["id"] = a.id;
    e["apiName"] = a.name_id;  // a member the program does not read
    e["augmentNameId"] = a.name_id;
    e["nameTRA"] = a.name;
    // An absent rarity leaves the member out of the element rather than writing null.
    if (a.rarity) e["rarity"] = *a.rarity;
    if (!a.icon_path.empty()) {
      e["augmentLargeIconPath"] = a.icon_path;
      e["augmentSmallIconPath"] = a.icon_path;
      // This prefix test is on the path as given, while icon_path_of lower-cases before stripping.
      if (std::string_view(a.icon_path).starts_with(kAssetsPrefix))
        icons[icon_path_of(version_folder, a.icon_path)] =
            Reply{200, generated_png(a.icon_width, a.icon_height, a.id), "image/png", {}};
    }
    list.push_back(std::move(e));
    if (!a.desc.empty()) {
      nlohmann::ordered_json d;
      d["id"] = a.id;
      d["name"] = a.name;
      d["desc"] = a.desc;
      nlohmann::ordered_json values = nlohmann::ordered_json::object();
      for (const auto& [name, numbers] : a.values) {
        // One number is written as a scalar, any other count, zero included, as an array.
        if (numbers.size() == 1)
          values[name] = numbers.front();
        else
          values[name] = numbers;
      }
      d["dataValues"] = std::move(values);
      descriptions.push_back(std::move(d));
    }
  }
  nlohmann::ordered_json arena;
  arena["augments"] = std::move(descriptions);
  arena["items"] = nlohmann::ordered_json::array();

  // Everything served under "/{folder}/" is erased before the new documents go in, including
  // bodies from set_body and icons of earlier calls; failures_ is left as it is.
  std::lock_guard lock(mutex_);
  const std::string prefix = "/" + version_folder + "/";
  for (auto it = content_.begin(); it != content_.end();)
    it = it->first.starts_with(prefix) ? content_.erase(it) : std::next(it);
  content_[augment_list_path(version_folder)] = Reply{200, list.dump(), "application/json", {}};
  content_[descriptions_path(version_folder)] = Reply{200, arena.dump(), "application/json", {}};
  // Every icon key starts with the folder prefix just cleared, so merge, which skips keys already
  // present, moves all of them in.
  content_.merge(icons);
}

void FakeGameFiles::set_body(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  // A later set_augments for the same folder erases this body along with the rest of that folder.
  content_[path] = Reply{200, std::move(body), "application/json", {}};
}

void FakeGameFiles::fail(const std::string& path, int status,
                         std::optional<std::string> retry_after) {
  std::lock_guard lock(mutex_);
  // Stays in force over any content for the path, because answer checks failures_ first; the body
  // is always "failure".
  failures_[path] = Reply{status, "failure", "text/plain", std::move(retry_after)};
}

void FakeGameFiles::clear_failure(const std::string& path) {
  std::lock_guard lock(mutex_);
  failures_.erase(path);
}

size_t FakeGameFiles::request_count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

size_t FakeGameFiles::total_requests() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

std::vector<std::string> FakeGameFiles::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void FakeGameFiles::reset_requests() {
  std::lock_guard lock(mutex_);
  log_.clear();
  counts_.clear();
}

// Every request is logged and counted before lookup, so 404s and failures are counted too; the
// reply is returned by value, so the lock is released before httplib writes it.
std::optional<FakeGameFiles::Reply> FakeGameFiles::answer(const std::string& path) {
  std::lock_guard lock(mutex_);
  log_.push_back(path);
  ++counts_[path];
  if (auto it = failures_.find(path); it != failures_.end()) return it->second;
  if (auto it = content_.find(path); it != content_.end()) return it->second;
  return std::nullopt;
}

std::string item_file_path(const std::string& version) {
  return "/cdn/" + version + "/data/fr_FR/item.json";
}

std::string item_icon_path(const std::string& version, const std::string& file) {
  return "/cdn/" + version + "/img/item/" + file;
}

// Icons get seeds 1, 2, ... in the order of the items that have an image; a repeated key leaves
// one entry in data, the last written.
void serve_items(FakeChampionData& service, const std::string& version,
                 const std::vector<FakeItem>& items) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  uint32_t seed = 0;
  for (const FakeItem& item : items) {
    nlohmann::ordered_json e;
    e["name"] = item.name;
    e["description"] = item.description;
    e["plaintext"] = "";
    if (!item.image.empty()) {
      e["image"] = {{"full", item.image}, {"sprite", "item0.png"}, {"group", "item"}};
      service.set_reply(item_icon_path(version, item.image), 200,
                        generated_png(item.icon_width, item.icon_height, ++seed));
    }
    data[item.key] = std::move(e);
  }
  nlohmann::ordered_json doc;
  doc["type"] = "item";
  doc["version"] = version;
  doc["data"] = std::move(data);
  // set_reply replaces whatever the champion data fake would otherwise serve at this path.
  service.set_reply(item_file_path(version), 200, doc.dump());
}

}  // namespace th::fakes
