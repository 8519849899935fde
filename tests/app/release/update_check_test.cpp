/*
 * Tests check_for_update end to end against a fake releases server over TLS. SetUp writes the test
 * PKI root into a temporary folder and sets environment hooks for the server address, that root,
 * the trusted update key, and LOCALAPPDATA (pointed at the folder, so staged packages land inside
 * it). TearDown removes them so later tests start clean. serve publishes one release signed with
 * the trusted key. The tests cover the request query for each channel, where a ready update is
 * staged, reaching the server through a connect-to override, and the display texts returned for
 * refused or impossible updates.
 */
#include "app/release/update_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/release/staged_update.h"
#include "core/update_package/update_context.h"
#include "tests/app/release/release_fixture.h"
#include "tests/fakes/tls/test_tls.h"

namespace th::release {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_text;

// The check as the program runs it: the release server, its trusted root and the update key
// come from the test hooks, the updates folder from LOCALAPPDATA.
class UpdateCheck : public ::testing::Test {
 protected:
  // root.pem has to exist before TH_TEST_CA_FILE names it and a check tries to load it.
  void SetUp() override {
    write_text(root_ / "root.pem", fakes::test_pki().root_pem);
    ::setenv("LOCALAPPDATA", root_.path().c_str(), 1);
    ::setenv("TH_TEST_RELEASE_SERVER", server_.base_url().c_str(), 1);
    ::setenv("TH_TEST_CA_FILE", (root_ / "root.pem").c_str(), 1);
    ::setenv("TH_TEST_UPDATE_KEY", testing::update_key().public_key_base64().c_str(), 1);
  }
  void TearDown() override {
    for (const char* name :
         {"LOCALAPPDATA", "TH_TEST_RELEASE_SERVER", "TH_TEST_CA_FILE", "TH_TEST_UPDATE_KEY"})
      ::unsetenv(name);
  }
  // Replaces the server's list with a single release signed by the same key the build is told to
  // trust, so its signature passes.
  void serve(std::string_view channel, std::string_view version) {
    server_.set_releases({fakes::release_of(fakes::signed_release(
        testing::update_key(), channel, version, "PK " + std::string(version)))});
  }

  TempFolder root_;
  fakes::FakeReleasesServer server_;
};

TEST_F(UpdateCheck, NewerReleaseIsStagedAndReady) {
  serve("beta", "1.2.0-beta.1");
  // With beta set, a newer signed pre-release is downloaded and reported as ready with its
  // version.
  EXPECT_EQ(check_for_update(true), UpdateCheckResult(UpdateReady{"1.2.0-beta.1"}));
  // The package is staged under the updates folder inside LOCALAPPDATA, in a directory named
  // channel-version.
  EXPECT_TRUE(fs::exists(root_ / "tallyhorn" / "updates" / "beta-1.2.0-beta.1" /
                         "Tallyhorn-1.2.0-beta.1-beta-full.nupkg"));
  // Only pre-release differs between the channels (true here, false in the stable test); drafts
  // are excluded and at most 10 releases are asked for.
  EXPECT_EQ(server_.requests().front(),
            "/api/v1/repos/quorvel/tallyhorn/releases?draft=false&pre-release=true&limit=10");
}

TEST_F(UpdateCheck, ConnectToReachesTheServerUnderAnotherAddress) {
  serve("beta", "1.2.0-beta.1");
  // Nothing listens on port 1: only the connect-to entry leads to the fake.
  ::setenv("TH_TEST_RELEASE_SERVER", "https://localhost:1", 1);
  // Takes the text after the last colon of the base URL, which is the fake server's port.
  const std::string port = server_.base_url().substr(server_.base_url().rfind(':') + 1);
  ::setenv("TH_TEST_CONNECT_TO", ("::127.0.0.1:" + port).c_str(), 1);
  EXPECT_EQ(check_for_update(true), UpdateCheckResult(UpdateReady{"1.2.0-beta.1"}));
  ::unsetenv("TH_TEST_CONNECT_TO");
  const auto unreachable = check_for_update(true);
  EXPECT_TRUE(std::holds_alternative<UpdateCheckError>(unreachable));
}

TEST_F(UpdateCheck, StableChannelAndUpToDate) {
  serve("stable", "1.0.0");
  // Serving stable 1.0.0 is expected to yield UpToDate rather than a staged update.
  EXPECT_EQ(check_for_update(false), UpdateCheckResult(UpToDate{}));
  EXPECT_EQ(server_.requests().front(),
            "/api/v1/repos/quorvel/tallyhorn/releases?draft=false&pre-release=false&limit=10");
}

TEST_F(UpdateCheck, ErrorsAsDisplayTexts) {
  // Signed with another key than the one this build trusts.
  const fakes::TestSigningKey stranger;
  server_.set_releases(
      {fakes::release_of(fakes::signed_release(stranger, "beta", "1.2.0-beta.1", "PK"))});
  const auto refused = check_for_update(true);
  ASSERT_TRUE(std::holds_alternative<UpdateCheckError>(refused));
  // A signature made with an untrusted key comes back as a display text in UpdateCheckError, not
  // as an exception.
  EXPECT_EQ(std::get<UpdateCheckError>(refused).text, "Mise à jour refusée : signature invalide.");

  ::unsetenv("LOCALAPPDATA");
  // Without LOCALAPPDATA the check cannot stage anything and returns the "does not update" text.
  EXPECT_EQ(check_for_update(true),
            UpdateCheckResult(UpdateCheckError{"Cette version ne se met pas à jour."}));
  ::setenv("LOCALAPPDATA", root_.path().c_str(), 1);
  ::setenv("TH_TEST_UPDATE_KEY", "AAAA", 1);
  // A malformed update key in the hook gives the same text as the missing folder.
  EXPECT_EQ(check_for_update(true),
            UpdateCheckResult(UpdateCheckError{"Cette version ne se met pas à jour."}));
}

}  // namespace
}  // namespace th::release
