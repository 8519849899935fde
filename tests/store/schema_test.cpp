/*
 * Checks the database layer against SQLite's own view of it. `describe_schema` and
 * `whole_database` turn a connection into sorted text lines, so a fresh file, a migrated older
 * file and a second opening can each be compared with one expected list. `query_plan` reads
 * `EXPLAIN QUERY PLAN` output to pin which index answers the store's read statements. The
 * remaining tests open files on odd paths and check the startup clean-up, the column migration
 * helper and the error each failed open returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/store/queries.h"
#include "core/store/schema.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using test::rows_of;
using test::TempFolder;

// The schema as SQLite reports it: every table with its columns (name, declared type, NOT NULL,
// default, primary-key position) and its indexes (unique, origin, partial, columns, and the
// condition of a partial index).
std::vector<std::string> describe_schema(sqlite::Database& db) {
  // Each table gives one line, then one indented line per column in declaration order, then one
  // line per index sorted by name, so any added, dropped or reordered element changes the list.
  std::vector<std::string> lines;
  for (const std::string& table :
       rows_of(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    lines.push_back("table " + table);
    for (const std::string& column :
         rows_of(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                         table + "') ORDER BY cid")) {
      lines.push_back("  " + column);
    }
    for (const std::string& index :
         rows_of(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list('" + table +
                         "') ORDER BY name")) {
      // `rows_of` joins columns with '|', so the index name is everything before the first
      // separator; it is then spliced into the next two queries.
      const std::string name = index.substr(0, index.find('|'));
      std::string columns;
      for (const std::string& c :
           rows_of(db, "SELECT name FROM pragma_index_info('" + name + "') ORDER BY seqno")) {
        columns += " " + c;
      }
      std::string condition;
      // Indexes made for a PRIMARY KEY have no SQL text and come back as "NULL", so only a partial
      // index written with WHERE gets a condition suffix.
      for (const std::string& sql :
           rows_of(db, "SELECT sql FROM sqlite_master WHERE name = '" + name + "'")) {
        const size_t where = sql.find("WHERE");
        if (where != std::string::npos) condition = " " + sql.substr(where);
      }
      lines.push_back("  index " + index + columns + condition);
    }
  }
  return lines;
}

// Column lines read name|type|notnull|default|pk-position, so "friend|INTEGER|1|0|0" is NOT NULL
// with default 0 and not part of the key, and mastery's key is puuid first then champion_id. Index
// lines read name|unique|origin|partial, where origin "pk" comes from a PRIMARY KEY and "c" from
// CREATE INDEX, followed by the indexed columns and any WHERE clause.
const std::vector<std::string> kExpectedSchema = {
    "table accounts",
    "  puuid|TEXT|0|NULL|1",
    "  game_name|TEXT|1|NULL|0",
    "  tag_line|TEXT|1|NULL|0",
    "  friend|INTEGER|1|0|0",
    "  index sqlite_autoindex_accounts_1|1|pk|0 puuid",
    "table champions",
    "  id|INTEGER|0|NULL|1",
    "  key|TEXT|1|NULL|0",
    "  name|TEXT|1|NULL|0",
    "table death_recap_entries",
    "  match_id|TEXT|1|NULL|0",
    "  timestamp_ms|INTEGER|1|NULL|0",
    "  victim_id|INTEGER|1|NULL|0",
    "  source_id|INTEGER|1|NULL|0",
    "  name|TEXT|1|NULL|0",
    "  spell_name|TEXT|1|NULL|0",
    "  spell_slot|INTEGER|0|NULL|0",
    "  kind|TEXT|1|NULL|0",
    "  basic|INTEGER|1|NULL|0",
    "  physical|REAL|1|NULL|0",
    "  magic|REAL|1|NULL|0",
    "  true_damage|REAL|1|NULL|0",
    "  index death_recap_entries_match|0|c|0 match_id",
    "table death_recap_fetches",
    "  match_id|TEXT|0|NULL|1",
    "  refused|INTEGER|1|NULL|0",
    "  index sqlite_autoindex_death_recap_fetches_1|1|pk|0 match_id",
    "table end_of_game_blocks",
    "  id|INTEGER|0|NULL|1",
    "  game_id|INTEGER|0|NULL|0",
    "  received_at_ms|INTEGER|1|NULL|0",
    "  client_puuid|TEXT|0|NULL|0",
    "  signed_in_riot_id|TEXT|0|NULL|0",
    "  raw|TEXT|1|NULL|0",
    "  match_id|TEXT|0|NULL|0",
    "  done|INTEGER|1|0|0",
    "  index end_of_game_blocks_kept|0|c|1 match_id WHERE raw != '' AND match_id IS NOT NULL",
    "  index end_of_game_blocks_open|0|c|1 done WHERE done = 0",
    "table mastery",
    "  puuid|TEXT|1|NULL|1",
    "  champion_id|INTEGER|1|NULL|2",
    "  points|INTEGER|1|NULL|0",
    "  index sqlite_autoindex_mastery_1|1|pk|0 puuid champion_id",
    "table matches",
    "  puuid|TEXT|1|NULL|1",
    "  match_id|TEXT|1|NULL|2",
    "  queue_id|INTEGER|1|NULL|0",
    "  champion_id|INTEGER|1|NULL|0",
    "  champion_name|TEXT|1|NULL|0",
    "  placement|INTEGER|1|NULL|0",
    "  win|INTEGER|1|NULL|0",
    "  started_at_ms|INTEGER|1|NULL|0",
    "  raw|TEXT|1|NULL|0",
    "  provisional|INTEGER|1|0|0",
    "  index matches_by_id|0|c|0 match_id",
    "  index matches_summary|0|c|0 puuid started_at_ms match_id queue_id champion_id champion_name"
    " placement win provisional",
    "  index provisional_matches|0|c|1 provisional WHERE provisional = 1",
    "  index sqlite_autoindex_matches_1|1|pk|0 puuid match_id",
    "table meta",
    "  name|TEXT|0|NULL|1",
    "  value|TEXT|1|NULL|0",
    "  index sqlite_autoindex_meta_1|1|pk|0 name",
};

// A database as an earlier version of the program wrote it: no `provisional` column in matches,
// no `friend` column in accounts, no death recap or end-of-game tables.
void write_old_database(const std::filesystem::path& path) {
  // The file is written directly through sqlite, not open_store, so no current-schema step runs on
  // it before the test opens it as a store.
  auto db = sqlite::Database::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(db.ok());
  // One row per table that has later columns (accounts, matches) plus a meta row, so the migration
  // is seen to fill new columns on existing rows and to read back the last active account.
  auto done = db->execute_batch(R"sql(
    PRAGMA journal_mode = WAL;
    CREATE TABLE accounts (puuid TEXT PRIMARY KEY, game_name TEXT NOT NULL,
                           tag_line TEXT NOT NULL);
    CREATE TABLE matches (puuid TEXT NOT NULL, match_id TEXT NOT NULL,
                          queue_id INTEGER NOT NULL, champion_id INTEGER NOT NULL,
                          champion_name TEXT NOT NULL, placement INTEGER NOT NULL,
                          win INTEGER NOT NULL, started_at_ms INTEGER NOT NULL,
                          raw TEXT NOT NULL, PRIMARY KEY (puuid, match_id));
    CREATE INDEX matches_by_id ON matches (match_id);
    CREATE TABLE champions (id INTEGER PRIMARY KEY, key TEXT NOT NULL, name TEXT NOT NULL);
    CREATE TABLE mastery (puuid TEXT NOT NULL, champion_id INTEGER NOT NULL,
                          points INTEGER NOT NULL, PRIMARY KEY (puuid, champion_id));
    CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO accounts VALUES ('p1', 'Alpha', 'EUW');
    INSERT INTO matches VALUES ('p1', 'EUW1_1', 1750, 266, 'Aatrox', 1, 1, 1000, '{}');
    INSERT INTO meta VALUES ('last_active_puuid', 'p1');
  )sql");
  ASSERT_TRUE(done.ok()) << done.error().text;
}

// Schema text of every table and index followed by every row of every table, prefixed by the table
// name; two equal results mean an opening changed nothing at all.
std::vector<std::string> whole_database(MatchStore& store) {
  std::vector<std::string> all =
      rows_of(store, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
  for (const std::string& table :
       rows_of(store, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    for (const std::string& row : rows_of(store, "SELECT * FROM " + table)) {
      all.push_back(table + ": " + row);
    }
  }
  return all;
}

TEST(StoreSchema, FreshDatabaseHasExactlyTheSchema) {
  TempFolder temp;
  auto store = test::open_test_store(temp.path() / "tallyhorn.db");
  ASSERT_TRUE(store);
  auto db = store->connection.lock();
  EXPECT_EQ(describe_schema(*db), kExpectedSchema);
  EXPECT_EQ(rows_of(*db, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  EXPECT_EQ(rows_of(*db, "PRAGMA busy_timeout"), std::vector<std::string>{"5000"});
}

// A second opening must find nothing left to migrate and must leave both schema and data
// byte-for-byte as the first one did.
TEST(StoreSchema, OlderDatabaseMigratesOnceAndKeepsItsRows) {
  TempFolder temp;
  const auto path = temp.path() / "tallyhorn.db";
  write_old_database(path);

  std::vector<std::string> after_first;
  {
    auto store = test::open_test_store(path);
    ASSERT_TRUE(store);
    {
      // The connection guard is held only inside this block, so it is already dropped when
      // `rows_of(*store, …)` takes the connection again.
      auto db = store->connection.lock();
      EXPECT_EQ(describe_schema(*db), kExpectedSchema);
    }
    // The added columns show up with their defaults on the old rows: `friend` 0 on the account,
    // `provisional` 0 on the match.
    EXPECT_EQ(rows_of(*store, "SELECT * FROM accounts"),
              std::vector<std::string>{"p1|Alpha|EUW|0"});
    EXPECT_EQ(rows_of(*store, "SELECT * FROM matches"),
              std::vector<std::string>{"p1|EUW1_1|1750|266|Aatrox|1|1|1000|{}|0"});
    // Comes from the 'last_active_puuid' meta row written by the older layout.
    ASSERT_TRUE(store->directory.lock()->get()->last_active.has_value());
    after_first = whole_database(*store);
  }
  auto store = test::open_test_store(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(whole_database(*store), after_first);
}

// The steps of SQLite's plan for a statement, one detail text per step.
std::vector<std::string> query_plan(sqlite::Database& db, const std::string& sql) {
  std::vector<std::string> steps;
  for (const std::string& row : rows_of(db, "EXPLAIN QUERY PLAN " + sql)) {
    // The plan detail is the last '|'-separated column of each EXPLAIN QUERY PLAN row.
    steps.push_back(row.substr(row.rfind('|') + 1));
  }
  return steps;
}

// The statistics and the match list read summaries of thousands of rows whose match text runs
// over many pages: those reads must be answered from an index alone, in the order they ask for
// (no sort step), on a new file and on one migrated from the earlier schema. The lookup of one
// match keeps the primary key.
TEST(StoreSchema, SummaryReadsAreAnsweredByTheSummaryIndex) {
  TempFolder temp;
  write_old_database(temp.path() / "old.db");
  struct Case {
    const std::string& sql;
    std::vector<std::string> plan;
  };
  // Each expected plan has a single step; an ORDER BY that the index could not satisfy would add a
  // temporary B-tree step and make the list longer.
  const Case cases[] = {
      {account_matches_sql(), {"SEARCH matches USING COVERING INDEX matches_summary (puuid=?)"}},
      {champion_matches_sql(),
       {"SEARCH matches USING COVERING INDEX matches_summary (puuid=? AND started_at_ms>? AND "
        "started_at_ms<?)"}},
      {match_summary_sql(),
       {"SEARCH matches USING INDEX sqlite_autoindex_matches_1 (puuid=? AND match_id=?)"}},
  };
  // new.db is created by the store itself, while old.db goes through the migration, so both paths
  // must end with the same indexes.
  for (const char* file : {"new.db", "old.db"}) {
    auto store = test::open_test_store(temp.path() / file);
    ASSERT_TRUE(store) << file;
    auto db = store->connection.lock();
    for (const Case& c : cases) EXPECT_EQ(query_plan(*db, c.sql), c.plan) << file << ": " << c.sql;
  }
}

// Of the four blocks, ids 1 (match stored with provisional 0) and 4 (match id absent from matches)
// lose their text, while 2 (provisional match) and 3 (open, no match) keep theirs. A cleared text
// becomes '' rather than NULL, which also drops it from the partial index end_of_game_blocks_kept.
TEST(StoreSchema, OpeningClearsOnlyTheTextsOfBlocksWhoseMatchIsFinal) {
  TempFolder temp;
  const auto path = temp.path() / "tallyhorn.db";
  {
    auto store = test::open_test_store(path);
    ASSERT_TRUE(store);
    test::exec(*store, R"sql(
      INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'A', 'B');
      INSERT INTO matches VALUES ('p1', 'EUW1_1', 1750, 1, 'X', 1, 1, 10, '{}', 0);
      INSERT INTO matches VALUES ('p1', 'EUW1_2', 1750, 1, 'X', 1, 1, 20, '{}', 1);
      INSERT INTO end_of_game_blocks (id, received_at_ms, raw, match_id, done) VALUES
        (1, 0, 'final', 'EUW1_1', 1),
        (2, 0, 'provisional', 'EUW1_2', 1),
        (3, 0, 'open', NULL, 0),
        (4, 0, 'unknown match', 'EUW1_9', 1);
    )sql");
  }
  auto store = test::open_test_store(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(rows_of(*store, "SELECT id, raw FROM end_of_game_blocks ORDER BY id"),
            (std::vector<std::string>{"1|", "2|provisional", "3|open", "4|"}));
}

// The existence check compares only the word before the first blank. So "b" is added once with no
// declared type, and "a TEXT NOT NULL DEFAULT ''" is skipped because `a` exists, leaving it
// INTEGER.
TEST(StoreSchema, ColumnMigrationUsesTheNameBeforeTheFirstBlank) {
  TempFolder temp;
  auto db = sqlite::Database::open((temp.path() / "x.db").string(),
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->execute_batch("CREATE TABLE matches (a INTEGER);").ok());
  ASSERT_TRUE(schema::add_column_if_missing(*db, "matches", "b").ok());
  ASSERT_TRUE(schema::add_column_if_missing(*db, "matches", "b").ok());
  ASSERT_TRUE(schema::add_column_if_missing(*db, "matches", "a TEXT NOT NULL DEFAULT ''").ok());
  EXPECT_EQ(rows_of(*db, "SELECT name, type FROM pragma_table_info('matches') ORDER BY cid"),
            (std::vector<std::string>{"a|INTEGER", "b|"}));
  // A missing table is an error, not a silent skip, and the text is SQLite's message unchanged.
  auto failed = schema::add_column_if_missing(*db, "missing_table", "c INTEGER");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, CoreError::Kind::Storage);
  EXPECT_EQ(failed.error().text, "no such table: missing_table");
}

TEST(OpenStore, FailuresAreStorageErrorsAndReleaseTheRiotObject) {
  TempFolder temp;
  // A 4096-byte file of 'x' exists but has no SQLite header, giving the one case whose message
  // differs.
  std::ofstream(temp.path() / "not-a-database") << std::string(4096, 'x');
  // The path holds an embedded NUL byte, and `bad_utf8` holds a byte that is not valid UTF-8; both
  // must fail as storage errors rather than open a shortened or altered name.
  const std::string nul_path = (temp.path() / "a").string() + std::string(1, '\0') + "b.db";
  const std::string bad_utf8 = (temp.path() / "\xff.db").string();
  struct Case {
    std::filesystem::path path;
    std::string message;
  };
  const Case cases[] = {
      {temp.path() / "missing" / "tallyhorn.db", "unable to open database file"},
      {nul_path, "unable to open database file"},
      {bad_utf8, "unable to open database file"},
      {temp.path() / "not-a-database", "file is not a database"},
      {temp.path(), "unable to open database file"},
  };
  for (const Case& c : cases) {
    bool released = false;
    // `released` turns true only when the UnusedRiot handed to open_store is destroyed, so every
    // failed open must drop the client it was given.
    auto store = open_store(c.path, std::make_unique<test::UnusedRiot>(&released));
    ASSERT_FALSE(store.ok()) << c.path;
    EXPECT_EQ(store.error().kind, CoreError::Kind::Storage);
    EXPECT_EQ(store.error().text, c.message) << c.path;
    EXPECT_EQ(core_error_message(store.error()), "Erreur de stockage : " + c.message);
    EXPECT_TRUE(released);
    // The "missing" folder case must fail without creating the folder, checked after every case.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "missing"));
  }
}

// A relative name shaped like a SQLite URI must become a real file in the working directory, not
// an in-memory database. The reopen by absolute path proves the row reached disk.
TEST(OpenStore, RelativePathIsAFileNameNeverAUri) {
  TempFolder temp;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  {
    auto store = test::open_test_store("file:rel.db?mode=memory");
    ASSERT_TRUE(store);
    test::exec(*store, "INSERT INTO meta VALUES ('k', 'v');");
  }
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "file:rel.db?mode=memory"));
  auto again = test::open_test_store(temp.path() / "file:rel.db?mode=memory");
  ASSERT_TRUE(again);
  EXPECT_EQ(rows_of(*again, "SELECT value FROM meta"), std::vector<std::string>{"v"});
}

}  // namespace
}  // namespace th
