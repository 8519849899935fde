/*
 * Exercises account deletion against a temporary store seeded from one SQL fixture: which rows
 * delete_account removes or keeps, what preview_account_deletion and list_riot_id_blocks report,
 * and how the shared StoreState, the published account directory and deletion_count change. Each
 * DeletionTest starts from the fixture and then reloads the directory, because rows inserted by
 * SQL alone are not published to it. Failure cases add temporary SQLite triggers that break either
 * the deletion transaction or the directory rebuild after it. DeletionClientTest has a fake client
 * answer the current-summoner request over HTTPS, so that deleting the signed-in account is
 * refused.
 */
#include "core/store/deletion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/league_client/league_client.h"
#include "core/store/directory.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::exec;
using test::rows_of;

// Same puuid, name and tag as the fixture rows, so they compare equal to the directory's
// AccountRow values such as last_active.
const AccountRow kMe{"p-me", "Some Name", "EUW"};
const AccountRow kPal{"p-pal", "Pal", "EUW"};

// Two own accounts and a followed friend. The friend played EUW1_1 with "Some Name"; each has
// matches of its own, death recaps, mastery and meta values. Blocks were received while
// "Some Name" (written in other letter cases), the friend or nobody was signed in.
constexpr const char* kFixture = R"sql(
  INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES
    ('p-me', 'Some Name', 'EUW', 0), ('p-pal', 'Pal', 'EUW', 1), ('p-alt', 'Alt', 'NA1', 0);
  INSERT INTO matches VALUES
    ('p-me', 'EUW1_1', 1750, 266, 'Aatrox', 1, 1, 1000, '{"m":1}', 0),
    ('p-me', 'EUW1_2', 1750, 238, 'Zed', 4, 0, 2000, '{"m":2}', 0),
    ('p-me', 'EUW1_3', 1750, 1, 'Annie', 2, 1, 3000, '{"block":3}', 1),
    ('p-pal', 'EUW1_1', 1750, 103, 'Ahri', 1, 1, 1000, '{"m":1}', 0),
    ('p-pal', 'EUW1_9', 1750, 103, 'Ahri', 5, 0, 9000, '{"m":9}', 0);
  INSERT INTO death_recap_fetches VALUES ('EUW1_1', 0), ('EUW1_2', 1), ('EUW1_9', 0);
  INSERT INTO death_recap_entries VALUES
    ('EUW1_1', 10, 1, 2, 'Ahri', 'Orb', 0, 'champion', 0, 1.5, 2.5, 0.0),
    ('EUW1_2', 20, 1, 3, 'Zed', 'Shuriken', NULL, 'champion', 1, 3.0, 0.0, 0.0),
    ('EUW1_9', 90, 4, 5, 'Lux', 'Beam', 3, 'champion', 0, 0.0, 9.0, 0.0);
  INSERT INTO mastery VALUES ('p-me', 266, 100), ('p-pal', 103, 200), ('p-alt', 1, 5);
  INSERT INTO meta VALUES
    ('synced_until_ms:p-me', '3000'), ('mastery:p-me', '1'), ('platform:p-me', 'EUW1'),
    ('synced_until_ms:p-pal', '9000'), ('mastery:p-pal', '1'), ('platform:p-pal', 'EUW1'),
    ('last_active_puuid', 'p-me'), ('champion_version', '14.1.1');
  INSERT INTO end_of_game_blocks (id, game_id, received_at_ms, client_puuid, signed_in_riot_id,
                                  raw, match_id, done) VALUES
    (1, 3, 3000, 'p-me', 'some name#euw', '{"block":3}', 'EUW1_3', 1),
    (2, 2, 2000, 'p-me', 'Some Name#EUW', '', 'EUW1_2', 1),
    (3, 4, 4000, 'p-me', 'SOME NAME#EUW', '{"block":4}', NULL, 0),
    (4, 9, 9000, 'p-pal', 'Pal#EUW', '{"block":9}', NULL, 0),
    (5, 5, 5000, NULL, NULL, '{"block":5}', NULL, 0),
    (6, 6, 6000, 'p-x', 'Some Name#EUW2', '{"block":6}', NULL, 0);
)sql";

// Every table whose rows a deletion may touch, in a fixed order.
std::vector<std::string> all_rows(MatchStore& store) {
  // rows_of renders each row as its columns joined by '|' with NULL as "NULL"; the leading literal
  // tags each line with its table, so one flat list can be compared before and after a deletion.
  std::vector<std::string> rows;
  for (const char* query : {
           "SELECT 'account', * FROM accounts ORDER BY puuid",
           "SELECT 'match', puuid, match_id, provisional FROM matches ORDER BY puuid, match_id",
           "SELECT 'fetch', * FROM death_recap_fetches ORDER BY match_id",
           "SELECT 'entry', match_id, timestamp_ms FROM death_recap_entries ORDER BY match_id",
           "SELECT 'mastery', * FROM mastery ORDER BY puuid, champion_id",
           "SELECT 'meta', * FROM meta ORDER BY name",
           "SELECT 'block', id, signed_in_riot_id, raw FROM end_of_game_blocks ORDER BY id",
       }) {
    for (std::string& row : rows_of(store, query)) rows.push_back(std::move(row));
  }
  return rows;
}

// Puuids in the order the published snapshot keeps them, used to check that the deleted account
// left the directory.
std::vector<std::string> directory_ids(MatchStore& store) {
  std::vector<std::string> ids;
  for (const AccountRow& row : account_directory(store)->rows) ids.push_back(row.puuid);
  return ids;
}

// The connection guard lives until the return, so the rebuild reads the database while no other
// caller holds the connection.
CoreResult<void> reload(MatchStore& store) {
  auto db = store.connection.lock();
  return reload_account_directory(store, *db);
}

class DeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = test::open_test_store(temp_.path() / "tallyhorn.db");
    ASSERT_TRUE(store_);
    exec(*store_, kFixture);
    // The fixture bypasses the store's writers, so without this reload the directory would still
    // be the empty one from opening.
    ASSERT_TRUE(reload(*store_).ok());
  }
  test::TempFolder temp_;
  std::unique_ptr<MatchStore> store_;
};

// Expected here: p-me's account, matches, mastery and every meta key ending in ":p-me" go;
// last_active_puuid goes because it named p-me. Blocks 1-3 go because their signed-in name#tag
// equals p-me's ignoring case. EUW1_2's recap goes because no remaining account has that match,
// while EUW1_1's stays with the friend.
TEST_F(DeletionTest, RemovesWhatBelongsToTheAccountAloneAndKeepsTheFriendWhole) {
  ASSERT_TRUE(delete_account(*store_, "p-me").ok());

  EXPECT_EQ(all_rows(*store_), (std::vector<std::string>{
                                   "account|p-alt|Alt|NA1|0",
                                   "account|p-pal|Pal|EUW|1",
                                   "match|p-pal|EUW1_1|0",
                                   "match|p-pal|EUW1_9|0",
                                   // EUW1_1 is still the friend's: its recap stays.
                                   "fetch|EUW1_1|0",
                                   "fetch|EUW1_9|0",
                                   "entry|EUW1_1|10",
                                   "entry|EUW1_9|90",
                                   "mastery|p-alt|1|5",
                                   "mastery|p-pal|103|200",
                                   "meta|champion_version|14.1.1",
                                   "meta|mastery:p-pal|1",
                                   "meta|platform:p-pal|EUW1",
                                   "meta|synced_until_ms:p-pal|9000",
                                   // Blocks of other Riot IDs, and of nobody, stay.
                                   "block|4|Pal#EUW|{\"block\":9}",
                                   "block|5|NULL|{\"block\":5}",
                                   "block|6|Some Name#EUW2|{\"block\":6}",
                               }));

  EXPECT_EQ(directory_ids(*store_), (std::vector<std::string>{"p-alt", "p-pal"}));
  EXPECT_FALSE(account_directory(*store_)->last_active.has_value());
  EXPECT_EQ(account_directory(*store_)->friends, std::set<std::string>{"p-pal"});
  // The counter rises once per committed deletion; the refused second attempt below leaves it at
  // 1.
  EXPECT_EQ(store_->deletion_count.load(), 1u);

  // Gone means gone: a second deletion finds no account.
  const auto again = delete_account(*store_, "p-me");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind, CoreError::Kind::AccountNotRegistered);
  EXPECT_EQ(store_->deletion_count.load(), 1u);
}

TEST_F(DeletionTest, LastActiveOfAnotherAccountStays) {
  // last_active_puuid now names the friend, so deletion must leave it and the rebuilt directory
  // must still resolve it to kPal.
  exec(*store_, "UPDATE meta SET value = 'p-pal' WHERE name = 'last_active_puuid';");
  ASSERT_TRUE(delete_account(*store_, "p-me").ok());
  EXPECT_EQ(rows_of(*store_, "SELECT value FROM meta WHERE name = 'last_active_puuid'"),
            std::vector<std::string>{"p-pal"});
  EXPECT_EQ(account_directory(*store_)->last_active, std::optional(kPal));
}

// Table of remembered IDs: deleted_fallback becomes the deleted account's lowercase name#tag only
// when the remembered ID equals it ignoring case; a missing ID or a different tag (EUW2) keeps the
// earlier value.
TEST_F(DeletionTest, DeletedFallbackOnlyForTheRememberedRiotId) {
  struct Case {
    std::optional<std::string> remembered;
    std::string fallback_after;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "old#fallback"},     {"Pal#EUW", "old#fallback"},
      {"Some Name#EUW2", "old#fallback"}, {"Some Name#EUW", "some name#euw"},
      {"SOME NAME#euw", "some name#euw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered.value_or("(none)"));
    // Each case gets its own folder and store so one case's deletion cannot affect the next.
    test::TempFolder temp;
    auto store = test::open_test_store(temp.path() / "tallyhorn.db");
    ASSERT_TRUE(store);
    exec(*store, kFixture);
    exec(*store, "INSERT INTO meta VALUES ('deleted_fallback', 'old#fallback');");
    store->state.lock()->remembered_riot_id = c.remembered;

    ASSERT_TRUE(delete_account(*store, "p-me").ok());
    EXPECT_EQ(rows_of(*store, "SELECT value FROM meta WHERE name = 'deleted_fallback'"),
              std::vector<std::string>{c.fallback_after});
    // Deletion reads remembered_riot_id but never rewrites it.
    EXPECT_EQ(store->state.lock()->remembered_riot_id, c.remembered);
  }
}

// DeletionPreview holds the number of the account's matches, provisional ones included, and
// whether any end-of-game block signed in as its name#tag still has non-empty raw JSON. For
// example, p-me has EUW1_1, EUW1_2 and EUW1_3, and blocks 1 and 3 have JSON, giving {3, true}.
TEST_F(DeletionTest, PreviewCountsAndClientDetails) {
  exec(*store_, R"sql(
    INSERT INTO accounts (puuid, game_name, tag_line) VALUES
      ('p-empty', 'Empty', 'EUW'), ('p-final', 'Final', 'EUW'), ('p-done', 'Done', 'EUW'),
      ('p-kept', 'Kept', 'EUW');
    INSERT INTO matches VALUES
      ('p-final', 'EUW1_1', 1750, 1, 'A', 1, 1, 1, '{}', 0),
      ('p-final', 'EUW1_5', 1750, 1, 'A', 3, 1, 5, '{}', 0),
      ('p-done', 'EUW1_7', 1750, 1, 'A', 3, 1, 7, '{}', 0),
      ('p-kept', 'EUW1_8', 1750, 1, 'A', 3, 1, 8, '{}', 0);
    INSERT INTO end_of_game_blocks (received_at_ms, signed_in_riot_id, raw, match_id, done)
      VALUES (7, 'Done#EUW', '', 'EUW1_7', 1), (8, 'kept#euw', '{}', 'EUW1_8', 1);
  )sql");
  struct Case {
    std::string puuid;
    DeletionPreview preview;
  };
  const std::vector<Case> cases = {
      {"p-empty", {0, false}}, {"p-final", {2, false}},
      {"p-done", {1, false}},  // its only block no longer keeps its JSON
      {"p-kept", {1, true}},   // a block of its Riot ID, in other letter case, keeps its JSON
      {"p-me", {3, true}},     // a provisional match and kept blocks
      {"p-pal", {2, true}},
  };
  const auto before = all_rows(*store_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.puuid);
    const auto preview = preview_account_deletion(*store_, c.puuid);
    ASSERT_TRUE(preview.ok()) << preview.error().text;
    EXPECT_EQ(*preview, c.preview);
  }
  // Previewing only reads, so every table must be exactly as before.
  EXPECT_EQ(all_rows(*store_), before);

  const auto unknown = preview_account_deletion(*store_, "nobody");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().kind, CoreError::Kind::AccountNotRegistered);
}

// Blocks 1-3 match ignoring case; block 5 has no signed-in ID and block 6 differs in its tag. The
// flag is false for block 2 because its raw text is empty.
TEST_F(DeletionTest, RiotIdBlocksIgnoreLetterCaseAndSkipUnsignedBlocks) {
  auto db = store_->connection.lock();
  const auto blocks = list_riot_id_blocks(*db, kMe);
  ASSERT_TRUE(blocks.ok());
  EXPECT_EQ(*blocks, (std::vector<RiotIdBlock>{{1, true}, {2, false}, {3, true}}));
}

TEST_F(DeletionTest, UnknownAccountChangesNothing) {
  const auto before = all_rows(*store_);
  const auto deleted = delete_account(*store_, "nobody");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().kind, CoreError::Kind::AccountNotRegistered);
  // An unknown puuid is rejected before any write, and the counter stays at zero.
  EXPECT_EQ(all_rows(*store_), before);
  EXPECT_EQ(store_->deletion_count.load(), 0u);
}

// A statement of the transaction that fails takes back every earlier one.
TEST_F(DeletionTest, FailureInsideTheTransactionRollsEverythingBack) {
  // The TEMP trigger exists only on this connection and aborts the account DELETE, which runs
  // after earlier statements of the same transaction.
  exec(*store_,
       "CREATE TEMP TRIGGER refuse_account_delete BEFORE DELETE ON accounts "
       "BEGIN SELECT RAISE(ABORT, 'account row locked by test'); END;");
  // Pointing the status at p-me shows that a failed transaction also leaves the in-memory status
  // untouched.
  store_->state.lock()->active_account = kMe;
  const auto before = all_rows(*store_);
  const auto directory_before = account_directory(*store_);

  const auto deleted = delete_account(*store_, "p-me");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().kind, CoreError::Kind::Storage);
  EXPECT_NE(deleted.error().text.find("account row locked by test"), std::string::npos)
      << deleted.error().text;

  EXPECT_EQ(all_rows(*store_), before);
  EXPECT_EQ(account_directory(*store_), directory_before);
  EXPECT_EQ(store_->state.lock()->active_account, std::optional(kMe));
  EXPECT_EQ(store_->deletion_count.load(), 0u);

  // The connection is usable again: no transaction was left open.
  exec(*store_, "DROP TRIGGER refuse_account_delete;");
  // If the failed attempt had left a transaction open, beginning a new one here would fail.
  ASSERT_TRUE(delete_account(*store_, "p-me").ok());
}

// A status whose client, refreshed and active account are all `named` (with the Riot ID in
// other letter cases), with pending fetches of both accounts and of a third one.
StoreState state_naming(const AccountRow& named, const AccountRow& other) {
  StoreState state;
  state.client_riot_id = "SOME name#euw";
  state.client_account = std::make_shared<const std::string>("some name#euw");
  state.refreshed_riot_id = "some name#EUW";
  state.remembered_riot_id = "Some Name#EUW";
  state.active_account = named;
  state.watched_games = {WatchedGame{7, 100, 0, 0}};
  state.pending_fetches = {
      PendingFetch{other.puuid, "EUW1_9", 1, 10}, PendingFetch{named.puuid, "EUW1_3", 2, 20},
      PendingFetch{"p-alt", "NA1_4", 3, 30}, PendingFetch{named.puuid, "EUW1_5", 4, 40}};
  state.last_issue = SyncIssue::failed("réseau");
  return state;
}

// Every status field that matches p-me, by puuid or by name#tag ignoring case, is cleared, and its
// pending fetches are dropped. remembered_riot_id and last_issue are not tied to the account and
// stay.
TEST_F(DeletionTest, ClearsTheSharedStatusOfTheDeletedAccount) {
  *store_->state.lock() = state_naming(kMe, kPal);
  ASSERT_TRUE(delete_account(*store_, "p-me").ok());

  auto state = store_->state.lock();
  EXPECT_FALSE(state->client_riot_id.has_value());
  EXPECT_EQ(state->client_account, nullptr);
  EXPECT_FALSE(state->refreshed_riot_id.has_value());
  EXPECT_FALSE(state->active_account.has_value());
  EXPECT_TRUE(state->watched_games.empty());
  EXPECT_EQ(state->pending_fetches,
            (std::vector<PendingFetch>{{"p-pal", "EUW1_9", 1, 10}, {"p-alt", "NA1_4", 3, 30}}));
  EXPECT_EQ(state->remembered_riot_id, std::optional<std::string>("Some Name#EUW"));
  EXPECT_EQ(state->last_issue, std::optional(SyncIssue::failed("réseau")));
  EXPECT_EQ(store_->deletion_count.load(), 1u);
}

TEST_F(DeletionTest, LeavesTheStatusOfOtherAccountsAlone) {
  // The status names the friend; "Some Name" is deleted.
  StoreState state = state_naming(kPal, kMe);
  state.client_riot_id = "pal#euw";
  state.client_account = std::make_shared<const std::string>("pal#euw");
  state.refreshed_riot_id = "Some Name#EUW2";
  *store_->state.lock() = state;

  ASSERT_TRUE(delete_account(*store_, "p-me").ok());
  StoreState expected = state;
  expected.pending_fetches = {PendingFetch{"p-pal", "EUW1_3", 2, 20},
                              PendingFetch{"p-alt", "NA1_4", 3, 30},
                              PendingFetch{"p-pal", "EUW1_5", 4, 40}};
  auto after = store_->state.lock();
  EXPECT_EQ(after->client_riot_id, expected.client_riot_id);
  EXPECT_EQ(after->client_account, state.client_account);  // the same shared text
  EXPECT_EQ(after->refreshed_riot_id, expected.refreshed_riot_id);
  // Expected values come from the copy taken before deletion, because only the pending fetches
  // should differ.
  EXPECT_EQ(after->active_account, std::optional(kPal));
  EXPECT_EQ(after->watched_games, expected.watched_games);
  EXPECT_EQ(after->pending_fetches, expected.pending_fetches);
  EXPECT_EQ(store_->deletion_count.load(), 1u);
}

// A thread blocked in `wait_until_idle`. Should the store never wake it, the destructor lets it
// go, so a failing test ends instead of hanging.
class IdleWaiter {
 public:
  // store_ is declared before done_, so the reference is bound before the async task starts using
  // it.
  explicit IdleWaiter(MatchStore& store)
      : store_(store), done_(std::async(std::launch::async, [&] { wait_until_idle(store_); })) {}
  ~IdleWaiter() {
    // A task that already finished needs nothing; otherwise the future's destructor would block
    // until wait_until_idle returns.
    if (done_.wait_for(0s) == std::future_status::ready) return;
    {
      auto state = store_.state.lock();
      // Zeroing busy_passes and clearing watched_games under the lock, then notifying, lets the
      // blocked waiter return so the future can be destroyed.
      state->busy_passes = 0;
      state->watched_games.clear();
    }
    store_.idle_changed.notify_all();
  }
  IdleWaiter(const IdleWaiter&) = delete;
  IdleWaiter& operator=(const IdleWaiter&) = delete;
  // A zero or short limit probes whether the waiter is still blocked; a long one waits for it to
  // wake.
  bool woken_within(std::chrono::milliseconds limit) {
    return done_.wait_for(limit) == std::future_status::ready;
  }

 private:
  MatchStore& store_;
  std::future<void> done_;
};

// An import waiting only for the watched games of the active account goes on once that account
// is deleted.
TEST_F(DeletionTest, DeletingTheActiveAccountWakesAWaitingImport) {
  {
    auto state = store_->state.lock();
    state->active_account = kMe;
    state->watched_games = {WatchedGame{7, 100, 0, 0}};
  }
  IdleWaiter waiter(*store_);
  // The waiter must still be blocked here, otherwise the later wake-up would prove nothing.
  EXPECT_FALSE(waiter.woken_within(50ms));

  ASSERT_TRUE(delete_account(*store_, "p-me").ok());
  EXPECT_TRUE(waiter.woken_within(30s));
}

// The account rows are committed before the directory is rebuilt. When the rebuild fails the
// error is returned, the last published directory stays, but the status no longer names the
// account and the deletion is counted, so no pass begun earlier can bring it back.
TEST_F(DeletionTest, RebuildFailureAfterTheCommitStillClearsTheStatus) {
  // Deleting the account writes a row that the directory cannot read (a name that is no text).
  exec(*store_,
       "CREATE TEMP TRIGGER damage_directory AFTER DELETE ON accounts BEGIN "
       "INSERT INTO accounts VALUES ('p-damaged', X'00', 'EUW', 0); END;");
  *store_->state.lock() = state_naming(kMe, kPal);
  IdleWaiter waiter(*store_);
  EXPECT_FALSE(waiter.woken_within(50ms));
  const auto directory_before = account_directory(*store_);

  const auto deleted = delete_account(*store_, "p-me");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().kind, CoreError::Kind::Storage);

  EXPECT_TRUE(rows_of(*store_, "SELECT * FROM matches WHERE puuid = 'p-me'").empty());
  EXPECT_TRUE(rows_of(*store_, "SELECT * FROM accounts WHERE puuid = 'p-me'").empty());
  // The snapshot published before the failed rebuild stays visible, even though p-me is gone from
  // the tables.
  EXPECT_EQ(account_directory(*store_), directory_before);

  {
    auto state = store_->state.lock();
    EXPECT_FALSE(state->client_riot_id.has_value());
    EXPECT_EQ(state->client_account, nullptr);
    EXPECT_FALSE(state->refreshed_riot_id.has_value());
    EXPECT_FALSE(state->active_account.has_value());
    EXPECT_TRUE(state->watched_games.empty());
    // From state_naming(kMe, kPal), only the p-pal and p-alt fetches remain.
    EXPECT_EQ(state->pending_fetches.size(), 2u);
  }
  EXPECT_EQ(store_->deletion_count.load(), 1u);
  // Clearing the watched games, even on this error path, releases the idle waiter.
  EXPECT_TRUE(waiter.woken_within(30s));
}

// The League client is asked over its real local HTTPS interface, served by the fake.
class DeletionClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each fixture gets a fresh folder for the fake's files, and PROGRAMDATA is set to the fake's
    // data folder before it starts.
    root_ = fakes::fresh_temp_dir("deletion-client");
    fake_ = std::make_unique<fakes::FakeLeagueClient>(root_);
    ::setenv("PROGRAMDATA", fake_->program_data().c_str(), 1);
    fake_->start();
  }
  void TearDown() override {
    // The fake is destroyed before its folder is removed.
    fake_.reset();
    ::unsetenv("PROGRAMDATA");
    std::filesystem::remove_all(root_);
  }

  // A store holding the fixture, linked to the fake client.
  std::unique_ptr<MatchStore> linked_store(const std::filesystem::path& folder) {
    auto store = test::open_test_store(folder / "tallyhorn.db");
    if (!store) return nullptr;
    exec(*store, kFixture);
    LeagueClientSettings settings;
    // Trusting the test PKI root lets the TLS check accept the certificate the fake serves.
    settings.root_pem = fakes::test_pki().root_pem;
    settings.request_limit = 30s;  // generous: sanitizer builds on a busy machine
    // with_league_client takes ownership of the store and returns it linked to the new client.
    return with_league_client(std::move(store), new_league_client(std::move(settings)));
  }

  std::filesystem::path root_;
  std::unique_ptr<fakes::FakeLeagueClient> fake_;
};

constexpr const char* kSummonerPath = "/lol-summoner/v1/current-summoner";

TEST_F(DeletionClientTest, TheAccountSignedInToTheClientIsNeverDeleted) {
  struct Case {
    const char* name;
    std::optional<fakes::FakeClientReply> reply;  // none: the client is not running
    std::optional<std::string> refusal;     // none: the deletion goes on
  };
  // A matching name#tag, even in other letter case, refuses deletion with a Message error; an HTTP
  // 500 reply also refuses, with its status as the text. A 404, a different tag or a stopped
  // client let deletion go on. The stopped case is last, and any later reply case restarts the
  // fake.
  const std::vector<Case> cases = {
      {"signed in", fakes::FakeClientReply{200, R"({"gameName":"Some Name","tagLine":"EUW"})"},
       "Compte connecté au client."},
      {"signed in, other letter case",
       fakes::FakeClientReply{200, R"({"gameName":"SOME name","tagLine":"euw","puuid":"p-me"})"},
       "Compte connecté au client."},
      {"client fails with a text", fakes::FakeClientReply{500, "{}"}, "HTTP 500"},
      {"another account signed in",
       fakes::FakeClientReply{200, R"({"gameName":"Some Name","tagLine":"EUW2"})"}, std::nullopt},
      {"nobody signed in", fakes::FakeClientReply{404, "{}"}, std::nullopt},
      {"client not running", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) {
      if (!fake_->running()) fake_->start();
      fake_->set_reply(kSummonerPath, *c.reply);
    } else {
      fake_->stop();
    }
    test::TempFolder temp;
    auto store = linked_store(temp.path());
    ASSERT_TRUE(store);
    const auto before = all_rows(*store);

    const auto deleted = delete_account(*store, "p-me");
    if (c.refusal) {
      ASSERT_FALSE(deleted.ok());
      EXPECT_EQ(deleted.error().kind, CoreError::Kind::Message);
      EXPECT_EQ(deleted.error().text, *c.refusal);
      // A refusal happens before any write, so the tables and the counter stay as they were.
      EXPECT_EQ(all_rows(*store), before);
      EXPECT_EQ(store->deletion_count.load(), 0u);
    } else {
      ASSERT_TRUE(deleted.ok()) << deleted.error().text;
      EXPECT_TRUE(rows_of(*store, "SELECT * FROM accounts WHERE puuid = 'p-me'").empty());
      EXPECT_EQ(store->deletion_count.load(), 1u);
    }
  }
}

}  // namespace
}  // namespace th
