// The champion art job against the fake champion data service and a real store: what it
// writes, what it asks for, and what it tells its two callbacks.

#include "app/card_images/champion_art.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/card_images/art_support.h"

namespace th {
namespace {

using fakes::FakeChampionData;

// Runs the art job on the fixture's real store, counting the data-changed notices and recording
// the flag of each per-item report in the order they arrive.
class ChampionArtTest : public test::ArtStore {
 protected:
  // Resets both records on every call, so a second run within one test is judged only by its own
  // callbacks.
  CoreResult<void> run() {
    reports.clear();
    data_changed = 0;
    return load_champion_art(
        *store, [this] { ++data_changed; }, [this](bool changed) { reports.push_back(changed); });
  }

  int data_changed = 0;
  std::vector<bool> reports;
};

// Listed in the order the run reports them, by champion id, which the index checks on reports rely
// on.
const std::vector<std::string> kKeys = {"Nunu", "MonkeyKing", "Ahri", "Kaisa", "Aatrox"};

TEST_F(ChampionArtTest, FirstRunCachesEveryCardAndSplashThenACompleteCacheFetchesNothing) {
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(data_changed, 1);
  for (const std::string& key : kKeys) {
    EXPECT_TRUE(has_card(key)) << key;
    EXPECT_TRUE(has_splash(key)) << key;
    // The loading art fetched for the card served the splash search too.
    EXPECT_EQ(service.request_count(FakeChampionData::loading_path(key)), 1u) << key;
  }
  // Ten reports: one per card and one per splash for the five champions, each saying something
  // changed.
  EXPECT_EQ(reports, std::vector<bool>(10, true));

  service.reset_requests();
  ASSERT_TRUE(run().ok());
  // The data notice is still sent once when the cache is complete, while no per-item report is
  // made and only the versions lookup reaches the service.
  EXPECT_EQ(data_changed, 1);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(art_requests(), 0u);
  EXPECT_EQ(service.requests(), std::vector<std::string>{FakeChampionData::versions_path()});
}

TEST_F(ChampionArtTest, ChampionWithoutLoadingArtGetsNoCardButStillASplash) {
  service.remove_loading_art("Ahri");
  ASSERT_TRUE(run().ok());
  EXPECT_FALSE(has_card("Ahri"));
  EXPECT_TRUE(has_splash("Ahri"));
  // The failed loading art is fetched only once; the splash pass does not retry it.
  EXPECT_EQ(service.request_count(FakeChampionData::loading_path("Ahri")), 1u);  // not asked again
  // Still ten reports: the missing card is reported as unchanged instead of being skipped.
  EXPECT_EQ(reports.size(), 10u);
  EXPECT_FALSE(reports[2]);  // Ahri's card, third by id
}

TEST_F(ChampionArtTest, KeyUnfitForAFileNameIsNeverAskedFor) {
  auto champions = FakeChampionData::default_champions();
  // A key containing a slash cannot be a file name, so it must add neither requests nor reports.
  champions.push_back({"Bel/Veth", "Bel’Veth", "200"});
  service.set_champions("15.2.1", champions);
  ASSERT_TRUE(run().ok());
  for (const std::string& path : service.requests()) {
    EXPECT_EQ(path.find("Bel"), std::string::npos) << path;
  }
  EXPECT_EQ(reports.size(), 10u);
}

TEST_F(ChampionArtTest, CardsFolderThatCannotBeMadeEndsTheRunAfterTheFirstNotice) {
  std::filesystem::create_directories(portraits());
  // A plain file named "cards" makes creating that folder fail.
  std::ofstream(portraits() / "cards") << "a file where the folder should be";
  const CoreResult<void> result = run();
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(core_error_message(result.error()).find((portraits() / "cards").string() + " : ") !=
              std::string::npos)
      << core_error_message(result.error());
  // The data notice comes before the failure, and the run stops before any art is requested.
  EXPECT_EQ(data_changed, 1);
  EXPECT_EQ(art_requests(), 0u);
}

TEST_F(ChampionArtTest, NetworkDropDuringTheCardPassEndsTheRunWithoutTheSplashPass) {
  // Reopens the store with a 5 second request limit, so the stalled Ahri request fails the way a
  // dropped network does.
  open(std::chrono::seconds(5));
  stall(FakeChampionData::loading_path("Ahri"));
  ASSERT_TRUE(run().ok());  // a dropped network is no error of the run
  EXPECT_TRUE(has_card("Nunu"));
  EXPECT_TRUE(has_card("MonkeyKing"));
  EXPECT_FALSE(has_card("Ahri"));
  // Kaisa comes after Ahri, so this shows the card pass stops at the drop.
  EXPECT_EQ(service.request_count(FakeChampionData::loading_path("Kaisa")), 0u);
  for (const std::string& key : kKeys) {
    EXPECT_EQ(service.request_count(FakeChampionData::splash_path(key)), 0u) << key;
  }
  // Nunu and MonkeyKing were cached, then Ahri was reported unchanged before the run ended.
  EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace th
