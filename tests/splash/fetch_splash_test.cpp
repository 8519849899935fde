/*
 * Drives fetch_splash against a fake champion-data service over TLS, checking which requests it
 * makes, what it writes to the splash folder and what it returns. The fixture gives each test a
 * fresh folder with splash and cards subfolders, and fetch pairs a key with its own card path. A
 * true result means one splash was stored under a name carrying its focal point. False with no
 * error covers cases where nothing was stored, while failed HTTP replies such as 500 or 404 come
 * back as errors.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/champions/data_dragon.h"
#include "core/splash/splash.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/tls/test_tls.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::FakeChampionData;

class FetchSplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpAgentSettings settings;
    // The agent trusts the fake PKI root and ignores proxy variables, so requests go straight to
    // the local fake service.
    settings.trusted_root_pem = fakes::test_pki().root_pem;
    settings.use_environment_proxy = false;
    source_ = std::make_unique<DataDragonSource>(new_http_agent(std::move(settings)),
                                                 service_.base_url());
    // The folder name joins the process id and the test name so that concurrent runs and separate
    // tests do not share files; it is emptied first in case an earlier run left it behind.
    root_ = fs::temp_directory_path() /
            ("th_fetch_splash_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(splashes());
    fs::create_directories(root_ / "cards");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path splashes() const { return splash_folder(root_); }
  fs::path card(const std::string& key) const { return root_ / "cards" / (key + ".jpg"); }
  void make_card(const std::string& key) const { std::ofstream(card(key)) << "card"; }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(splashes())) names.push_back(e.path().filename());
    return names;
  }
  // Every call through here uses the card path for the same key under cards.
  RiotResult<bool> fetch(const std::string& key, const TemplateState& state) {
    return fetch_splash(*source_, splashes(), key, state, card(key));
  }

  // Members are destroyed in reverse order, so source_ and its agent go before the fake service
  // they talk to.
  FakeChampionData service_;
  std::unique_ptr<DataDragonSource> source_;
  fs::path root_;
};

TEST_F(FetchSplashTest, PendingTemplateFindsTheFocalPointAndStoresTheBytesAsReceived) {
  make_card("Aatrox");
  auto r = fetch("Aatrox", TemplateState::pending());
  ASSERT_TRUE(r.ok()) << riot_error_message(r.error());
  EXPECT_TRUE(*r);
  const auto listed = list_cached_splashes(splashes());
  ASSERT_EQ(listed.count("Aatrox"), 1u);
  const SplashArt& art = listed.at("Aatrox");
  const fakes::DrawnFace face = FakeChampionData::splash_face("Aatrox");
  // The focal point found on the splash must lie within 2 percentage points of the face drawn by
  // the fake.
  EXPECT_NEAR(art.x, face.x_percent, 2.0);
  EXPECT_NEAR(art.y, face.y_percent, 2.0);
  std::ifstream in(art.path, std::ios::binary);
  const std::string stored{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(stored, FakeChampionData::splash_jpeg("Aatrox"));
  // With a pending template, the loading art is fetched first to find the focal point, then the
  // splash.
  EXPECT_EQ(service_.requests(),
            (std::vector<std::string>{FakeChampionData::loading_path("Aatrox"),
                                      FakeChampionData::splash_path("Aatrox")}));
  EXPECT_EQ(files().size(), 1u);  // no temporary file left
}

TEST_F(FetchSplashTest, PendingWithoutCardMakesNoRequest) {
  auto r = fetch("Ahri", TemplateState::pending());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // Without a card, nothing is requested and nothing is written, and the result is false rather
  // than an error.
  EXPECT_EQ(service_.total_requests(), 0u);
  EXPECT_TRUE(files().empty());
}

TEST_F(FetchSplashTest, WithoutTemplateTheDefaultPointIsUsed) {
  // Missing: only the splash is asked for.
  auto r = fetch("Ahri", TemplateState::missing());
  ASSERT_TRUE(r.ok() && *r);
  // The default point, x 50 and y 30, is written into the file name.
  EXPECT_EQ(files(), std::vector<std::string>{"Ahri.50.30.jpg"});
  EXPECT_EQ(service_.requests(), std::vector<std::string>{FakeChampionData::splash_path("Ahri")});

  // Pending with a card but no loading art on the service: the same default.
  make_card("Kaisa");
  service_.remove_loading_art("Kaisa");
  r = fetch("Kaisa", TemplateState::pending());
  ASSERT_TRUE(r.ok() && *r);
  EXPECT_TRUE(fs::exists(splashes() / "Kaisa.50.30.jpg"));
}

TEST_F(FetchSplashTest, ReadyTemplateSkipsTheLoadingArt) {
  auto art = decode_image(FakeChampionData::loading_jpeg("Nunu"));
  ASSERT_TRUE(art.ok());
  // A ready template already holds what the loading art would give, so only the splash is
  // requested.
  auto r = fetch("Nunu", TemplateState::of(splash_template(*art)));
  ASSERT_TRUE(r.ok() && *r);
  EXPECT_EQ(service_.requests(), std::vector<std::string>{FakeChampionData::splash_path("Nunu")});
  const auto listed = list_cached_splashes(splashes());
  EXPECT_NEAR(listed.at("Nunu").x, FakeChampionData::splash_face("Nunu").x_percent, 2.0);
}

TEST_F(FetchSplashTest, FailuresWriteNothing) {
  make_card("Ahri");
  // A failed loading-art request other than "not found" is returned, no splash request.
  service_.set_reply(FakeChampionData::loading_path("Ahri"), 500);
  auto r = fetch("Ahri", TemplateState::pending());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), RiotError::other("HTTP 500"));
  EXPECT_EQ(service_.request_count(FakeChampionData::splash_path("Ahri")), 0u);
  // Loading art that does not decode: false, no splash request.
  service_.set_reply(FakeChampionData::loading_path("Ahri"), 200, "not a jpeg");
  r = fetch("Ahri", TemplateState::pending());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  EXPECT_EQ(service_.request_count(FakeChampionData::splash_path("Ahri")), 0u);
  // Splash refused or not decodable.
  service_.set_reply(FakeChampionData::splash_path("Ahri"), 404);
  // A 404 on the splash comes back as not_found, whereas a missing loading art falls back to the
  // default point.
  EXPECT_EQ(fetch("Ahri", TemplateState::missing()).error(), RiotError::not_found());
  // Bytes that begin like a JPEG but do not decode give false, not an error.
  service_.set_reply(FakeChampionData::splash_path("Ahri"), 200, "\xFF\xD8\xFF garbage");
  r = fetch("Ahri", TemplateState::missing());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // A key unfit for a file name is never requested.
  service_.reset_requests();
  r = fetch_splash(*source_, splashes(), "../Ahri", TemplateState::missing(), card("Ahri"));
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  EXPECT_EQ(service_.total_requests(), 0u);
  EXPECT_TRUE(files().empty());
}

TEST_F(FetchSplashTest, UnwritableFolderGivesFalse) {
  // The target folder does not exist; this is not reported as an error, and the result is false.
  auto r =
      fetch_splash(*source_, root_ / "missing", "Ahri", TemplateState::missing(), card("Ahri"));
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
}

}  // namespace
}  // namespace th
