#pragma once
// The import of an account's Arena history from the Riot web API into the store: the account's
// match ids of the four Arena queues, page by page, then every match not yet stored as final,
// kept only when it is an Arena game in which the account played, and stored as the account's
// row of it (a provisional row built earlier from an end-of-game block is replaced in place).
//
// Everything here runs on the calling thread and may block it for minutes: every Riot request is
// paced by the client, rate-limit replies are waited out on the given clock (at most six calls
// per request), and the user's import first waits, before each request, until no refresh or
// watch pass runs and no watched game awaits import. The connection lock is taken for each query
// or write alone, never across a Riot request or a sleep.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/riot/pacing.h"
#include "core/riot/platforms.h"
#include "core/store/records.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

// The Arena queues listed, in listing order. Queue 1704 is never stored (kUnstoredArenaQueue).
inline constexpr std::array<uint32_t, 4> kImportQueues{1700, 1710, 1740, 1750};
inline constexpr uint64_t kMatchIdPageSize = 100;

// Progress of an import: (matches done, matches to do), on the importing thread.
using ImportProgress = std::function<void(uint64_t done, uint64_t total)>;

// What storing one fetched match did; 0, 1 and 4 are the values of WriteOutcome.
enum class StoreOutcome : uint8_t {
  Inserted = 0,     // a new final row
  Ignored = 1,      // the row exists already, or the account is not stored
  NotStorable = 2,  // unreadable reply, not an Arena game, or no readable participant
  UnknownToRiot = 3,
  Replaced = 4,  // a provisional row became the final match
};

// Which hook the id pages run with: the user's import waits for idle before every request and
// checks before every page that the account is still stored; the others do neither.
enum class PageHook { None, Import };

// The attempt hook of the user's import: blocks until the store is idle (wait_until_idle).
AttemptHook import_attempt_hook(MatchStore& store);
// The hook that does nothing.
const AttemptHook& no_attempt_hook();

// Every match id of the account in the Arena queues (all pages of 1700, then 1710, 1740, 1750),
// in reply order; `start_time` in seconds since 1970 UTC keeps only later games.
CoreResult<std::vector<std::string>> fetch_match_id_pages(MatchStore& store, std::string_view puuid,
                                                          std::optional<int64_t> start_time,
                                                          PageHook hook, Clock& sleeper);

// Fetches one match and stores the account's row of it. `hook` goes to the Riot request as is.
// When a provisional row became final, the death recap is queued, `finalized_matches` raised and
// the text of the end-of-game block kept for the provisional match dropped.
CoreResult<StoreOutcome> store_fetched_match(MatchStore& store, std::string_view puuid,
                                             std::string_view match_id, const AttemptHook& hook,
                                             Clock& sleeper);

// The user's import from Riot: the current season first (or from 48 hours before the newest
// match of the last import), then the rest of the history; then the synced-until value, the
// mastery and the row count. Progress is called once per start time after its ids are filtered
// and once per match. Wall time (for the current season) and sleeps come from `clock`.
CoreResult<AccountRefresh> sync_account_matches(MatchStore& store, std::string_view puuid,
                                                const ImportProgress& progress,
                                                Clock& clock = system_clock());

}  // namespace th
