// load_match_recap against a real store: the row of the account, the texts of unreadable kept
// payloads and of stored values outside their range.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/recap/recap.h"
#include "core/store/store.h"
#include "core/util/atomic_file.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kSelf =
    "tH3-acc0unt-puuid_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
constexpr const char* kMatch = "EUW1_7012345678";

class LoadRecapTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  // Each test gets a new database file inside its own temporary folder.
  std::unique_ptr<MatchStore> store = test::open_test_store(folder.path() / "tallyhorn.db");

  // Inserts a `matches` row whose raw text is bound as a parameter.
  void insert_row(const std::string& puuid, const std::string& match_id, const std::string& raw,
                  bool provisional, int64_t queue_id = 1700, int64_t champion_id = 63) {
    // The row is written directly through the store's connection, so a test can plant any raw text
    // and out-of-range ids it chooses.
    auto db = store->connection.lock();
    auto done = db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, ?2, ?3, ?4, 'Brand', 7, 0, 5, ?5, ?6)",
        puuid, match_id, queue_id, champion_id, raw, provisional);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }
};

TEST_F(LoadRecapTest, FinalMatchOfTheAccount) {
  auto raw = read_file(std::string(TH_TEST_DATA_DIR) + "/models/arena_match.json");
  ASSERT_TRUE(raw.ok());
  insert_row(kSelf, kMatch, *raw, false);
  // Two accounts share the same match id and the same payload, so the lookup must select by puuid
  // as well.
  insert_row("someone-else", kMatch, *raw, false);

  auto recap = load_match_recap(*store, kSelf, kMatch);
  ASSERT_TRUE(recap.ok()) << recap.error().text;
  ASSERT_TRUE(recap->has_value());
  EXPECT_EQ((*recap)->match_id, kMatch);
  EXPECT_EQ((*recap)->teams.size(), 8u);
  // In the fixture the account's participant is the second player of the seventh team.
  EXPECT_TRUE((*recap)->teams[6].players[1].is_self);

  // The other account's copy decides is_self by its own puuid.
  auto other = load_match_recap(*store, "someone-else", kMatch);
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(other->has_value());
  for (const auto& team : (*other)->teams) {
    for (const auto& player : team.players) EXPECT_FALSE(player.is_self);
  }
}

TEST_F(LoadRecapTest, NoRowForTheAccountGivesNothing) {
  // A missing row, whether for another account or another match id, is a success holding an empty
  // optional, not an error.
  insert_row("someone-else", kMatch, "{}", false);
  auto recap = load_match_recap(*store, kSelf, kMatch);
  ASSERT_TRUE(recap.ok());
  EXPECT_FALSE(recap->has_value());
  auto other_match = load_match_recap(*store, "someone-else", "EUW1_2");
  ASSERT_TRUE(other_match.ok());
  EXPECT_FALSE(other_match->has_value());
}

TEST_F(LoadRecapTest, UnreadablePayloadIsAStorageErrorNamingTheMatch) {
  // The payload lacks gameStartTimestamp, and the error text names that field. The message prefix
  // carries the match id that was asked for, not the "x" in the payload's metadata.
  insert_row(kSelf, kMatch, R"({"metadata":{"matchId":"x"},"info":{"queueId":1700}})", false);
  auto recap = load_match_recap(*store, kSelf, kMatch);
  ASSERT_FALSE(recap.ok());
  EXPECT_EQ(recap.error().kind, CoreError::Kind::Storage);
  EXPECT_THAT(core_error_message(recap.error()),
              StartsWith("Erreur de stockage : payload de la partie EUW1_7012345678 illisible : "));
  EXPECT_THAT(recap.error().text, HasSubstr("gameStartTimestamp"));
}

TEST_F(LoadRecapTest, StoredValuesOutsideTheirRangeAreReadFailures) {
  // 4294967296 is 2^32, one past the uint32 range, and -1 is a negative champion id; each row must
  // come back as a storage error.
  insert_row(kSelf, "EUW1_1", "{}", false, int64_t{4294967296});
  insert_row(kSelf, "EUW1_2", "{}", false, 1700, int64_t{-1});
  for (const char* id : {"EUW1_1", "EUW1_2"}) {
    auto recap = load_match_recap(*store, kSelf, id);
    ASSERT_FALSE(recap.ok()) << id;
    EXPECT_EQ(recap.error().kind, CoreError::Kind::Storage);
  }
}

}  // namespace
}  // namespace th
