#pragma once
// Accounts entering the store by their Riot ID, activation of the account whose history is
// shown, and the refresh pass of the application's account job.
//
// A registration asks Riot for the account of a Riot ID, inserts it (or updates its names) and
// imports its recent Arena matches at once, all under `registration_lock`, so registrations run
// strictly one after the other. It runs inside a counted pass (the refresh pass, or the watch
// pass) and therefore never waits for the store to become idle: its Riot requests have no attempt
// hook.
//
// The deletion mark is the store's `deletion_count` read when the pass began: a registration
// that sees another count refuses to insert an account that is no longer stored, so a pass begun
// before an account deletion never brings the account back.
//
// Every operation blocks the calling thread (Riot requests, rate-limit waits on `sleeper`,
// database work) and starts no thread.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error/error.h"
#include "core/riot/import/import.h"
#include "core/store/records.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

using RefreshResult = Result<AccountRefresh, SyncIssue>;

// Registers or updates the account of a Riot ID ("name#tag", trimmed, split at its first "#")
// with Riot's form of the names, then imports its recent matches. `InvalidRiotId` carries the
// text as given. On success the next watch pass runs a block pass.
CoreResult<AccountRefresh> upsert_account_from_riot(MatchStore& store, std::string_view riot_id,
                                                    uint64_t deletion_mark,
                                                    const ImportProgress& progress,
                                                    Clock& sleeper = system_clock());

// The import that follows a registration: the account's Arena match ids from `start_time`
// (seconds since 1970 UTC; none: the whole history) and its provisional matches, each fetched
// once unless stored as final already. The count of new rows.
CoreResult<uint64_t> import_recent_matches(MatchStore& store, std::string_view puuid,
                                           std::optional<int64_t> start_time,
                                           const ImportProgress& progress, Clock& sleeper);

// Registration with its failure recorded as the last sync issue; then the watched games and
// pending fetches the import covered are dropped and the mastery is refreshed.
RefreshResult refresh_account(MatchStore& store, std::string_view riot_id, uint64_t deletion_mark,
                              const ImportProgress& progress, Clock& sleeper = system_clock());

// `refresh_account`, then the account (the refreshed one, else a stored account of that Riot ID
// ignoring case) becomes the active one. The result is the refresh's, also when a stored account
// was activated after a failed refresh; `NoAccount` (not recorded) when the account was deleted
// meanwhile.
RefreshResult activate_account(MatchStore& store, std::string_view riot_id, uint64_t deletion_mark,
                               const ImportProgress& progress, Clock& sleeper = system_clock());

// One refresh pass: the client's Riot ID when known, else the fallback account when none is
// active, else the active account; then the progression counter check. Counted in
// `busy_passes` from start to end.
RefreshResult refresh_active_account(MatchStore& store, const ImportProgress& progress,
                                     Clock& sleeper = system_clock());

}  // namespace th
