/*
 * Runs DataDragonSource against a local fake champion-data server reached over TLS through an HTTP
 * agent that trusts only the test root. The version is fetched first and then passed to
 * champion_list and to portrait art, while loading and splash art take just the champion name.
 * Replies that do not read, HTTP statuses and a closed port are checked against the RiotError each
 * one maps to. Catalog keys go through champions_from_catalog, whose numeric parsing is tabled
 * case by case.
 */
#include "core/champions/data_dragon.h"

#include <gtest/gtest.h>

#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/tls/test_tls.h"

namespace th {
namespace {

using fakes::FakeChampion;
using fakes::FakeChampionData;

// The agent trusts only the fake's test root and ignores proxy settings from the environment, so
// requests reach the local fake directly.
std::shared_ptr<HttpAgent> test_agent() {
  HttpAgentSettings settings;
  settings.trusted_root_pem = fakes::test_pki().root_pem;
  settings.use_environment_proxy = false;
  return new_http_agent(std::move(settings));
}

class DataDragonTest : public ::testing::Test {
 protected:
  // Declared before source_ so it is built first and base_url() already names a running server
  // when source_ is initialised.
  FakeChampionData service_;
  DataDragonSource source_{test_agent(), service_.base_url()};
};

TEST_F(DataDragonTest, ReadsVersionsAndTheFrenchListInIdOrder) {
  auto version = source_.latest_version();
  ASSERT_TRUE(version.ok()) << riot_error_message(version.error());
  EXPECT_EQ(*version, "15.2.1");
  auto list = source_.champion_list("15.2.1");
  ASSERT_TRUE(list.ok()) << riot_error_message(list.error());
  EXPECT_EQ(list->version, "15.2.1");
  // Names come from the French list and entries are ordered by numeric id: 20, 62, 103, 145, 266.
  const std::vector<Champion> expected = {{"Nunu", "Nunu et Willump", 20},
                                          {"MonkeyKing", "Wukong", 62},
                                          {"Ahri", "Ahri", 103},
                                          {"Kaisa", "Kai'Sa", 145},
                                          {"Aatrox", "Aatrox", 266}};
  EXPECT_EQ(list->champions, expected);
  // Exactly two requests, the version list first and then the list for that version.
  EXPECT_EQ(service_.requests(),
            (std::vector<std::string>{FakeChampionData::versions_path(),
                                      FakeChampionData::champion_list_path("15.2.1")}));
}

// Only the portrait is fetched for a game version; each kind of art takes one request.
TEST_F(DataDragonTest, FetchesTheThreeKindsOfArt) {
  auto portrait = source_.portrait_image("15.1.1", "Ahri");
  auto loading = source_.loading_image("Ahri");
  auto splash = source_.splash_image("Ahri");
  ASSERT_TRUE(portrait.ok() && loading.ok() && splash.ok());
  EXPECT_EQ(*portrait, FakeChampionData::portrait_png("Ahri"));
  EXPECT_EQ(*loading, FakeChampionData::loading_jpeg("Ahri"));
  EXPECT_EQ(*splash, FakeChampionData::splash_jpeg("Ahri"));
  EXPECT_EQ(service_.request_count(FakeChampionData::portrait_path("15.1.1", "Ahri")), 1u);
  EXPECT_EQ(service_.request_count(FakeChampionData::loading_path("Ahri")), 1u);
  EXPECT_EQ(service_.request_count(FakeChampionData::splash_path("Ahri")), 1u);
}

TEST_F(DataDragonTest, ReportsUnreadableRepliesAndStatuses) {
  const std::string versions = FakeChampionData::versions_path();
  // An object where an array is expected is reported as Other, and riot_error_message adds "Erreur
  // Riot : " before the text.
  service_.set_reply(versions, 200, "{\"v\": 1}");
  auto r = source_.latest_version();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RiotError::Kind::Other);
  EXPECT_EQ(r.error().text.rfind("Versions illisibles : ", 0), 0u) << r.error().text;
  EXPECT_EQ(riot_error_message(r.error()).rfind("Erreur Riot : Versions illisibles : ", 0), 0u);

  service_.set_reply(versions, 200, "[]");
  EXPECT_EQ(source_.latest_version().error(), RiotError::other("Aucune version de jeu publiée."));
  service_.set_reply(versions, 200, "[\"lolpatch_7.20\", \"15.2.1\"]");
  EXPECT_EQ(*source_.latest_version(), "lolpatch_7.20");  // the first, whatever its form
  // Status 403 maps to a refused key, while other failing statuses such as 500 become Other with
  // the code in the text.
  service_.set_reply(versions, 403);
  EXPECT_EQ(source_.latest_version().error(), RiotError::key_refused());
  service_.set_reply(versions, 500);
  EXPECT_EQ(source_.latest_version().error(), RiotError::other("HTTP 500"));

  service_.set_reply(FakeChampionData::champion_list_path("15.2.1"), 200, "{\"data\": []}");
  auto list = source_.champion_list("15.2.1");
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().text.rfind("Champions illisibles : ", 0), 0u) << list.error().text;
  // An unknown version or champion gives not_found rather than Other.
  EXPECT_EQ(source_.champion_list("9.9.9").error(), RiotError::not_found());
  EXPECT_EQ(source_.splash_image("Nobody").error(), RiotError::not_found());
}

// One invalid key fails the whole list instead of being skipped.
TEST_F(DataDragonTest, AnInvalidKeyFailsTheWholeList) {
  service_.set_champions("15.2.1", {{"Aatrox", "Aatrox", "266"}, {"Bad", "Bad", "-1"}});
  EXPECT_EQ(source_.champion_list("15.2.1").error(),
            RiotError::other("Identifiant de champion invalide : -1"));
}

TEST(DataDragonUnreachableTest, ClosedPortIsANetworkError) {
  std::string base;
  {
    // The server is destroyed when the block ends, so its port is closed before the request is
    // made.
    FakeChampionData gone;
    base = gone.base_url();
  }
  DataDragonSource source(test_agent(), base);
  auto r = source.latest_version();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RiotError::Kind::Network);
}

TEST(ChampionsFromCatalogTest, NumericIds) {
  struct Case {
    std::string key;
    std::optional<uint32_t> id;
  };
  // Accepted keys are digits with at most one leading plus, leading zeros and 0 included, up to
  // 4294967295. Whitespace, a minus, a sign alone, two signs, overflow, letters and decimals fail,
  // with the key in the message.
  const Case cases[] = {
      {"266", 266},
      {"+266", 266},
      {"007", 7},
      {"0", 0},
      {"4294967295", 4294967295u},
      {"266 ", std::nullopt},
      {" 266", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"++1", std::nullopt},
      {"4294967296", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const Case& c : cases) {
    models::CatalogFile catalog;
    catalog.data["X"] = {"Xid", c.key, "Nom"};
    auto r = champions_from_catalog(catalog);
    if (c.id) {
      ASSERT_TRUE(r.ok()) << c.key;
      EXPECT_EQ(*r, (std::vector<Champion>{{"Xid", "Nom", *c.id}})) << c.key;
    } else {
      ASSERT_FALSE(r.ok()) << c.key;
      EXPECT_EQ(r.error(), RiotError::other("Identifiant de champion invalide : " + c.key));
    }
  }
}

// Ties on id keep the catalog map's order rather than the order given here, so Alpha comes before
// Zeta and both follow Mid with id 1.
TEST_F(DataDragonTest, EqualIdsKeepTheMapOrder) {
  service_.set_champions("15.2.1",
                         {{"Zeta", "Zêta", "5"}, {"Alpha", "Alpha", "5"}, {"Mid", "Mid", "1"}});
  auto list = source_.champion_list("15.2.1");
  ASSERT_TRUE(list.ok());
  const std::vector<Champion> expected = {
      {"Mid", "Mid", 1}, {"Alpha", "Alpha", 5}, {"Zeta", "Zêta", 5}};
  EXPECT_EQ(list->champions, expected);
}

}  // namespace
}  // namespace th
