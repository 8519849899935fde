#pragma once
// A real store whose champion source is the champion data client over HTTPS to the fake
// champion data service, with the portraits folder in a temporary folder; and what the champion
// art job left there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/champions/card_image.h"
#include "core/champions/data_dragon.h"
#include "core/riot/http_agent.h"
#include "core/splash/splash.h"
#include "core/store/store.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/store/store_support.h"

namespace th::test {

class ArtStore : public ::testing::Test {
 protected:
  // `timeout`: the agent's limit for one request (a stalled reply becomes a network failure).
  void open(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    HttpAgentSettings settings;
    settings.trusted_root_pem = fakes::test_pki().root_pem;
    settings.use_environment_proxy = false;
    settings.timeout = timeout;
    std::unique_ptr<MatchStore> opened = open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_NE(opened, nullptr);
    store = with_champion_source(
        std::move(opened),
        std::make_unique<DataDragonSource>(new_http_agent(std::move(settings)), service.base_url()),
        portraits());
  }
  void SetUp() override { open(); }
  void TearDown() override { release_stalled(); }

  // The reply to `path` waits until the test ends: with a short agent limit, the request fails
  // as a dropped network does.
  void stall(const std::string& path) {
    service.set_request_hook([this, path](const std::string& asked) {
      if (asked == path) stalled_.wait();
    });
  }
  void release_stalled() {
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
  }

  std::filesystem::path portraits() const { return folder.path() / "portraits"; }
  bool has_card(const std::string& key) const {
    return std::filesystem::exists(card_image_path(portraits(), key));
  }
  bool has_splash(const std::string& key) const {
    return list_cached_splashes(splash_folder(portraits())).contains(key);
  }
  // A splash file as the cache names it, so the splash pass counts the key as done.
  void cached_splash(const std::string& key) const {
    std::filesystem::create_directories(splash_folder(portraits()));
    std::ofstream(splash_folder(portraits()) / (key + ".50.30.jpg")) << "jpeg";
  }
  // Requests made for the loading or splash art of any champion.
  size_t art_requests() const {
    size_t n = 0;
    for (const std::string& path : service.requests()) {
      n += path.starts_with("/cdn/img/champion/") ? 1 : 0;
    }
    return n;
  }

  TempFolder folder;

 private:
  std::promise<void> release_;
  std::shared_future<void> stalled_ = release_.get_future().share();
  bool released_ = false;

 protected:
  fakes::FakeChampionData service;  // after the gate: its server thread may wait on it
  std::unique_ptr<MatchStore> store;
};

}  // namespace th::test
