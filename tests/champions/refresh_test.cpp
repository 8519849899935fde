/*
 * Tests the champion refresh against a local fake data service. Each fixture test opens a store in
 * a temporary folder and attaches a champion source whose HTTP agent points at the fake's URL. It
 * then calls refresh_champions and checks the stored rows, the stored version, the portrait files
 * and the fake's request log. The log records every request path, so counts and exact sequences
 * show which downloads a refresh skips. Failure cases script replies or add database triggers,
 * then check that the previous table and version survive. Two plain tests cover a store without a
 * source and ids at the edges of the unsigned 32-bit range.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "core/champions/champions.h"
#include "core/champions/data_dragon.h"
#include "core/store/store.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::FakeChampion;
using fakes::FakeChampionData;

class RefreshChampionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpAgentSettings settings;
    // Only the test root is trusted and the environment proxy is turned off, so every request goes
    // straight to the fake service's HTTPS endpoint.
    settings.trusted_root_pem = fakes::test_pki().root_pem;
    settings.use_environment_proxy = false;
    store_ = test::open_test_store(folder_.path() / "tallyhorn.db");
    // ASSERT in SetUp stops the test before the null store would be moved into
    // with_champion_source.
    ASSERT_NE(store_, nullptr);
    // store_ is moved into with_champion_source and replaced by its result, so every later call
    // goes through the store that knows the source and the portraits folder.
    store_ = with_champion_source(std::move(store_),
                                  std::make_unique<DataDragonSource>(
                                      new_http_agent(std::move(settings)), service_.base_url()),
                                  portraits());
  }

  // The portraits folder sits beside the database inside the temporary folder, so it is removed
  // with it.
  fs::path portraits() const { return folder_.path() / "portraits"; }
  fs::path portrait(const std::string& key) const { return portraits() / (key + ".png"); }

  // Reads the version row from the meta table; a failed query is recorded as a test failure and
  // gives nullopt.
  std::optional<std::string> stored_version() {
    auto db = store_->connection.lock();
    auto v = db->query_value<std::string>("SELECT value FROM meta WHERE name = 'champion_version'");
    EXPECT_TRUE(v.ok());
    return v.ok() ? *v : std::nullopt;
  }
  void sql(const char* text) {
    auto db = store_->connection.lock();
    auto r = db->execute_batch(text);
    ASSERT_TRUE(r.ok()) << r.error().text;
  }
  // Keys in the order list_champions returns them, which the tests below show to be by ascending
  // id.
  std::vector<std::string> keys() {
    auto list = list_champions(*store_);
    EXPECT_TRUE(list.ok());
    std::vector<std::string> out;
    if (list.ok())
      for (const Champion& c : *list) out.push_back(c.key);
    return out;
  }
  void refresh_ok() {
    auto r = refresh_champions(*store_);
    ASSERT_TRUE(r.ok()) << core_error_message(r.error());
  }

  // Declared before store_, so the folder is built first and removed last, after the store has
  // been closed.
  test::TempFolder folder_;
  FakeChampionData service_;
  std::unique_ptr<MatchStore> store_;
};

TEST_F(RefreshChampionsTest, FirstRunStoresTheListAndEveryPortrait) {
  refresh_ok();
  auto list = list_champions(*store_);
  ASSERT_TRUE(list.ok());
  // Expected rows are in id order (20, 62, 103, 145, 266), not in name order.
  const std::vector<Champion> expected = {{"Nunu", "Nunu et Willump", 20},
                                          {"MonkeyKing", "Wukong", 62},
                                          {"Ahri", "Ahri", 103},
                                          {"Kaisa", "Kai'Sa", 145},
                                          {"Aatrox", "Aatrox", 266}};
  EXPECT_EQ(*list, expected);
  EXPECT_EQ(stored_version(), "15.2.1");
  EXPECT_EQ(service_.request_count(FakeChampionData::versions_path()), 1u);
  EXPECT_EQ(service_.request_count(FakeChampionData::champion_list_path("15.2.1")), 1u);
  for (const Champion& c : expected) {
    EXPECT_EQ(service_.request_count(FakeChampionData::portrait_path("15.2.1", c.key)), 1u);
    std::ifstream in(portrait(c.key), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              FakeChampionData::portrait_png(c.key));
  }
  // Seven requests: one versions list, one champion list, and five portraits.
  EXPECT_EQ(service_.total_requests(), 7u);
  // No partial download file named Ahri.part is left beside the finished portraits.
  EXPECT_FALSE(fs::exists(portraits() / "Ahri.part"));
}

TEST_F(RefreshChampionsTest, SameVersionAsksOnlyForVersionsAndMissingPortraits) {
  refresh_ok();
  service_.reset_requests();
  refresh_ok();
  // When the version is unchanged and every portrait exists, the champion list is not fetched
  // again.
  EXPECT_EQ(service_.requests(), std::vector<std::string>{FakeChampionData::versions_path()});

  fs::remove(portrait("Kaisa"));
  service_.reset_requests();
  refresh_ok();
  // Removing one portrait file makes the next refresh fetch only that portrait, still at the
  // stored version.
  EXPECT_EQ(service_.requests(),
            (std::vector<std::string>{FakeChampionData::versions_path(),
                                      FakeChampionData::portrait_path("15.2.1", "Kaisa")}));
  EXPECT_TRUE(fs::exists(portrait("Kaisa")));
}

TEST_F(RefreshChampionsTest, NewVersionReplacesTheTable) {
  refresh_ok();
  // The newest version comes first in the list, and the test expects it to become the stored
  // version.
  service_.set_versions({"15.3.1", "15.2.1"});
  service_.set_champions("15.3.1", {{"Aatrox", "Aatrox", "266"},
                                    {"Zaahen", "Zaahen", "904"},
                                    {"Ahri", "Ahri la Renarde", "103"}});
  service_.reset_requests();
  refresh_ok();
  EXPECT_EQ(stored_version(), "15.3.1");
  // The server listed Aatrox, Zaahen, Ahri; the rows come back by id (103, 266, 904), and Nunu,
  // MonkeyKing and Kaisa are gone.
  EXPECT_EQ(keys(), (std::vector<std::string>{"Ahri", "Aatrox", "Zaahen"}));
  // Ahri's name comes from the new list, so rows are replaced rather than only added.
  EXPECT_EQ(list_champions(*store_)->front().name, "Ahri la Renarde");
  // Portraits already on disk are kept; only the new champion's is fetched, at the new version.
  EXPECT_EQ(service_.requests(),
            (std::vector<std::string>{FakeChampionData::versions_path(),
                                      FakeChampionData::champion_list_path("15.3.1"),
                                      FakeChampionData::portrait_path("15.3.1", "Zaahen")}));
  EXPECT_TRUE(fs::exists(portrait("Nunu")));  // nothing deletes a portrait
}

TEST_F(RefreshChampionsTest, FailedPortraitsAreIgnoredAndTriedAgain) {
  service_.set_reply(FakeChampionData::portrait_path("15.2.1", "Ahri"), 500);
  service_.set_reply(FakeChampionData::portrait_path("15.2.1", "Kaisa"), 404);
  // HTTP errors on portraits (500 and 404 here) still leave refresh_champions successful.
  refresh_ok();
  EXPECT_FALSE(fs::exists(portrait("Ahri")));
  EXPECT_FALSE(fs::exists(portrait("Kaisa")));
  EXPECT_TRUE(fs::exists(portrait("Aatrox")));
  EXPECT_TRUE(fs::exists(portrait("Nunu")));
  service_.clear_reply(FakeChampionData::portrait_path("15.2.1", "Ahri"));
  service_.reset_requests();
  refresh_ok();
  EXPECT_TRUE(fs::exists(portrait("Ahri")));
  EXPECT_EQ(service_.request_count(FakeChampionData::portrait_path("15.2.1", "Kaisa")), 1u);
  // Three requests: versions, Ahri now served, and Kaisa tried again and still refused. There is
  // no list request because the version did not change.
  EXPECT_EQ(service_.total_requests(), 3u);
}

TEST_F(RefreshChampionsTest, KeysUnfitForFileNamesGetNoPortraitRequest) {
  service_.set_champions("15.2.1", {{"Aatrox", "Aatrox", "266"},
                                    {"Kai'Sa", "Kai'Sa", "145"},
                                    {"Lee Sin", "Lee Sin", "64"},
                                    {"..", "Dots", "1"}});
  refresh_ok();
  // All four rows are stored even though three keys get no portrait.
  EXPECT_EQ(keys().size(), 4u);
  const auto log = service_.requests();
  EXPECT_EQ(log.size(), 3u);  // versions, list, Aatrox
  EXPECT_EQ(log.back(), FakeChampionData::portrait_path("15.2.1", "Aatrox"));
}

TEST_F(RefreshChampionsTest, EqualIdsKeepTheLaterEntry) {
  service_.set_champions("15.2.1", {{"Alpha", "Premier", "7"}, {"Beta", "Second", "7"}});
  refresh_ok();
  // Both entries share id 7; only the later one, Beta, is kept.
  EXPECT_EQ(*list_champions(*store_), (std::vector<Champion>{{"Beta", "Second", 7}}));
}

TEST_F(RefreshChampionsTest, FailuresBeforeThePortraitsLeaveTheTable) {
  refresh_ok();
  service_.set_versions({"15.3.1"});
  service_.set_reply(FakeChampionData::champion_list_path("15.3.1"), 503);
  service_.reset_requests();
  auto r = refresh_champions(*store_);
  ASSERT_FALSE(r.ok());
  // The 503 on the list is reported as a Riot error that carries the HTTP status.
  EXPECT_EQ(r.error(), CoreError::from_riot(RiotError::other("HTTP 503")));
  EXPECT_EQ(stored_version(), "15.2.1");
  // The five rows and version 15.2.1 from the first refresh remain.
  EXPECT_EQ(keys().size(), 5u);
  EXPECT_EQ(service_.total_requests(), 2u);  // no portrait after a failed list

  // An empty versions array is an error of its own, not a reason to keep the old version silently.
  service_.set_reply(FakeChampionData::versions_path(), 200, "[]");
  r = refresh_champions(*store_);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(core_error_message(r.error()), "Erreur Riot : Aucune version de jeu publiée.");
}

TEST_F(RefreshChampionsTest, AFailedWriteRollsTheWholeReplacementBack) {
  refresh_ok();
  // The trigger aborts only the Zaahen insert, which fails the replacement after Aatrox has
  // already been written.
  sql("CREATE TRIGGER refuse_zaahen BEFORE INSERT ON champions WHEN NEW.key = 'Zaahen' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  service_.set_versions({"15.3.1"});
  service_.set_champions("15.3.1", {{"Aatrox", "Aatrox", "266"}, {"Zaahen", "Zaahen", "904"}});
  auto r = refresh_champions(*store_);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Storage);
  EXPECT_EQ(stored_version(), "15.2.1");
  // Aatrox's new row is gone as well: the old five rows and the old version remain together.
  EXPECT_EQ(keys().size(), 5u);
  // The connection is usable again afterwards.
  sql("DROP TRIGGER refuse_zaahen;");
  refresh_ok();
  EXPECT_EQ(keys(), (std::vector<std::string>{"Aatrox", "Zaahen"}));
}

TEST_F(RefreshChampionsTest, PortraitsFolderThatCannotBeCreated) {
  // A plain file at the portraits path makes the folder impossible to create.
  std::ofstream(folder_.path() / "portraits") << "a file";
  auto r = refresh_champions(*store_);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Storage);
  // rfind with position 0 checks that the message starts with the folder path followed by " : ".
  EXPECT_EQ(r.error().text.rfind(portraits().string() + " : ", 0), 0u) << r.error().text;
  EXPECT_EQ(stored_version(), "15.2.1");  // the list itself was stored
}

TEST_F(RefreshChampionsTest, NoRequestWhileTheConnectionLockIsHeld) {
  // Each request checks, from the server's side, that the connection lock can be taken.
  std::mutex mutex;
  std::vector<std::future<void>> probes;
  std::vector<std::string> blocked;
  // The hook runs for each request the fake receives, and the mutex guards the shared vectors
  // against concurrent calls.
  service_.set_request_hook([&](const std::string& path) {
    // The probe takes the connection lock on another thread. If refresh_champions held the lock
    // while waiting for this reply, the probe would stall.
    auto probe = std::async(std::launch::async, [&] { auto db = store_->connection.lock(); });
    // Two seconds without the lock counts as blocked, and the path is recorded.
    const bool free = probe.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    std::lock_guard lock(mutex);
    if (!free) blocked.push_back(path);
    // Futures from std::async block in their destructor until the task ends. Keeping them here
    // stops the hook from waiting on a probe that may be stuck behind the lock.
    probes.push_back(std::move(probe));
  });
  refresh_ok();
  service_.set_versions({"15.3.1"});
  service_.set_champions("15.3.1", {{"Zaahen", "Zaahen", "904"}});
  refresh_ok();
  // The hook is cleared before waiting, so no new probes start while the old ones are joined.
  service_.set_request_hook(nullptr);
  for (auto& p : probes) p.wait();
  // gtest evaluates the streamed message only on failure, when blocked holds at least one path.
  EXPECT_TRUE(blocked.empty()) << blocked.front();
  // Ten requests in all: seven for the first refresh, then versions, list and Zaahen's portrait
  // for the second.
  EXPECT_EQ(probes.size(), 10u);
}

// A store opened without with_champion_source has no source: refresh succeeds and writes no rows.
TEST(RefreshWithoutSourceTest, DoesNothing) {
  test::TempFolder folder;
  auto store = test::open_test_store(folder.path() / "tallyhorn.db");
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(refresh_champions(*store).ok());
  EXPECT_TRUE(list_champions(*store)->empty());
}

TEST(ListChampionsTest, RowsOutsideTheIdRangeAreReadErrors) {
  test::TempFolder folder;
  auto store = test::open_test_store(folder.path() / "tallyhorn.db");
  ASSERT_NE(store, nullptr);
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(db->execute_batch("INSERT INTO champions (id, key, name) VALUES (4294967295, "
                                  "'Max', 'Max'), (3, 'Trois', 'Trois');")
                    .ok());
  }
  // 4294967295 is the largest unsigned 32-bit value and still reads back. Rows come out by id,
  // with 3 before it.
  EXPECT_EQ(*list_champions(*store),
            (std::vector<Champion>{{"Trois", "Trois", 3}, {"Max", "Max", 4294967295u}}));
  {
    auto db = store->connection.lock();
    // An id of -1 is below the unsigned range. Once such a row exists, the whole listing fails as
    // a storage error.
    ASSERT_TRUE(
        db->execute_batch("INSERT INTO champions (id, key, name) VALUES (-1, 'X', 'X');").ok());
  }
  auto r = list_champions(*store);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Storage);
}

}  // namespace
}  // namespace th
