#pragma once
// A running fake League client with PROGRAMDATA pointing at its folder tree, and clients that
// trust the test root.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/league_client/league_client.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/tls/test_tls.h"

namespace th {

class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fakes::fresh_temp_dir("league-client");
    fake_ = std::make_unique<fakes::FakeLeagueClient>(root_);
    ::setenv("PROGRAMDATA", fake_->program_data().c_str(), 1);
    fake_->start();
  }
  void TearDown() override {
    fake_.reset();
    ::unsetenv("PROGRAMDATA");
    std::filesystem::remove_all(root_);
  }

  static LeagueClientSettings test_settings() {
    LeagueClientSettings settings;
    settings.root_pem = fakes::test_pki().root_pem;
    settings.request_limit =
        std::chrono::seconds(30);  // generous: sanitizer builds on a busy machine
    return settings;
  }
  std::unique_ptr<LeagueClient> make_client(LeagueClientSettings settings = test_settings()) {
    return new_league_client(std::move(settings));
  }

  fakes::FakeLeagueClient& fake() { return *fake_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<fakes::FakeLeagueClient> fake_;
};

}  // namespace th
