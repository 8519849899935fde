#pragma once
// Intake and resolution of end-of-game stats blocks. A block received from the League client is
// first stored as it came, as an open row of `end_of_game_blocks`, and resolved later: the
// resolution finds the account that played, decides whether the game was an Arena game and links
// the block to a match of that account, a match already stored from Riot or a provisional match
// built from the block itself. A block that cannot be resolved yet stays open and is tried again
// at the next block pass of the watch, so nothing received is lost while the account, the Arena
// test or the database is not ready.
//
// Locks: the storing and the resolution take the state lock and the connection lock of the store
// each for one short step and never hold both at once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture/block/block.h"
#include "core/error/error.h"
#include "core/league_client/api/league_client_api.h"
#include "core/statistics/loading.h"
#include "core/store/sqlite.h"

namespace th {

class MatchStore;

// One block as the resolution sees it.
struct BlockRow {
  std::optional<int64_t> id;  // the row id; none when storing the block failed
  std::string raw;            // the block's JSON as received
  std::optional<std::string> client_puuid;
  std::optional<std::string> signed_in_riot_id;  // game name, '#', tag line
  int64_t received_at_ms = 0;                    // ms since 1970 UTC

  bool operator==(const BlockRow&) const = default;
};

// The open-block query of the block pass; read its rows with read_block_row.
inline constexpr std::string_view kOpenBlocksQuery =
    "SELECT id, received_at_ms, client_puuid, signed_in_riot_id, raw\n"
    "  FROM end_of_game_blocks WHERE done = 0 ORDER BY id";

// Stores a received block as an open row. `game_id` is the block's when it parsed; without one
// no duplicate test is made. None when the same block (game id and signed-in Riot ID) is stored
// already; otherwise the row, without `id` when the database refused it (the failure is then the
// last sync issue). The block-pass window runs 30 minutes past `received_at_ms`, never ending
// sooner than a newer block's: a record held through a refusal is stored with its older time.
std::optional<BlockRow> store_end_of_game_block(MatchStore& store, const EndOfGameRecord& record,
                                                std::optional<uint64_t> game_id,
                                                int64_t received_at_ms);

// One row of kOpenBlocksQuery.
CoreResult<BlockRow> read_block_row(const sqlite::Statement& row);

// Every open row, in id order; `db` is the store's connection, locked by the caller. A row that
// cannot be read is marked done (its text emptied) and left out, so it never blocks the others.
CoreResult<std::vector<BlockRow>> load_open_block_rows(sqlite::Database& db);

// Resolves one block: leaves it open, marks it done as not an Arena game, or links it to a stored
// or a new provisional match. `block` is the row's block when the caller parsed it already.
// True when a new provisional match was inserted from this block. A game recorded within 30
// minutes of its block's arrival is reported (`report_recorded_match`) to `on_record`, passed
// through unchanged from the caller.
bool resolve_end_of_game_block(MatchStore& store, const BlockRow& row,
                               std::optional<EndOfGameBlock> block, int64_t now_ms,
                               const RecordedMatchCallback& on_record);

// The platform prefix of the match id: the block's platform, else the account's; none when
// neither is known or the account's cannot be read.
std::optional<std::string> match_platform(const std::optional<std::string>& block_platform,
                                          MatchStore& store, std::string_view puuid);

// The bookkeeping once a block is linked to a match: the game no longer waits as a watched game,
// a game still shown in progress is marked handled, a "last game not yet available" notice is
// withdrawn, and a provisional match is queued (again) for its fetch from Riot.
void note_provisional_match(MatchStore& store, std::string_view puuid, std::string_view match_id,
                            uint64_t game_id, int64_t now_ms);

// The default team count of an Arena queue when a block does not show two subteams or more.
uint32_t default_team_count(uint32_t queue_id);

// The watch pass's intake of a record taken from the store's held records or from the client:
// stores it with `received_at_ms` (a held record's first store, else the pass's `now_ms`), moves
// the next block pass at least 20 s past `now_ms`, and resolves the stored row at `now_ms` (its
// pending fetch and whether its game is reported, which a game held over 30 minutes is not).
struct RecordIntake {
  bool inserted = false;  // a new provisional match was inserted
  // The database refused the row and the resolution recorded nothing: the record is to be kept
  // for a later pass. Never set for a game id the table cannot hold, since no pass would ever
  // store it.
  bool refused = false;

  bool operator==(const RecordIntake&) const = default;
};
RecordIntake intake_end_of_game_record(MatchStore& store, const EndOfGameRecord& record,
                                       int64_t received_at_ms, int64_t now_ms,
                                       const RecordedMatchCallback& on_record);

}  // namespace th
