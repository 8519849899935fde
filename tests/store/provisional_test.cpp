/*
 * Exercises the provisional-match helpers on a real store in a temporary folder, which SetUp seeds
 * with two accounts, p1 and p2. insert_provisional_match adds a row only once per account and
 * match id, and only for a stored account. provisional_match_ids lists one account's provisional
 * ids until write_match_row replaces one of them with its final row. champion_key reads a key from
 * the champions table by id.
 */
#include "core/store/provisional.h"

#include <gtest/gtest.h>

#include "core/store/queries.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using test::exec;
using test::rows_of;

class ProvisionalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = test::open_test_store(temp_.path() / "tallyhorn.db");
    // A fatal failure in SetUp ends SetUp there, and gtest then skips the test body.
    ASSERT_TRUE(store_);
    exec(*store_,
         "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'A', 'B'), "
         "('p2', 'C', 'D');");
  }
  // Declared before store_, so store_ is destroyed first and the database closes while temp_ still
  // exists.
  test::TempFolder temp_;
  std::unique_ptr<MatchStore> store_;
};

TEST_F(ProvisionalTest, InsertedOnceForAStoredAccount) {
  // The flag of the row values does not matter: the row is provisional.
  const MatchRow row{"EUW1_42", "Aatrox", 1000, 266, true, false, 2};
  EXPECT_EQ(*insert_provisional_match(*store_, "p1", row, 1750, "{\"block\":1}"), true);
  // A second insert of the same match id returns false and leaves the first row's values in place,
  // as the check below shows.
  EXPECT_EQ(*insert_provisional_match(
                *store_, "p1", MatchRow{"EUW1_42", "Zed", 5, 238, false, true, 8}, 1700, "{}"),
            false);
  EXPECT_EQ(*insert_provisional_match(*store_, "nobody", row, 1750, "{}"), false);
  // The columns are, in order: puuid, match id, queue 1750 from the argument, champion id, name,
  // placement 2, win 1, start 1000, the JSON text and provisional 1.
  EXPECT_EQ(rows_of(*store_, "SELECT * FROM matches"),
            std::vector<std::string>{"p1|EUW1_42|1750|266|Aatrox|2|1|1000|{\"block\":1}|1"});
}

TEST_F(ProvisionalTest, IdsOfOneAccountUntilTheFinalMatchReplacesThem) {
  EXPECT_TRUE(provisional_match_ids(*store_, "p1")->empty());
  const MatchRow row{"EUW1_1", "Aatrox", 1000, 266, true, true, 1};
  ASSERT_TRUE(insert_provisional_match(*store_, "p1", row, 1750, "{}").ok());
  ASSERT_TRUE(insert_provisional_match(*store_, "p1", MatchRow{"EUW1_2", "A", 2, 1, false, true, 5},
                                       1750, "{}")
                  .ok());
  ASSERT_TRUE(insert_provisional_match(*store_, "p2", row, 1750, "{}").ok());
  // Inserted with provisional 0, this final row must not appear among the ids.
  exec(*store_, "INSERT INTO matches VALUES ('p1', 'EUW1_3', 1750, 1, 'A', 1, 1, 3, '{}', 0);");

  auto ids = provisional_match_ids(*store_, "p1");
  ASSERT_TRUE(ids.ok());
  std::sort(ids->begin(), ids->end());
  EXPECT_EQ(*ids, (std::vector<std::string>{"EUW1_1", "EUW1_2"}));

  {
    // The inner block drops the connection guard before provisional_match_ids is called again.
    auto db = store_->connection.lock();
    const MatchRow final_row{"EUW1_1", "Aatrox", 990, 266, true, false, 1};
    EXPECT_EQ(*write_match_row(*db, "p1", final_row, 1750, "{}"), WriteOutcome::Replaced);
  }
  EXPECT_EQ(*provisional_match_ids(*store_, "p1"), std::vector<std::string>{"EUW1_2"});
  EXPECT_EQ(*provisional_match_ids(*store_, "p2"), std::vector<std::string>{"EUW1_1"});
}

TEST_F(ProvisionalTest, ChampionKeyFromTheChampionTable) {
  exec(*store_,
       "INSERT INTO champions VALUES (266, 'Aatrox', 'Aatrox'), (62, 'MonkeyKing', "
       "'Wukong');");
  EXPECT_EQ(*champion_key(*store_, 62), std::optional<std::string>("MonkeyKing"));
  EXPECT_EQ(*champion_key(*store_, 1), std::nullopt);
  EXPECT_EQ(*champion_key(*store_, UINT32_MAX), std::nullopt);
  // A blob key makes the read fail as a storage error instead of answering nullopt.
  exec(*store_, "UPDATE champions SET key = x'01' WHERE id = 266;");
  auto unreadable = champion_key(*store_, 266);
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error().kind, CoreError::Kind::Storage);
}

}  // namespace
}  // namespace th
