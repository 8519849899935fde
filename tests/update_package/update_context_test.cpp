/*
 * Checks that make_update_context derives the updates folder, the decoded key and the running
 * version from a data folder and a base64 key, and that it refuses a null or empty folder and an
 * empty or undecodable key; also checks the ending of the releases endpoint.
 */
#include <gtest/gtest.h>

#include "core/update_package/update_context.h"
#include "tests/fakes/releases/fake_releases.h"

namespace th {
namespace {

TEST(UpdateContextTest, NeedsLocalAppDataAndAKeyThatDecodes) {
  fakes::TestSigningKey key;
  auto ctx = make_update_context("/home/u/.local/state", key.public_key_base64());
  ASSERT_TRUE(ctx.has_value());
  EXPECT_EQ(ctx->updates_folder, std::filesystem::path("/home/u/.local/state/tallyhorn/updates"));
  EXPECT_EQ(ctx->public_key, key.public_key());
  EXPECT_EQ(ctx->version, "1.1.0-beta.3");

  EXPECT_FALSE(make_update_context(nullptr, key.public_key_base64()).has_value());
  EXPECT_FALSE(make_update_context("", key.public_key_base64()).has_value());
  EXPECT_FALSE(make_update_context("/x", "").has_value());
  // Dropping the first character leaves text that no longer decodes to the key.
  EXPECT_FALSE(make_update_context("/x", key.public_key_base64().substr(1)).has_value());
}

TEST(UpdateContextTest, ReleasesEndpointEndsWithTheReleasesPath) {
  const std::string endpoint = releases_endpoint();
  const std::string path = "/api/v1/repos/quorvel/tallyhorn/releases";
  ASSERT_GE(endpoint.size(), path.size());
  // Only the suffix is compared, so the host part of the endpoint may vary.
  EXPECT_EQ(endpoint.substr(endpoint.size() - path.size()), path);
}

}  // namespace
}  // namespace th
