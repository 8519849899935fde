// The game-data thread against the fake champion data service and game-files mirror: the
// cached catalog first, the catalogs the update writes, and one more run for any number of
// requests made during a run.

#include "app/worker/game_data_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "core/riot/http_agent.h"
#include "tests/app/worker/worker_support.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/game_files/game_files.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using fakes::FakeChampionData;
using fakes::FakeGameFiles;

class GameDataThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::serve_items(champions, "15.2.1", FakeGameFiles::sample_items(3));
    files.set_augments("15.2", FakeGameFiles::sample_augments(3));
  }
  void TearDown() override { release(); }

  GameDataSource source() {
    HttpAgentSettings settings;
    settings.trusted_root_pem = fakes::test_pki().root_pem;
    settings.use_environment_proxy = false;
    return {std::make_shared<AgentCatalogFetch>(new_http_agent(std::move(settings))),
            CatalogSources(champions.base_url(), files.base_url())};
  }

  // The first versions request of the test waits until `release`.
  void hold_first_run() {
    champions.set_request_hook([this](const std::string& path) {
      if (path == FakeChampionData::versions_path() && versions_asked++ == 0) gate.wait();
    });
  }
  void release() {
    if (!released.exchange(true)) opened.set_value();
  }

  static bool running(GameDataWorker& worker) {
    std::lock_guard lock(worker.mutex);
    return worker.running;
  }

  test::TempFolder folder;
  FakeChampionData champions;
  FakeGameFiles files;
  std::promise<void> opened;
  std::shared_future<void> gate = opened.get_future().share();
  std::atomic<bool> released{false};
  std::atomic<int> versions_asked{0};
};

TEST_F(GameDataThreadTest, RequestsDuringARunGiveExactlyOneMoreRun) {
  hold_first_run();
  auto [sender, receiver] = make_worker_channel();
  test::Inbox inbox(std::move(receiver));
  auto worker = start_game_data_worker(folder.path() / "game-data", sender, source());

  // The catalog on disk (none yet: the empty catalog) is posted before any network work.
  auto cached = inbox.next<msg::GameData>();
  ASSERT_TRUE(cached.has_value());
  ASSERT_NE(cached->catalog, nullptr);
  EXPECT_EQ(cached->catalog->version, std::nullopt);
  EXPECT_TRUE(cached->catalog->items.empty());

  ASSERT_TRUE(test::eventually([&] { return versions_asked.load() == 1; }));
  request_game_data_run(worker, true);
  request_game_data_run(worker, false);
  request_game_data_run(worker, false);
  {
    std::lock_guard lock(worker->mutex);
    EXPECT_TRUE(worker->running);
    EXPECT_TRUE(worker->rerun);
  }
  release();
  ASSERT_TRUE(test::eventually([&] { return !running(*worker); }));

  EXPECT_EQ(champions.request_count(FakeChampionData::versions_path()), 2u);
  inbox.take_waiting();
  const auto catalogs = inbox.all<msg::GameData>();
  size_t cached_posts = 0;
  size_t written_posts = 0;
  for (const msg::GameData& g : catalogs) {
    ASSERT_NE(g.catalog, nullptr);
    (g.catalog->version ? written_posts : cached_posts) += 1;
  }
  EXPECT_EQ(cached_posts, 1u);  // the rerun's publish_cached was not kept
  EXPECT_GE(written_posts, 1u);
  EXPECT_EQ(catalogs.back().catalog->items.size(), 3u);
  EXPECT_EQ(catalogs.back().catalog->augments.size(), 3u);
  EXPECT_EQ(inbox.count<msg::BackgroundFailed>(), 0u);

  // Idle again: the next request starts a new run, without the cached catalog.
  const size_t before = catalogs.size();
  request_game_data_run(worker, false);
  ASSERT_TRUE(test::eventually([&] {
    return champions.request_count(FakeChampionData::versions_path()) == 3u && !running(*worker);
  }));
  inbox.take_waiting();
  for (size_t i = before; i < inbox.all<msg::GameData>().size(); ++i) {
    EXPECT_TRUE(inbox.all<msg::GameData>()[i].catalog->version.has_value());
  }
}

}  // namespace
}  // namespace th
