// The hooks as a release build has them: with every variable set, nothing changes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/test_hooks/test_hooks.h"
#include "core/update_package/update_context.h"

namespace th::test_hooks {
namespace {

TEST(TestHooksCompiledOut, NoVariableIsRead) {
  ASSERT_FALSE(compiled_in());
  for (const char* name :
       {"TH_TEST_RIOT_DOMAIN", "TH_TEST_CONNECT_TO", "TH_TEST_DATA_DRAGON",
        "TH_TEST_GAME_FILES_MIRROR", "TH_TEST_RELEASE_SERVER", "TH_TEST_UPDATE_KEY"})
    ::setenv(name, "https://127.0.0.1:1", 1);
  // Existing files, so a reading build would take them.
  ::setenv("TH_TEST_CA_FILE", "/proc/self/exe", 1);
  ::setenv("TH_TEST_LEAGUE_CLIENT_ROOT", "/proc/self/exe", 1);

  const HttpAgentSettings agent = outside_agent_settings();
  EXPECT_TRUE(agent.connect_to.empty());
  EXPECT_FALSE(agent.trusted_root_pem);
  EXPECT_EQ(riot_client_settings().domain, RiotClientSettings{}.domain);
  EXPECT_TRUE(riot_client_settings().agent.connect_to.empty());
  EXPECT_EQ(league_client_settings().root_pem, "");
  EXPECT_EQ(data_dragon_base(), "https://ddragon.leagueoflegends.com");
  EXPECT_EQ(catalog_sources().mirror, CatalogSources{}.mirror);
  EXPECT_EQ(releases_endpoint(), th::releases_endpoint());
  EXPECT_EQ(update_http_settings().root_pem, "");
  EXPECT_TRUE(update_http_settings().connect_to.empty());
  EXPECT_EQ(update_key(), built_in_public_key());
}

}  // namespace
}  // namespace th::test_hooks
