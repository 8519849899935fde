/*
 * Tests for `load_launch_state`, which loads settings, the API key, the season table and the
 * database from a data folder named "tallyhorn" under APPDATA. It returns either a `LaunchState`
 * or a `LaunchFailure` that holds the lines to show and the preferences loaded so far. The fixture
 * sets APPDATA to a fresh temp root for each test and creates only that root, so loading has to
 * create the data folder itself. The destructor unsets APPDATA and every hook variable, so no
 * later test in the process inherits them. With TH_TEST_HOOKS, a subclass installs a test CA, and
 * its tests point the Riot and champion-data clients at fake servers.
 */
#include "app/main/launch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/seasons/seasons.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/fakes/tls/test_tls.h"

namespace th::app {
namespace {

namespace fs = std::filesystem;

// The destructor unsets each of these, whichever a test actually set.
const char* const kHookVariables[] = {"TH_TEST_RIOT_DOMAIN", "TH_TEST_CONNECT_TO",
                                      "TH_TEST_CA_FILE", "TH_TEST_DATA_DRAGON"};

class Launch : public ::testing::Test {
 protected:
  Launch() {
    static int counter = 0;
    // The pid and counter keep each fixture's root separate from other tests and other test
    // processes.
    root_ = fs::temp_directory_path() /
            ("th-launch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("APPDATA", root_.c_str(), 1);
    data_ = root_ / "tallyhorn";
  }
  ~Launch() override {
    ::unsetenv("APPDATA");
    for (const char* name : kHookVariables) ::unsetenv(name);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  LaunchFailure failure() {
    // A load that unexpectedly succeeds still fails the test through the EXPECT. The helper then
    // returns an empty failure, so callers' later checks run without reading `error()` of a
    // success.
    auto loaded = load_launch_state(credentials_);
    EXPECT_FALSE(loaded);
    return loaded ? LaunchFailure{} : loaded.error();
  }

  fs::path root_, data_;
  MemoryCredentialStore credentials_;
};

TEST_F(Launch, NoAppdataGivesExactlyTheTwoLines) {
  ::unsetenv("APPDATA");
  // With no APPDATA there is no path to name, so the second line names `$XDG_DATA_HOME` and the
  // preferences stay at their defaults.
  EXPECT_EQ(failure(), (LaunchFailure{{"Configuration introuvable ou invalide : la variable "
                                       "APPDATA n'est pas définie.",
                                       "Corrigez ou supprimez "
                                       "$XDG_DATA_HOME/tallyhorn/config.toml."},
                                      Preferences{}}));
}

TEST_F(Launch, UnreadableSettingsFailWithTheFileToFix) {
  // Three causes: malformed TOML (an unclosed array), an unknown theme value, and an empty config
  // whose credential store answers with an error. They run one after another in the same fixture.
  const std::function<void()> breakages[] = {
      [&] { write(data_ / "config.toml", "theme = \"dark\"\nregion = [\n"); },
      [&] { write(data_ / "config.toml", "theme = \"purple\"\n"); },
      [&] {
        write(data_ / "config.toml", "");
        credentials_.fail_with("The keyring answered with an error");
      },
  };
  for (const auto& breakage : breakages) {
    breakage();
    const LaunchFailure f = failure();
    ASSERT_EQ(f.lines.size(), 2u);
    // One prefix, then the file and the cause.
    const std::string path = (data_ / "config.toml").string();
    // `rfind(x, 0) == 0` is a prefix test. The file path follows the shared prefix, then " : " and
    // the cause.
    EXPECT_EQ(f.lines[0].rfind("Configuration introuvable ou invalide : " + path + " : ", 0), 0u)
        << f.lines[0];
    // The prefix must appear once, not followed by a second, inner "invalid" prefix.
    EXPECT_EQ(f.lines[0].find("Configuration invalide"), std::string::npos) << f.lines[0];
    EXPECT_EQ(f.lines[1], "Corrigez ou supprimez " + path + ".");
    EXPECT_EQ(f.preferences, Preferences{});
  }
}

TEST_F(Launch, DataFolderThatCannotBeCreated) {
  // A file in place of the data folder blocks creating it. Only the prefix is checked, because the
  // cause text comes from the filesystem.
  write(data_, "a file in place of the folder");
  const LaunchFailure f = failure();
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].rfind("Configuration introuvable ou invalide : ", 0), 0u);
}

TEST_F(Launch, DatabaseThatCannotOpenGivesOneLineAndTheLoadedPreferences) {
  write(data_ / "config.toml", "theme = \"dark\"\n");
  // A directory at the database path lets the config load but makes the store fail to open. The
  // failure is then a single storage line, and it carries the dark theme that was already loaded.
  fs::create_directories(data_ / "tallyhorn.db");
  const LaunchFailure f = failure();
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(f.lines[0].rfind("Erreur de stockage : ", 0), 0u) << f.lines[0];
  EXPECT_EQ(f.preferences.theme, ThemePreference::Dark);
}

TEST_F(Launch, FreshDataFolderLoadsWithTheDefaults) {
  auto loaded = load_launch_state(credentials_);
  ASSERT_TRUE(loaded) << loaded.error().lines[0];
  const LaunchState& state = *loaded;
  EXPECT_EQ(state.config, Config{});
  EXPECT_EQ(state.config.riot_api_key, "") << "an empty key is no failure";
  EXPECT_EQ(state.config_path, data_ / "config.toml");
  EXPECT_EQ(state.game_data_folder, data_ / "game-data");
  EXPECT_FALSE(state.startup_notice);
  EXPECT_TRUE(fs::exists(data_ / "seasons.toml")) << "the shipped table is written";
  EXPECT_TRUE(fs::exists(data_ / "tallyhorn.db"));
  EXPECT_EQ(state.store->portraits_folder, data_ / "portraits");
  ASSERT_NE(state.store->league_client, nullptr);
  ASSERT_NE(state.store->champion_source, nullptr);
  // The store's adapter and the launch state hold one client.
  const auto* adapter = dynamic_cast<const SharedRiotClient*>(state.store->riot.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->client(), state.riot_client);
}

TEST_F(Launch, SettingsAndKeyAreTaken) {
  write(data_ / "config.toml", "riot_id = \"Moi#EUW\"\nregion = \"americas\"\n");
  // The key comes from the credential store, not from config.toml.
  ASSERT_TRUE(credentials_.write("riot_api_key", "RGAPI-x").ok);
  auto loaded = load_launch_state(credentials_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->configured_riot_id, "Moi#EUW");
  EXPECT_EQ(loaded->config.riot_api_key, "RGAPI-x");
  EXPECT_EQ(loaded->riot_client->region(), "americas");
}

TEST_F(Launch, DesktopWithoutACredentialStoreLaunchesWithoutAKey) {
  write(data_ / "config.toml", "riot_id = \"Moi#EUW\"\n");
  // An unavailable store gives an empty key and a normal launch. This differs from a store that
  // answers with an error, which fails the launch above.
  credentials_.make_unavailable(true);
  auto loaded = load_launch_state(credentials_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->config.riot_api_key, "");
  EXPECT_EQ(loaded->configured_riot_id, "Moi#EUW");
}

TEST_F(Launch, BadSeasonTableGivesTheShippedOneAndItsNotice) {
  // A season name that is a number makes the table invalid. Loading falls back to the shipped
  // seasons and gives a notice naming the file.
  write(data_ / "seasons.toml", "[[season]]\nname = 3\n");
  auto loaded = load_launch_state(credentials_);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->startup_notice);
  EXPECT_EQ(loaded->startup_notice->rfind("Table des Saisons invalide : ", 0), 0u);
  EXPECT_NE(loaded->startup_notice->find("seasons.toml"), std::string::npos);
  EXPECT_EQ(list_seasons(*loaded->store), shipped_seasons());
}

#if TH_TEST_HOOKS
// The hooks of a build made for tests send the real clients of the launch state to the fakes.
class LaunchAgainstFakes : public Launch {
 protected:
  // Runs after the fixture's constructor, so `root_` already exists to hold the test PKI root that
  // TH_TEST_CA_FILE points at.
  void SetUp() override {
    ca_file_ = root_ / "root.pem";
    write(ca_file_, fakes::test_pki().root_pem);
    ::setenv("TH_TEST_CA_FILE", ca_file_.c_str(), 1);
  }
  fs::path ca_file_;
};

TEST_F(LaunchAgainstFakes, RiotDomainConnectToAndTrustedRoot) {
  fakes::FakeRiotServer riot;
  riot.add_account("puuid-1", "Moi", "EUW");
  ::setenv("TH_TEST_RIOT_DOMAIN", riot.domain().c_str(), 1);
  ::setenv("TH_TEST_CONNECT_TO", riot.connect_to().c_str(), 1);
  ASSERT_TRUE(credentials_.write("riot_api_key", fakes::FakeRiotServer::kApiKey).ok);
  auto loaded = load_launch_state(credentials_);
  ASSERT_TRUE(loaded);
  // Through the store's adapter, as the store calls it.
  const auto account = loaded->store->riot->account_by_riot_id("Moi", "EUW");
  ASSERT_TRUE(account) << riot_error_message(account.error());
  EXPECT_EQ(account->puuid, "puuid-1");
}

TEST_F(LaunchAgainstFakes, ChampionDataService) {
  fakes::FakeChampionData data;
  ::setenv("TH_TEST_DATA_DRAGON", data.base_url().c_str(), 1);
  auto loaded = load_launch_state(credentials_);
  ASSERT_TRUE(loaded);
  const auto version = loaded->store->champion_source->latest_version();
  ASSERT_TRUE(version) << riot_error_message(version.error());
  EXPECT_EQ(*version, "15.2.1");
}

#endif  // TH_TEST_HOOKS

}  // namespace
}  // namespace th::app
