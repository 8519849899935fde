/*
 * Creates the store's tables and indexes and brings databases written by earlier schemas up to
 * date. `apply_schema` runs the three table batches, then adds the columns an older file lacks,
 * then creates the two indexes that name those columns, then empties stale block texts. The order
 * matters: `CREATE TABLE IF NOT EXISTS` leaves an existing older `matches` table without
 * `provisional`, so either index would fail if created before the column migration. Each step
 * stops the whole run at its first failure and returns that error; steps already done stay
 * applied.
 */
#include "core/store/schema.h"

#include "core/util/format.h"

namespace th::schema {

// A fresh database gets `provisional` and `friend` here already, so the later column migrations
// find them present and do nothing.
const char* const kCoreTables = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS accounts (
  puuid TEXT PRIMARY KEY,
  game_name TEXT NOT NULL,
  tag_line TEXT NOT NULL,
  friend INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS matches (
  puuid TEXT NOT NULL,
  match_id TEXT NOT NULL,
  queue_id INTEGER NOT NULL,
  champion_id INTEGER NOT NULL,
  champion_name TEXT NOT NULL,
  placement INTEGER NOT NULL,
  win INTEGER NOT NULL,
  started_at_ms INTEGER NOT NULL,
  raw TEXT NOT NULL,
  provisional INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (puuid, match_id)
);
CREATE INDEX IF NOT EXISTS matches_by_id ON matches (match_id);
CREATE TABLE IF NOT EXISTS champions (
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL,
  name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS mastery (
  puuid TEXT NOT NULL,
  champion_id INTEGER NOT NULL,
  points INTEGER NOT NULL,
  PRIMARY KEY (puuid, champion_id)
);
CREATE TABLE IF NOT EXISTS meta (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

const char* const kDeathRecapTables = R"sql(
CREATE TABLE IF NOT EXISTS death_recap_fetches (
  match_id TEXT PRIMARY KEY,
  refused INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS death_recap_entries (
  match_id TEXT NOT NULL,
  timestamp_ms INTEGER NOT NULL,
  victim_id INTEGER NOT NULL,
  source_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  spell_name TEXT NOT NULL,
  spell_slot INTEGER,
  kind TEXT NOT NULL,
  basic INTEGER NOT NULL,
  physical REAL NOT NULL,
  magic REAL NOT NULL,
  true_damage REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS death_recap_entries_match ON death_recap_entries (match_id);
)sql";

// Both indexes are partial: the first holds only blocks not yet done, the second only blocks that
// still keep their JSON and name a match, the same rows `kClearStaleBlockRaws` looks at.
const char* const kEndOfGameTables = R"sql(
CREATE TABLE IF NOT EXISTS end_of_game_blocks (
  id INTEGER PRIMARY KEY,
  game_id INTEGER,
  received_at_ms INTEGER NOT NULL,
  client_puuid TEXT,
  signed_in_riot_id TEXT,
  raw TEXT NOT NULL,
  match_id TEXT,
  done INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS end_of_game_blocks_open ON end_of_game_blocks (done) WHERE done = 0;
CREATE INDEX IF NOT EXISTS end_of_game_blocks_kept ON end_of_game_blocks (match_id)
  WHERE raw != '' AND match_id IS NOT NULL;
)sql";

// Partial index holding only provisional rows, so finding them does not scan every final match.
const char* const kProvisionalIndex =
    "CREATE INDEX IF NOT EXISTS provisional_matches ON matches (provisional)\n"
    "  WHERE provisional = 1;";

const char* const kSummaryIndex =
    "CREATE INDEX IF NOT EXISTS matches_summary ON matches\n"
    "  (puuid, started_at_ms, match_id, queue_id, champion_id, champion_name, placement, win,\n"
    "   provisional);";

namespace {

// The table name is written into the text by `fill`, while the column name is bound as ?1; a row
// comes back only when the column exists.
constexpr std::string_view kColumnExists = "SELECT 1 FROM pragma_table_info('{}') WHERE name = ?1";
// Both the table and the column definition are written into the text, since SQLite takes no
// parameters for names in `ALTER TABLE`.
constexpr std::string_view kAddColumn = "ALTER TABLE {} ADD COLUMN {}";

// `NOT EXISTS` also holds when the block's match has no row in `matches` at all, so such blocks
// lose their JSON as well.
constexpr const char* kClearStaleBlockRaws =
    "UPDATE end_of_game_blocks SET raw = '' WHERE raw != '' AND match_id IS NOT NULL\n"
    "  AND NOT EXISTS (SELECT 1 FROM matches\n"
    "    WHERE matches.match_id = end_of_game_blocks.match_id\n"
    "    AND matches.provisional = 1)";

}  // namespace

CoreResult<void> add_column_if_missing(sqlite::Database& db, std::string_view table,
                                       std::string_view definition) {
  // With "provisional INTEGER NOT NULL DEFAULT 0" this gives "provisional"; a definition without a
  // blank is used whole, since `find` returns npos.
  const std::string_view column = definition.substr(0, definition.find(' '));
  auto exists = db.query_value<int64_t>(fill(kColumnExists, table), column);
  if (!exists) return err(std::move(exists).error());
  // A row came back, so the column is present and nothing is changed.
  if (exists->has_value()) return {};
  auto added = db.execute(fill(kAddColumn, table, definition));
  if (!added) return err(std::move(added).error());
  return {};
}

CoreResult<void> clear_stale_block_raws(sqlite::Database& db) {
  auto cleared = db.execute(kClearStaleBlockRaws);
  if (!cleared) return err(std::move(cleared).error());
  return {};
}

CoreResult<void> apply_schema(sqlite::Database& db) {
  // The batches run in order, so a failed batch leaves the later ones unrun.
  for (const char* batch : {kCoreTables, kDeathRecapTables, kEndOfGameTables}) {
    if (auto done = db.execute_batch(batch); !done) return done;
  }
  // Migrations run before the index batches below because both indexes name `provisional`.
  if (auto done = add_column_if_missing(db, kMatchesTable, kProvisionalColumn); !done) return done;
  if (auto done = add_column_if_missing(db, kAccountsTable, kFriendColumn); !done) return done;
  if (auto done = db.execute_batch(kProvisionalIndex); !done) return done;
  if (auto done = db.execute_batch(kSummaryIndex); !done) return done;
  return clear_stale_block_raws(db);
}

}  // namespace th::schema
