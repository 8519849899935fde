/*
 * Tests check_releases end to end against a fake HTTPS releases server whose certificates come
 * from a test PKI, using a fixture that owns the server, a temporary folder, an update client that
 * trusts that PKI, and an updates folder inside it. Each test seeds the updates folder with staged
 * folders named "<channel>-<version>" and ".attempt" markers, sets the server's releases, runs a
 * check, and then compares the result, the folder's exact entries and the requests the server saw.
 * Together the tests pin down which release is chosen, when a staged copy is kept or downloaded
 * again, what the sweep removes, and which errors refusals and transport failures produce.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/update_package/releases.h"
#include "core/update_package/staged.h"
#include "core/update_package/verify.h"
#include "tests/fakes/releases/fake_releases.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/update_package/temp_folder.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::FakeAsset;
using fakes::FakeRelease;
using fakes::FakeReleasesServer;
using fakes::ManifestFields;
using fakes::release_of;
using fakes::ReleaseFiles;
using fakes::signed_release;
using fakes::TestSigningKey;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// The installed version passed to every check by default; a release is chosen only when its
// version is greater, on the same channel.
constexpr const char* kRunning = "1.1.0-beta.3";

// One key for the whole binary, built on first use, so the releases signed by signed_fake verify
// against the public key that check passes to check_releases.
const TestSigningKey& maker_key() {
  static const TestSigningKey key;
  return key;
}

// Distinct for each version and over a thousand bytes, e.g. "package of 1.1.0-beta.5" followed by
// 1000 '#', so a package staged for the wrong version or cut short fails the content comparison in
// expect_staged.
std::string package_bytes(std::string_view version) {
  return "package of " + std::string(version) + std::string(1000, '#');
}

// The release carries its assets in the order manifest, signature, package; the tamper cases rely
// on this, changing assets[1] for the signature and assets[2] for the package.
FakeRelease signed_fake(std::string_view channel, std::string_view version) {
  return release_of(signed_release(maker_key(), channel, version, package_bytes(version)));
}

// Lists direct entries only and returns a set, so comparisons ignore listing order;
// directory_iterator throws if the folder does not exist.
std::set<std::string> entry_names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Members are initialised in declaration order, so local_ exists before updates_ is built from its
// path; the client trusts only the test PKI's root and sets no connect_to override.
class CheckReleasesTest : public ::testing::Test {
 protected:
  CheckReleasesTest()
      : http_(new_update_http_client({.root_pem = fakes::test_pki().root_pem, .connect_to = {}})),
        updates_(local_ / "tallyhorn" / "updates") {}

  // Defaults to the beta channel and kRunning; the endpoint comes from the fake server and the key
  // from maker_key.
  CoreResult<std::optional<std::string>> check(std::string_view channel = "beta",
                                               std::string_view running = kRunning) {
    return check_releases(*http_, server_.releases_endpoint(), updates_, maker_key().public_key(),
                          channel, running);
  }

  // The staged folder of a version holds the release files and verifies.
  void expect_staged(std::string_view channel, std::string_view version) {
    const fs::path folder = updates_ / staged_entry_name(channel, version);
    // Exactly the manifest, signature and package of the channel: a stray file left in the folder
    // makes this fail.
    EXPECT_EQ(entry_names(folder),
              (std::set<std::string>{manifest_file_name(channel), signature_file_name(channel),
                                     package_file_name(version, channel)}));
    EXPECT_TRUE(verify_package(folder, maker_key().public_key(), channel, version).ok());
    EXPECT_EQ(read_text(folder / package_file_name(version, channel)), package_bytes(version));
  }

  FakeReleasesServer server_;
  TempFolder local_;
  std::unique_ptr<UpdateHttpClient> http_;
  fs::path updates_;
};

TEST_F(CheckReleasesTest, StagesTheNewestQualifyingReleaseInEitherOrder) {
  // Each round starts from an empty updates folder and a cleared request log, so the second
  // round's expectations do not see the first round's staging.
  for (bool newest_first : {true, false}) {
    SCOPED_TRACE(newest_first ? "newest first" : "newest last");
    fs::remove_all(updates_);
    server_.clear_requests();
    std::vector<FakeRelease> releases = {signed_fake("beta", "1.1.0-beta.4"),
                                         signed_fake("beta", "1.1.0-beta.5")};
    // After the swap beta.5 sits at index 0, which is why the expected file paths use "0" in that
    // round and "1" in the other.
    if (newest_first) std::swap(releases[0], releases[1]);
    server_.set_releases(releases);

    auto staged = check();
    ASSERT_TRUE(staged.ok()) << core_error_message(staged.error());
    EXPECT_EQ(*staged, std::optional<std::string>("1.1.0-beta.5"));
    expect_staged("beta", "1.1.0-beta.5");
    // Only the staged folder remains: no "partial" folder and no marker.
    EXPECT_EQ(entry_names(updates_), std::set<std::string>{"beta-1.1.0-beta.5"});

    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    // The list query comes first; on the beta channel it asks for pre-releases, leaves out drafts
    // and is capped at ten releases.
    EXPECT_EQ(requests[0],
              "/api/v1/repos/quorvel/tallyhorn/releases?draft=false&pre-release=true&limit=10");
    const std::string index = newest_first ? "0" : "1";
    // Three downloads, all from the chosen release, in the order manifest, signature, package.
    EXPECT_EQ(server_.file_requests(),
              (std::vector<std::string>{
                  "/files/" + index + "/release-beta.json", "/files/" + index + "/release-beta.sig",
                  "/files/" + index + "/Tallyhorn-1.1.0-beta.5-beta-full.nupkg"}));
  }
}

// The second check finds a staged copy that verifies and downloads nothing; the sweep removes the
// older package, its marker, the other channel's folder and "partial", but keeps the chosen
// version's marker and leaves its contents untouched.
TEST_F(CheckReleasesTest, AValidStagedCopyIsKeptWithoutADownload) {
  server_.set_releases({signed_fake("beta", "1.1.0-beta.5")});
  ASSERT_TRUE(check().ok());
  // Left-overs of earlier checks: an older package of the channel, its marker, the marker of the
  // staged version, and the other channel's files.
  fs::create_directories(updates_ / "beta-1.1.0-beta.4");
  write_text(updates_ / "beta-1.1.0-beta.4.attempt", "reported");
  write_text(updates_ / "beta-1.1.0-beta.5.attempt", "4242");
  fs::create_directories(updates_ / "stable-1.2.0");
  fs::create_directories(updates_ / "partial");
  server_.clear_requests();

  auto again = check();
  ASSERT_TRUE(again.ok()) << core_error_message(again.error());
  EXPECT_EQ(*again, std::optional<std::string>("1.1.0-beta.5"));
  EXPECT_TRUE(server_.file_requests().empty());
  EXPECT_EQ(entry_names(updates_),
            (std::set<std::string>{"beta-1.1.0-beta.5", "beta-1.1.0-beta.5.attempt"}));
  EXPECT_EQ(read_text(updates_ / "beta-1.1.0-beta.5.attempt"), "4242");
  expect_staged("beta", "1.1.0-beta.5");
}

// A package with changed bytes and a stray file make the staged copy fail; the check fetches all
// three files again, the refreshed folder holds exactly the three release files, and the version's
// marker keeps its text.
TEST_F(CheckReleasesTest, ADamagedStagedCopyIsDownloadedAgainAndItsMarkerStays) {
  server_.set_releases({signed_fake("beta", "1.1.0-beta.5")});
  ASSERT_TRUE(check().ok());
  const fs::path staged = updates_ / "beta-1.1.0-beta.5";
  write_text(staged / "Tallyhorn-1.1.0-beta.5-beta-full.nupkg", "damaged");
  write_text(staged / "stray", "x");
  write_text(updates_ / "beta-1.1.0-beta.5.attempt", "reported");
  server_.clear_requests();

  auto again = check();
  ASSERT_TRUE(again.ok()) << core_error_message(again.error());
  EXPECT_EQ(server_.file_requests().size(), 3u);
  expect_staged("beta", "1.1.0-beta.5");
  EXPECT_EQ(read_text(updates_ / "beta-1.1.0-beta.5.attempt"), "reported");
}

TEST_F(CheckReleasesTest, ATamperedDownloadIsNeverMovedIntoPlace) {
  const std::string package = "Tallyhorn-1.1.0-beta.5-beta-full.nupkg";
  // Each case builds its release lazily through a std::function, so the changes one case makes
  // never reach the next; the error is compared as a prefix.
  struct Case {
    const char* name;
    std::function<FakeRelease()> release;
    std::string error;
  };
  // Re-signs a manifest whose fields were changed, so the signature is valid and only the identity
  // it states differs from the release.
  auto edited = [](std::function<void(ManifestFields&)> edit) {
    return [edit] {
      return release_of(
          signed_release(maker_key(), "beta", "1.1.0-beta.5", package_bytes("1.1.0-beta.5"), edit));
    };
  };
  // Changes asset i after signing, so the signature, the package digest or the download itself no
  // longer matches what was signed.
  auto with_asset = [](size_t i, std::function<void(FakeAsset&)> change) {
    return [i, change] {
      FakeRelease r = signed_fake("beta", "1.1.0-beta.5");
      change(r.assets[i]);
      return r;
    };
  };
  const Case cases[] = {
      {"flipped signature bit",
       with_asset(1, [](FakeAsset& a) { a.body[10] = static_cast<char>(a.body[10] ^ 0x10); }),
       "Mise à jour refusée : signature invalide."},
      {"short signature", with_asset(1, [](FakeAsset& a) { a.body.pop_back(); }),
       "Mise à jour refusée : signature invalide."},
      {"package swapped", with_asset(2, [](FakeAsset& a) { a.body = "evil code"; }),
       "Mise à jour refusée : condensat du paquet différent."},
      {"manifest of another version", edited([](ManifestFields& f) {
         f.version = "1.1.0-beta.4";
         f.package = "Tallyhorn-1.1.0-beta.4-beta-full.nupkg";
       }),
       "Mise à jour refusée : identité inattendue."},
      {"manifest of the stable channel", edited([](ManifestFields& f) { f.channel = "stable"; }),
       "Mise à jour refusée : identité inattendue."},
      {"manifest over the download limit",
       with_asset(0, [](FakeAsset& a) { a.body.append(5000, ' '); }),
       "Mise à jour refusée : release-beta.json incomplet (plus de 4096 octets)."},
      {"package missing on the server", with_asset(2, [](FakeAsset& a) { a.status = 404; }),
       "Erreur réseau : HTTP 404"},
      {"plain http download address",
       with_asset(2, [](FakeAsset& a) { a.url = "http://127.0.0.1:9/file"; }), "Erreur réseau : "},
  };
  // Every round sets up an older staged package with a file in it, the marker of the offered
  // version, and an empty folder for that version standing as an invalid staged copy.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(updates_);
    fs::create_directories(updates_ / "beta-1.1.0-beta.4");
    write_text(updates_ / "beta-1.1.0-beta.4" / "x", "older staged package");
    write_text(updates_ / "beta-1.1.0-beta.5.attempt", "reported");
    fs::create_directories(updates_ / "beta-1.1.0-beta.5");  // an invalid staged copy
    server_.set_releases({c.release()});

    auto refused = check();
    ASSERT_FALSE(refused.ok());
    const std::string text = core_error_message(refused.error());
    // Prefix comparison, because some messages continue with detail; the plain-http case only
    // checks the "Erreur réseau : " start.
    EXPECT_EQ(text.substr(0, c.error.size()), c.error) << text;
    // Nothing moved into place, no "partial"; the marker and the older package stay.
    EXPECT_EQ(entry_names(updates_),
              (std::set<std::string>{"beta-1.1.0-beta.4", "beta-1.1.0-beta.5.attempt"}));
    EXPECT_EQ(read_text(updates_ / "beta-1.1.0-beta.5.attempt"), "reported");
    EXPECT_TRUE(fs::exists(updates_ / "beta-1.1.0-beta.4" / "x"));
  }
}

// When no release qualifies, the check returns nullopt, downloads nothing and removes every entry,
// including the older package and its marker that each round recreates.
TEST_F(CheckReleasesTest, NeverChoosesARollbackAndEmptiesTheFolder) {
  struct Case {
    const char* name;
    std::vector<FakeRelease> releases;
  };
  const Case cases[] = {
      {"older releases only",
       {signed_fake("beta", "1.1.0-beta.2"), signed_fake("beta", "1.0.0-beta.9")}},
      {"the running version itself", {signed_fake("beta", "1.1.0-beta.3")}},
      {"a newer stable version on the beta channel", {signed_fake("stable", "1.2.0")}},
      {"an empty list", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(updates_ / "beta-1.1.0-beta.4");
    write_text(updates_ / "beta-1.1.0-beta.4.attempt", "");
    server_.set_releases(c.releases);
    server_.clear_requests();
    auto none = check();
    ASSERT_TRUE(none.ok()) << core_error_message(none.error());
    EXPECT_EQ(*none, std::nullopt);
    EXPECT_TRUE(entry_names(updates_).empty());
    EXPECT_TRUE(server_.file_requests().empty());
  }
}

// On the stable channel the beta folder and marker are swept, the newer beta release is ignored,
// the marker of the chosen stable version stays, and the query asks for no pre-releases.
TEST_F(CheckReleasesTest, StableChannelSweepsBetaEntriesAndAsksForNoPreRelease) {
  fs::create_directories(updates_ / "beta-1.1.0-beta.4");
  write_text(updates_ / "beta-1.1.0-beta.4.attempt", "reported");
  write_text(updates_ / "stable-1.2.0.attempt", "reported");
  server_.set_releases({signed_fake("stable", "1.2.0"), signed_fake("beta", "1.3.0-beta.1")});

  auto staged = check("stable");
  ASSERT_TRUE(staged.ok()) << core_error_message(staged.error());
  EXPECT_EQ(*staged, std::optional<std::string>("1.2.0"));
  expect_staged("stable", "1.2.0");
  EXPECT_EQ(entry_names(updates_), (std::set<std::string>{"stable-1.2.0", "stable-1.2.0.attempt"}));
  EXPECT_EQ(server_.requests()[0],
            "/api/v1/repos/quorvel/tallyhorn/releases?draft=false&pre-release=false&limit=10");
}

// Each of the three downloads passes through two redirects before the file, and the staged result
// is the same.
TEST_F(CheckReleasesTest, FollowsRedirectsOfDownloadAddresses) {
  FakeRelease release = signed_fake("beta", "1.1.0-beta.5");
  for (auto& a : release.assets) a.redirects = 2;
  server_.set_releases({release});
  auto staged = check();
  ASSERT_TRUE(staged.ok()) << core_error_message(staged.error());
  expect_staged("beta", "1.1.0-beta.5");
}

// The sweep of the other channel's entries runs before the list is fetched, so stable-1.2.0 goes
// away even though the list fails, while the beta package stays since nothing was chosen.
TEST_F(CheckReleasesTest, FailuresOfTheListLeaveOnlyTheSweep) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {"status 404", 404, "[]", "Erreur réseau : HTTP 404"},
      {"status 500", 500, "oops", "Erreur réseau : HTTP 500"},
      {"not JSON", 200, "<html>", "Mise à jour refusée : liste des versions illisible (expected "},
      {"an object", 200, "{\"assets\":[]}",
       "Mise à jour refusée : liste des versions illisible (invalid type: map, expected "},
      {"a release without assets", 200, "[{\"id\":1}]",
       "Mise à jour refusée : liste des versions illisible (missing field `assets` at line 1 "},
      {"an asset without its address", 200, "[{\"assets\":[{\"name\":\"a\"}]}]",
       "Mise à jour refusée : liste des versions illisible (missing field "
       "`browser_download_url` at line 1 "},
      {"a list over the body limit", 200, std::string(kReleaseListLimit + 1, ' '),
       "Erreur réseau : corps de réponse plus long que 10485760 octets"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(updates_ / "beta-1.1.0-beta.4");
    fs::create_directories(updates_ / "stable-1.2.0");
    server_.set_list_reply(c.status, c.body);
    auto failed = check();
    ASSERT_FALSE(failed.ok());
    const std::string text = core_error_message(failed.error());
    EXPECT_EQ(text.substr(0, c.error.size()), c.error) << text;
    EXPECT_EQ(entry_names(updates_), std::set<std::string>{"beta-1.1.0-beta.4"});
  }
}

// An unreadable installed version is refused first; then a plain file at the updates path makes
// the folder impossible to create, which gives a Storage error.
TEST_F(CheckReleasesTest, RefusesBeforeAnyRequest) {
  server_.set_releases({signed_fake("beta", "1.1.0-beta.5")});
  auto bad_version = check("beta", "1.1.0-beta");
  ASSERT_FALSE(bad_version.ok());
  EXPECT_EQ(core_error_message(bad_version.error()),
            "Mise à jour refusée : version installée illisible.");

  // The updates folder cannot be created: a file stands in its way.
  fs::create_directories(updates_.parent_path());
  write_text(updates_, "a file");
  auto no_folder = check();
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error().kind, CoreError::Kind::Storage);
  // The log is never cleared in this test, so this shows that neither refused call sent a request.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CheckReleasesTest, TransportFailuresAreNetworkErrors) {
  server_.set_releases({signed_fake("beta", "1.1.0-beta.5")});
  // A server whose certificate the client does not trust.
  auto untrusting =
      new_update_http_client({.root_pem = fakes::other_test_pki().root_pem, .connect_to = {}});
  auto refused = check_releases(*untrusting, server_.releases_endpoint(), updates_,
                                maker_key().public_key(), "beta", kRunning);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, CoreError::Kind::Riot);
  EXPECT_EQ(refused.error().riot.kind, RiotError::Kind::Network);

  // Nobody listens.
  auto closed = check_releases(*http_, "https://127.0.0.1:9/api", updates_,
                               maker_key().public_key(), "beta", kRunning);
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(closed.error().riot.kind, RiotError::Kind::Network);

  // An http address is never asked.
  auto plain = check_releases(*http_, "http://127.0.0.1:9/api", updates_, maker_key().public_key(),
                              "beta", kRunning);
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error().riot.kind, RiotError::Kind::Network);
}

// The context lists only a manifest asset, at an address the fake server answers with 404.
TEST_F(CheckReleasesTest, DownloadAssetNamesAnAbsentAsset) {
  const std::vector<models::Asset> assets = {
      {"release-beta.json", server_.base_url() + "/files/0/x"}};
  const DownloadContext context{assets, "beta", "Tallyhorn-1.1.0-beta.5-beta-full.nupkg", *http_,
                                local_.path()};
  // A name missing from the asset list is refused as absent; it is not reported as a network
  // error.
  auto absent = download_asset(context, "release-beta.sig");
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error(), CoreError::update_refused("release-beta.sig absent"));
  // The first failure stops the three downloads: nothing after the manifest is asked.
  server_.clear_requests();
  // The manifest download fails first and the signature is never asked for, so the server logs
  // exactly one request.
  auto stopped = download_release_assets(context);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(core_error_message(stopped.error()), "Erreur réseau : HTTP 404");
  EXPECT_EQ(server_.requests(), std::vector<std::string>{"/files/0/x"});
}

TEST_F(CheckReleasesTest, APackageOverTheLimitFailsWhileItStreams) {
  FakeRelease release = signed_fake("beta", "1.1.0-beta.5");
  // The server streams one byte more than kPackageLimit, 268435456 bytes per the message; the
  // download fails while it streams, and no "partial" folder and no staged folder is left behind.
  release.assets[2].generated_size = kPackageLimit + 1;
  server_.set_releases({release});
  auto refused = check();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core_error_message(refused.error()),
            "Mise à jour refusée : Tallyhorn-1.1.0-beta.5-beta-full.nupkg incomplet (plus de "
            "268435456 octets).");
  EXPECT_FALSE(fs::exists(updates_ / "partial"));
  EXPECT_FALSE(fs::exists(updates_ / "beta-1.1.0-beta.5"));
}

}  // namespace
}  // namespace th
