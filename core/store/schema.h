#pragma once
// The schema of `tallyhorn.db` and its migrations. Every statement text is a constant of the
// program; the two migration statements are filled only from the constants below.

#include <string_view>

#include "core/error/error.h"
#include "core/store/sqlite.h"

namespace th::schema {

// Batches executed in order by `apply_schema`.
extern const char* const kCoreTables;        // journal mode, accounts, matches, champions, ...
extern const char* const kDeathRecapTables;  // death_recap_fetches, death_recap_entries
extern const char* const kEndOfGameTables;   // end_of_game_blocks and its indexes
extern const char* const kProvisionalIndex;  // created after the column migrations
// Covers every column the summary reads of `matches` select, in the order of the account
// listing, so those reads never touch a row itself: `provisional` stands after `raw` in the
// table, and reaching it from the row walks the whole match text. Created after the column
// migrations; a file that has it stays readable and writable by a program that does not know
// it, since SQLite keeps every index of a table up to date on its own.
extern const char* const kSummaryIndex;

// Columns added to databases written before they existed.
inline constexpr std::string_view kMatchesTable = "matches";
inline constexpr std::string_view kProvisionalColumn = "provisional INTEGER NOT NULL DEFAULT 0";
inline constexpr std::string_view kAccountsTable = "accounts";
inline constexpr std::string_view kFriendColumn = "friend INTEGER NOT NULL DEFAULT 0";

// Creates what is missing, migrates older tables and clears the block texts no longer needed.
CoreResult<void> apply_schema(sqlite::Database& db);

// Adds the column of `definition` (its name is the text up to the first blank) to `table` when
// the table lacks it. `table` and `definition` are constants of the program, never outside input.
CoreResult<void> add_column_if_missing(sqlite::Database& db, std::string_view table,
                                       std::string_view definition);

// Empties the kept JSON of every resolved end-of-game block whose match is no longer provisional.
CoreResult<void> clear_stale_block_raws(sqlite::Database& db);

}  // namespace th::schema
