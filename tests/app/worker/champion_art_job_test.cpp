// The champion art thread's body: load_champion_art with the DataChanged pacer, against the fake
// champion data service; the pacer's clock is a manual clock that the fake moves on as it
// answers, so a run of seconds is played in real milliseconds.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/worker/threads.h"
#include "core/util/format.h"
#include "tests/app/card_images/art_support.h"
#include "tests/app/worker/worker_support.h"

namespace th {
namespace {

using fakes::FakeChampion;
using fakes::FakeChampionData;

class ChampionArtJobTest : public test::ArtStore {
 protected:
  // Runs the job on this thread; the messages it posted.
  std::vector<WorkerMessage> run_job() {
    auto [sender, receiver] = make_worker_channel();
    test::Inbox inbox(std::move(receiver));
    run_champion_art_job(StoreHandle(std::move(store)), sender, clock);
    inbox.take_waiting();
    return inbox.seen;
  }

  static size_t data_changed(const std::vector<WorkerMessage>& messages) {
    size_t n = 0;
    for (const WorkerMessage& m : messages) {
      EXPECT_TRUE(std::holds_alternative<msg::DataChanged>(m));
      n += std::holds_alternative<msg::DataChanged>(m) ? 1 : 0;
    }
    return n;
  }

  ManualClock clock;
};

TEST_F(ChampionArtJobTest, CompleteCacheGivesExactlyOneDataChanged) {
  ASSERT_TRUE(run_job().size() >= 2u);  // fills the cache
  open();
  service.reset_requests();
  EXPECT_EQ(data_changed(run_job()), 1u);
  EXPECT_EQ(art_requests(), 0u);
  EXPECT_EQ(service.request_count(FakeChampionData::versions_path()), 1u);
}

TEST_F(ChampionArtJobTest, NetworkDropInTheCardPassStillAnnouncesThePendingChange) {
  open(std::chrono::seconds(5));
  stall(FakeChampionData::loading_path("Ahri"));
  // After the refresh: the first card at once, the second within the same second (pending),
  // then the drop; the pending change is posted when the job ends.
  EXPECT_EQ(data_changed(run_job()), 3u);
  EXPECT_EQ(service.request_count(FakeChampionData::loading_path("Kaisa")), 0u);
  for (const std::string& path : service.requests()) {
    EXPECT_FALSE(path.starts_with("/cdn/img/champion/splash/")) << path;
  }
}

TEST_F(ChampionArtJobTest, ThirtyCardsInTwoSecondsArePacedToOnePerSecondPlusTheLast) {
  std::vector<FakeChampion> champions;
  for (int i = 1; i <= 30; ++i) {
    champions.push_back({fill("Champ{}", i), fill("Champion {}", i), std::to_string(1000 + i)});
    cached_splash(fill("Champ{}", i));  // only cards to write
  }
  service.set_champions("15.2.1", champions);
  service.set_request_hook([this](const std::string& path) {
    if (path.starts_with("/cdn/img/champion/loading/"))
      clock.advance(std::chrono::milliseconds(69));
  });
  const std::vector<WorkerMessage> posted = run_job();
  for (int i = 1; i <= 30; ++i) EXPECT_TRUE(has_card(fill("Champ{}", i)));
  // The refresh's notice; cards written at 69 ms, 1104 ms (the first a second after it); the
  // pending rest at the end.
  EXPECT_EQ(data_changed(posted), 4u);
}

}  // namespace
}  // namespace th
