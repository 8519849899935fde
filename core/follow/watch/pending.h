#pragma once
// The two retry queues of the watch: finished watched games whose Riot record is not imported yet
// (`watched_games`) and provisional matches whose Riot record is still to be fetched
// (`pending_fetches`). Riot publishes a match some minutes after the game, so each entry is tried
// again every 20000 ms (at the first watch pass at or after its next try) and given up at its
// 90th failed try.
//
// Both operations run on the watch thread inside the watch pass. They take the state lock only
// for short steps, never across a Riot request or a database statement, and find their entries
// again by key after each step, since other threads may add or remove entries meanwhile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/riot/import/import.h"
#include "core/statistics/loading.h"
#include "core/store/records.h"
#include "core/store/sqlite.h"
#include "core/store/state.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

inline constexpr int64_t kRetryIntervalMs = 20'000;
inline constexpr uint64_t kGiveUpAttempts = 90;

// The key of a watched game: its game id, when the session had one. Keys are the same when both
// hold the same id or both hold none.
using GameKey = std::optional<int64_t>;

// Imports the due watched games of the active account, each game key once: straight by its match
// id when the game id and the account's platform are known, else through a refresh of the account.
// Without an active account every due entry only counts a failed try. Giving up an entry shows
// "last game not yet available" unless another issue is shown. The number of changes (new
// matches) for the pass.
uint64_t import_watched_games(MatchStore& store, const std::optional<AccountRow>& active,
                              int64_t now_ms, uint64_t deletion_mark,
                              const ImportProgress& progress,
                              const RecordedMatchCallback& on_record, Clock& sleeper);

// Fetches the due provisional matches from Riot, in list order. A failure is recorded as the last
// issue (and remembered as the watch's own, withdrawn by the next success) and stops the fetches
// of this pass.
void fetch_pending_matches(MatchStore& store, int64_t now_ms, Clock& sleeper);

// Counts a try of every due entry of that key (the caller holds the state lock); an entry goes
// when `done` or at its 90th try. True when an entry was given up without being done.
bool bump_refresh_attempts(std::vector<WatchedGame>& games, GameKey key, int64_t now_ms, bool done);

// The account's stored match of a game (a match id ending in "_" and the game id); `db` is the
// store's connection, locked by the caller.
CoreResult<std::optional<std::string>> match_for_game(sqlite::Database& db, std::string_view puuid,
                                                      int64_t game_id);

// The account's latest stored match: (match id, start in ms).
CoreResult<std::optional<std::pair<std::string, int64_t>>> latest_match(sqlite::Database& db,
                                                                        std::string_view puuid);

}  // namespace th
