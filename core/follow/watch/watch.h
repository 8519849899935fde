#pragma once
// One pass of the watch: the step that ties the League client, the stored end-of-game blocks,
// the finished games still waiting for Riot and the Riot web API together. The application's
// watch thread runs it each time the client watcher publishes a client status, then posts the
// new watch state to the window.
//
// In order, the pass: guards against a stale identity after an account deletion; remembers the
// Riot ID of the settings, follows the Riot ID signed in to the client and activates the
// matching (or a fallback) account when needed; records the client's session and queues a
// watched game when an Arena game has just ended; runs a block pass over the open end-of-game
// blocks when one is due; stores and resolves an end-of-game record received from the client;
// imports finished games and fetches the Riot records of provisional matches; reads the
// client's progression counter of the current season.
//
// The pass counts itself in `busy_passes` from its first to its last step, so the user's imports
// wait for it. It never holds the state lock and the connection lock together, and runs no Riot,
// client or database request under the state lock. It starts no thread: every request blocks the
// watch thread.

#include <cstdint>
#include <optional>
#include <string>

#include "core/league_client/watcher/watcher.h"
#include "core/riot/import/import.h"
#include "core/statistics/loading.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

inline constexpr int64_t kActivationRetryMs = 60'000;
inline constexpr int64_t kWatchedGameSinceMarginMs = 300'000;
inline constexpr int64_t kBlockPassIntervalMs = 20'000;
inline constexpr int64_t kOpenBlockExpiryMs = 604'800'000;  // 7 days

// One watch pass at `now_ms` (wall time, ms since 1970 UTC, read once by the caller) with the
// latest published client status. `configured_riot_id` is the Riot ID of the settings (none when
// blank). `progress` goes to the activations and refreshes; `on_record` receives every recorded
// match. Sleeps after rate-limit replies block on `sleeper`. True when what the window shows may
// have changed.
bool run_watch_step(MatchStore& store, int64_t now_ms,
                    const std::optional<std::string>& configured_riot_id,
                    const ClientStatus& status, const ImportProgress& progress,
                    const RecordedMatchCallback& on_record, Clock& sleeper = system_clock());

}  // namespace th
