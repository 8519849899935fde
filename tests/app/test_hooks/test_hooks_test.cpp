// The hooks of a build made for tests: each variable replaces its endpoint. (The launch loading
// and update tests run the program's code against the fakes through these same variables.)
#include "app/test_hooks/test_hooks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/update_package/update_context.h"

namespace th::test_hooks {
namespace {

// Environment variables are process-wide, so TearDown unsets every variable these tests set;
// otherwise a value set in one test would still be read by the next test in the same process.
class Variables : public ::testing::Test {
 protected:
  void TearDown() override {
    // This list has to name each variable that EachVariableReplacesItsEndpoint sets, because a
    // name left out here would stay set after that test.
    for (const char* name :
         {"TH_TEST_RIOT_DOMAIN", "TH_TEST_CONNECT_TO", "TH_TEST_CA_FILE",
          "TH_TEST_LEAGUE_CLIENT_ROOT", "TH_TEST_DATA_DRAGON", "TH_TEST_GAME_FILES_MIRROR",
          "TH_TEST_RELEASE_SERVER", "TH_TEST_UPDATE_KEY"})
      ::unsetenv(name);
  }
};

TEST_F(Variables, UnsetVariablesLeaveTheDefaults) {
  // ASSERT stops the test when the hooks are compiled out, since then matching defaults would not
  // show that unset variables are read as absent.
  ASSERT_TRUE(compiled_in());
  EXPECT_EQ(riot_client_settings().domain, "api.riotgames.com");
  EXPECT_TRUE(outside_agent_settings().connect_to.empty());
  EXPECT_FALSE(outside_agent_settings().trusted_root_pem);
  EXPECT_EQ(league_client_settings().root_pem, "");
  EXPECT_EQ(data_dragon_base(), "https://ddragon.leagueoflegends.com");
  EXPECT_EQ(catalog_sources().mirror, "https://raw.communitydragon.org");
  // The hooks' releases_endpoint falls back to the th:: function, so the test compares against
  // that function rather than against a literal.
  EXPECT_EQ(releases_endpoint(), th::releases_endpoint());
  EXPECT_EQ(update_key(), built_in_public_key());
}

TEST_F(Variables, EachVariableReplacesItsEndpoint) {
  const auto pem =
      std::filesystem::temp_directory_path() / ("th-hooks-" + std::to_string(::getpid()) + ".pem");
  // The temporary ofstream is closed, and its text flushed, at the end of this statement, so the
  // file is complete before any setting reads it.
  std::ofstream(pem) << "-----BEGIN CERTIFICATE-----\nx\n-----END CERTIFICATE-----\n";
  ::setenv("TH_TEST_RIOT_DOMAIN", "riot.test", 1);
  ::setenv("TH_TEST_CONNECT_TO", "::127.0.0.1:8443", 1);
  ::setenv("TH_TEST_CA_FILE", pem.c_str(), 1);
  ::setenv("TH_TEST_LEAGUE_CLIENT_ROOT", pem.c_str(), 1);
  ::setenv("TH_TEST_DATA_DRAGON", "https://127.0.0.1:1001", 1);
  ::setenv("TH_TEST_GAME_FILES_MIRROR", "https://127.0.0.1:1002", 1);
  ::setenv("TH_TEST_RELEASE_SERVER", "https://127.0.0.1:1003", 1);
  ::setenv("TH_TEST_UPDATE_KEY", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", 1);
  // The settings are expected to hold the file's contents, not its path, so the test compares
  // against the same text it wrote.
  const std::string pem_text = "-----BEGIN CERTIFICATE-----\nx\n-----END CERTIFICATE-----\n";

  const RiotClientSettings riot = riot_client_settings();
  EXPECT_EQ(riot.domain, "riot.test");
  EXPECT_EQ(riot.agent.connect_to, std::vector<std::string>{"::127.0.0.1:8443"});
  EXPECT_EQ(riot.agent.trusted_root_pem, pem_text);
  EXPECT_EQ(league_client_settings().root_pem, pem_text);
  EXPECT_EQ(data_dragon_base(), "https://127.0.0.1:1001");
  // TH_TEST_DATA_DRAGON is expected to move both data_dragon_base and the data_service of the
  // catalog sources.
  EXPECT_EQ(catalog_sources().data_service, "https://127.0.0.1:1001");
  EXPECT_EQ(catalog_sources().mirror, "https://127.0.0.1:1002");
  // The release server variable only replaces the base, and the fixed repository path is appended
  // to it.
  EXPECT_EQ(releases_endpoint(), "https://127.0.0.1:1003/api/v1/repos/quorvel/tallyhorn/releases");
  // The update settings are expected to reuse TH_TEST_CA_FILE and TH_TEST_CONNECT_TO, since no
  // separate variable for them is set.
  EXPECT_EQ(update_http_settings().root_pem, pem_text);
  EXPECT_EQ(update_http_settings().connect_to, std::vector<std::string>{"::127.0.0.1:8443"});
  EXPECT_EQ(update_key(), "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  // EXPECT failures do not end the test, so the file is removed even when a check above fails.
  std::filesystem::remove(pem);
}

}  // namespace
}  // namespace th::test_hooks
