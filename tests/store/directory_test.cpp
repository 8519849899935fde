/*
 * Checks the account directory snapshot built from the accounts table: rows ordered by the bytes
 * of the name and then the tag, the set of puuids whose friend flag is nonzero, and last_active
 * resolved from meta only while that account exists. A successful reload publishes a new snapshot
 * and leaves older ones unchanged, a failed reload keeps the published one, and opening a store
 * builds the snapshot from the database.
 */
#include "core/store/directory.h"

#include <gtest/gtest.h>

#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using test::exec;

// Renders each row as name#tag so the expected order can be written as plain strings.
std::vector<std::string> riot_ids(const AccountDirectory& directory) {
  std::vector<std::string> ids;
  for (const AccountRow& row : directory.rows) ids.push_back(row.game_name + "#" + row.tag_line);
  return ids;
}

CoreResult<void> reload(MatchStore& store) {
  auto db = store.connection.lock();
  return reload_account_directory(store, *db);
}

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = test::open_test_store(temp_.path() / "tallyhorn.db");
    ASSERT_TRUE(store_);
  }
  test::TempFolder temp_;
  std::unique_ptr<MatchStore> store_;
};

TEST_F(DirectoryTest, EmptyTableGivesAnEmptyDirectory) {
  const auto directory = account_directory(*store_);
  ASSERT_TRUE(directory);
  EXPECT_EQ(*directory, AccountDirectory{});
}

// In byte order, uppercase ASCII comes before lowercase, and a name whose first byte is above 0x7F
// comes after both. "Zed#EUW" precedes "Zed#euw" by tag for the same reason. p5's friend value 2
// counts as a friend.
TEST_F(DirectoryTest, RowsInByteOrderOfNameThenTag) {
  exec(*store_, R"sql(
    INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES
      ('p1', 'alpha', 'EUW', 0), ('p2', 'Beta', 'NA1', 1), ('p3', 'Beta', 'EUW', 0),
      ('p4', '\u00c9ric', 'EUW', 0), ('p5', 'Zed', 'euw', 2), ('p6', 'Zed', 'EUW', 0),
      ('p7', 'beta', 'EUW', 0);
  )sql");
  exec(*store_, "UPDATE accounts SET game_name = '\xc3\x89ric' WHERE puuid = 'p4';");
  ASSERT_TRUE(reload(*store_).ok());
  const auto directory = account_directory(*store_);
  EXPECT_EQ(riot_ids(*directory),
            (std::vector<std::string>{"Beta#EUW", "Beta#NA1", "Zed#EUW", "Zed#euw", "alpha#EUW",
                                      "beta#EUW", "\xc3\x89ric#EUW"}));
  EXPECT_EQ(directory->friends, (std::set<std::string>{"p2", "p5"}));
  EXPECT_FALSE(directory->last_active.has_value());
}

TEST_F(DirectoryTest, LastActiveOnlyWhileThatAccountIsStored) {
  exec(*store_, R"sql(
    INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'A', 'B'), ('p2', 'C', 'D');
    INSERT INTO meta VALUES ('last_active_puuid', 'p2');
  )sql");
  ASSERT_TRUE(reload(*store_).ok());
  EXPECT_EQ(account_directory(*store_)->last_active, std::optional(AccountRow{"p2", "C", "D"}));

  exec(*store_, "DELETE FROM accounts WHERE puuid = 'p2';");
  ASSERT_TRUE(reload(*store_).ok());
  EXPECT_FALSE(account_directory(*store_)->last_active.has_value());
}

TEST_F(DirectoryTest, SnapshotsAreReplacedWholeAndOldOnesStayAsTheyWere) {
  exec(*store_, "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'A', 'B');");
  ASSERT_TRUE(reload(*store_).ok());
  const auto before = account_directory(*store_);

  // Replacing every row at once makes stale content in the old snapshot easy to detect.
  exec(*store_, "DELETE FROM accounts; INSERT INTO accounts VALUES ('p2', 'C', 'D', 1);");
  ASSERT_TRUE(reload(*store_).ok());
  const auto after = account_directory(*store_);
  EXPECT_EQ(riot_ids(*before), std::vector<std::string>{"A#B"});
  EXPECT_TRUE(before->friends.empty());
  EXPECT_EQ(riot_ids(*after), std::vector<std::string>{"C#D"});
  // Distinct objects show that reload publishes a new snapshot rather than changing the old one in
  // place.
  EXPECT_NE(before.get(), after.get());
}

TEST_F(DirectoryTest, FailedReloadKeepsThePublishedSnapshot) {
  exec(*store_, "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'A', 'B');");
  ASSERT_TRUE(reload(*store_).ok());
  const auto published = account_directory(*store_);

  // A blob game_name cannot be read as text, so the rebuild fails.
  exec(*store_, "INSERT INTO accounts VALUES ('p2', x'00', 'D', 0);");
  auto failed = reload(*store_);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, CoreError::Kind::Storage);
  // Comparing pointers shows that the very same snapshot is still published, not merely an equal
  // one.
  EXPECT_EQ(account_directory(*store_).get(), published.get());
}

TEST(AccountDirectoryAtOpening, IsBuiltFromTheDatabase) {
  test::TempFolder temp;
  const auto path = temp.path() / "tallyhorn.db";
  {
    auto store = test::open_test_store(path);
    ASSERT_TRUE(store);
    exec(*store, R"sql(
      INSERT INTO accounts VALUES ('p1', 'A', 'B', 1), ('p2', 'C', 'D', 0);
      INSERT INTO meta VALUES ('last_active_puuid', 'p2');
    )sql");
  }
  // Reopening the same file without any reload must still yield the stored accounts, friend and
  // last active account.
  auto store = test::open_test_store(path);
  ASSERT_TRUE(store);
  const auto directory = account_directory(*store);
  EXPECT_EQ(
      *directory,
      (AccountDirectory{{{"p1", "A", "B"}, {"p2", "C", "D"}}, AccountRow{"p2", "C", "D"}, {"p1"}}));
}

}  // namespace
}  // namespace th
