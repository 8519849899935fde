/*
 * Covers building a store: what a fresh one holds, how the with_* functions replace seasons,
 * champion source and League client, and concurrent use from several threads. FakeClient and
 * NoChampions fail every call and record only their own destruction. Those records show when a
 * replaced object is released relative to the new one being attached.
 */
#include "core/store/store.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/store/directory.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

// A League client link that notes, when released, whether the store still pointed at it.
class FakeClient final : public LeagueClientApi {
 public:
  FakeClient(MatchStore* store, std::vector<std::string>* log, std::string name)
      : store_(store), log_(log), name_(std::move(name)) {}
  // Reads the store at destruction, so the store must still be alive and whole when the client
  // goes; the log entry tells whether the store had already let go of it.
  ~FakeClient() override {
    log_->push_back(name_ + (store_->league_client == nullptr ? " released first"
                                                              : " released while attached"));
  }
  ClientResult<SummonerName> current_summoner() const override {
    return err(ClientError::no_client());
  }
  ClientResult<GameflowStatus> gameflow_status() const override {
    return err(ClientError::no_client());
  }
  ClientResult<std::optional<uint32_t>> progression_value(const std::string&) const override {
    return err(ClientError::no_client());
  }
  ClientResult<ChampSelectSnapshot> fetch_champ_select() const override {
    return err(ClientError::no_client());
  }
  bool wait_for_events(std::chrono::nanoseconds) const override { return true; }
  std::optional<EndOfGameRecord> take_end_of_game() const override { return std::nullopt; }
  std::optional<EndOfGameRecord> fetch_end_of_game() const override { return std::nullopt; }

 private:
  MatchStore* store_;
  std::vector<std::string>* log_;
  std::string name_;
};

class NoChampions final : public ChampionSource {
 public:
  explicit NoChampions(int* released) : released_(released) {}
  // Counts destructions through a shared counter, so replacing a source can be seen by how often
  // it is released.
  ~NoChampions() override { ++*released_; }
  RiotResult<std::string> latest_version() const override { return err(RiotError::not_found()); }
  RiotResult<ChampionList> champion_list(const std::string&) const override {
    return err(RiotError::not_found());
  }
  RiotResult<ImageBytes> portrait_image(const std::string&, const std::string&) const override {
    return err(RiotError::not_found());
  }
  RiotResult<ImageBytes> loading_image(const std::string&) const override {
    return err(RiotError::not_found());
  }
  RiotResult<ImageBytes> splash_image(const std::string&) const override {
    return err(RiotError::not_found());
  }

 private:
  int* released_;
};

TEST(OpenStore, StartsWithTheShippedSeasonsAndNothingAttached) {
  test::TempFolder temp;
  auto store = test::open_test_store(temp.path() / "tallyhorn.db");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->seasons, shipped_seasons());
  EXPECT_EQ(store->champion_source, nullptr);
  EXPECT_TRUE(store->portraits_folder.empty());
  EXPECT_EQ(store->league_client, nullptr);
  EXPECT_NE(store->riot, nullptr);
  EXPECT_TRUE(store->death_recap_queue.lock()->empty());
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "tallyhorn.db"));
}

TEST(StoreBuilders, SeasonsAreSortedStably) {
  test::TempFolder temp;
  auto store = test::open_test_store(temp.path() / "tallyhorn.db");
  ASSERT_TRUE(store);
  // Sorted by start date, while the two seasons on the same date keep their input order ("same 1"
  // before "same 2").
  store = with_seasons(std::move(store), {{"late", {2027, 1, 1}, std::nullopt},
                                          {"same 1", {2026, 5, 1}, "T"},
                                          {"early", {2020, 1, 1}, std::nullopt},
                                          {"same 2", {2026, 5, 1}, std::nullopt}});
  std::vector<std::string> names;
  for (const Season& s : store->seasons) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"early", "same 1", "same 2", "late"}));
  EXPECT_EQ(list_seasons(*store), store->seasons);
}

TEST(StoreBuilders, ChampionSourceAndFolderAreReplacedTogether) {
  test::TempFolder temp;
  int released = 0;
  auto store = test::open_test_store(temp.path() / "tallyhorn.db");
  ASSERT_TRUE(store);
  store = with_champion_source(std::move(store), std::make_unique<NoChampions>(&released), "/a");
  // Replacing the source releases the first one once; the folder "/b" comes in with the second
  // source, not left over from the first.
  store = with_champion_source(std::move(store), std::make_unique<NoChampions>(&released), "/b");
  EXPECT_EQ(released, 1);
  EXPECT_NE(store->champion_source, nullptr);
  EXPECT_EQ(store->portraits_folder, "/b");
}

TEST(StoreBuilders, PreviousClientIsReleasedBeforeTheNewOneIsAttached) {
  test::TempFolder temp;
  std::vector<std::string> log;
  auto store = test::open_test_store(temp.path() / "tallyhorn.db");
  ASSERT_TRUE(store);
  MatchStore* raw = store.get();
  store = with_league_client(std::move(store), std::make_unique<FakeClient>(raw, &log, "old"));
  auto* second = new FakeClient(raw, &log, "new");
  store = with_league_client(std::move(store), std::unique_ptr<LeagueClientApi>(second));
  // The old client saw league_client already null when it was destroyed, so it was released before
  // the new one was stored.
  EXPECT_EQ(log, std::vector<std::string>{"old released first"});
  EXPECT_EQ(store->league_client.get(), second);
  // Releasing the client here, while the store is whole, keeps FakeClient's destructor from
  // reading a store that is being destroyed.
  store->league_client.reset();
}

// Several threads share one store: writers, readers and the shared status at once.
TEST(StoreThreads, ConcurrentUseKeepsEveryWrite) {
  test::TempFolder temp;
  auto store = test::open_test_store(temp.path() / "tallyhorn.db");
  ASSERT_TRUE(store);
  test::exec(*store, "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'A', 'B');");
  {
    auto db = store->connection.lock();
    // The directory is loaded before the threads start, so readers always expect exactly one
    // account row.
    ASSERT_TRUE(reload_account_directory(*store, *db).ok());
  }

  constexpr int kWriters = 4;
  constexpr int kRowsPerWriter = 100;
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kRowsPerWriter; ++i) {
        // Ids are unique across writers (writer w uses w*100 to w*100+99), so every write must
        // report Inserted.
        const std::string id = "EUW1_" + std::to_string(w * kRowsPerWriter + i);
        {
          auto db = store->connection.lock();
          auto written = write_match_row(*db, "p1", MatchRow{id, "Aatrox", i, 266, true, false, 1},
                                         1750, "{}");
          if (!written || *written != WriteOutcome::Inserted) failed = true;
        }
        queue_death_recap_fetch(*store, id);
        // Every writer keeps re-queuing EUW1_0, yet the final queue length is 400, one entry per
        // distinct id, so re-queuing an id already queued adds nothing.
        queue_death_recap_fetch(*store, "EUW1_0");
        RefreshPass pass(*store);
      }
    });
  }
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        if (!load_account_matches(*store, "p1").ok()) failed = true;
        if (account_directory(*store)->rows.size() != 1) failed = true;
        (void)sync_status(*store);
        {
          auto db = store->connection.lock();
          if (!reload_account_directory(*store, *db).ok()) failed = true;
        }
      }
    });
  }
  // Each wait must return even while writers keep opening passes; a waiter stuck forever would
  // hang the join.
  threads.emplace_back([&] {
    for (int i = 0; i < 20; ++i) wait_until_idle(*store);
  });
  for (auto& t : threads) t.join();
  EXPECT_FALSE(failed.load());
  EXPECT_EQ(*count_account_matches(*store, "p1"), uint64_t{kWriters * kRowsPerWriter});
  EXPECT_EQ(store->death_recap_queue.lock()->size(), size_t{kWriters * kRowsPerWriter});
  // Every RefreshPass guard was destroyed, so the pass count is back at zero.
  EXPECT_EQ(store->state.lock()->busy_passes, 0u);
}

}  // namespace
}  // namespace th
