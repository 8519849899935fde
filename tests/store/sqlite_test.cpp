/*
 * Exercises the thin SQLite wrapper on one scratch table `t (a INTEGER, b TEXT)` that each test
 * gets fresh from the fixture: how parameters are bound, how read values map onto optionals, which
 * statements and values are refused, and how a transaction ends. A separate test covers the UTF-8
 * check.
 */
#include "core/store/sqlite.h"

#include <gtest/gtest.h>

#include "tests/store/store_support.h"

namespace th {
namespace {

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = sqlite::Database::open((temp_.path() / "t.db").string(),
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(opened.ok());
    db_ = std::move(opened).value();
    ASSERT_TRUE(db_.execute_batch("CREATE TABLE t (a INTEGER, b TEXT);").ok());
  }
  test::TempFolder temp_;
  sqlite::Database db_;
};

TEST_F(SqliteTest, ParametersAreNumberedAndTyped) {
  // ?1 is used in both rows, so one value fills two places; the text with a quote is bound, not
  // spliced into the SQL, so it is stored literally; std::nullopt binds NULL. The result is the
  // number of changed rows, 2 here.
  auto inserted = db_.execute("INSERT INTO t VALUES (?1, ?2), (?1, ?3)", uint32_t{7},
                              std::string_view("x'; DROP TABLE t; --"), std::nullopt);
  ASSERT_TRUE(inserted.ok());
  EXPECT_EQ(*inserted, 2u);
  EXPECT_EQ(test::rows_of(db_, "SELECT a, b FROM t ORDER BY rowid"),
            (std::vector<std::string>{"7|x'; DROP TABLE t; --", "7|NULL"}));
  // No matching row gives success with an empty optional, not an error.
  auto missing = db_.query_value<std::string>("SELECT b FROM t WHERE a = ?1", 8);
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());
  // With an optional column type, a NULL in a present row gives an outer value that holds an empty
  // inner optional, which is distinguishable from "no row" above.
  auto null_text = db_.query_value<std::optional<std::string>>("SELECT b FROM t WHERE b IS NULL");
  ASSERT_TRUE(null_text.ok());
  EXPECT_EQ(*null_text, std::optional<std::optional<std::string>>(std::in_place));
  auto not_optional = db_.query_value<std::string>("SELECT b FROM t WHERE b IS NULL");
  ASSERT_FALSE(not_optional.ok());
  EXPECT_EQ(not_optional.error().text, "Invalid column type Null at index: 0, name: b");
}

TEST_F(SqliteTest, RefusedStatementsAndValues) {
  // 2^63 does not fit SQLite's signed 64-bit integer, so binding it must fail instead of wrapping
  // to a negative number.
  auto too_big = db_.execute("INSERT INTO t (a) VALUES (?1)", uint64_t{1} << 63);
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.error().kind, CoreError::Kind::Storage);
  auto two = db_.prepare("SELECT 1; SELECT 2");
  ASSERT_FALSE(two.ok());
  auto syntax = db_.prepare("SELEKT 1");
  ASSERT_FALSE(syntax.ok());
  EXPECT_EQ(syntax.error().text, "near \"SELEKT\": syntax error");
  // Only a trailing semicolon and whitespace may follow the one statement.
  EXPECT_TRUE(db_.prepare("SELECT 1;  \n").ok());
}

TEST_F(SqliteTest, TransactionsCommitOrRollBack) {
  {
    // The first transaction is destroyed without commit, which rolls back its insert, so only the
    // committed 2 remains.
    auto tx = sqlite::Transaction::begin(db_);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db_.execute("INSERT INTO t (a) VALUES (1)").ok());
  }  // left without commit
  {
    auto tx = sqlite::Transaction::begin(db_);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db_.execute("INSERT INTO t (a) VALUES (2)").ok());
    ASSERT_TRUE(tx->commit().ok());
  }
  EXPECT_EQ(test::rows_of(db_, "SELECT a FROM t"), std::vector<std::string>{"2"});
}

TEST(Utf8, WellFormedOnly) {
  // Well-formed sequences of one to four bytes pass, and the empty string is valid; each malformed
  // sequence below must fail, including one whose only fault is a trailing stray byte after ASCII.
  for (const char* good : {"", "abc", "\xc3\xa9", "\xe2\x80\x99", "\xf0\x9f\x8e\xae"}) {
    EXPECT_TRUE(sqlite::is_valid_utf8(good)) << good;
  }
  for (const char* bad :
       {"\xff", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\x80"}) {
    EXPECT_FALSE(sqlite::is_valid_utf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace th
