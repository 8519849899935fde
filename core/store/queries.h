#pragma once
// Reads and writes on `matches`, `accounts` and `meta` shared by the rest of the core. Each
// operation on the store takes the connection lock for its whole duration (one statement, two
// for `account_platform`), holds no other lock meanwhile, and reports any SQLite failure or
// out-of-range stored value as a storage error. Each write is one statement committed by itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/error/error.h"
#include "core/json/json.h"
#include "core/store/records.h"
#include "core/store/sqlite.h"

namespace th {

class MatchStore;

// The columns of every MatchSummary query, in MatchSummary's field order.
inline constexpr std::string_view kMatchSummaryColumns =
    "match_id, queue_id, champion_id, champion_name, placement, win, started_at_ms, provisional";

// Reads a MatchSummary from the current row of a statement selecting kMatchSummaryColumns.
CoreResult<MatchSummary> read_match_summary(const sqlite::Statement& stmt);

// The statement texts of the summary reads below (one match, an account's matches, one
// champion's matches in a time window), filled once with kMatchSummaryColumns. Exposed so their
// query plans can be checked against the schema's indexes.
const std::string& match_summary_sql();
const std::string& account_matches_sql();
const std::string& champion_matches_sql();

CoreResult<std::optional<MatchSummary>> load_match_summary(MatchStore& store,
                                                           std::string_view puuid,
                                                           std::string_view match_id);
// Oldest first, ties by match id.
CoreResult<std::vector<MatchSummary>> load_account_matches(MatchStore& store,
                                                           std::string_view puuid);
// The matches of one champion started at or after `from_ms` and before `to_ms`, oldest first.
CoreResult<std::vector<MatchSummary>> load_champion_matches(MatchStore& store,
                                                            std::string_view puuid,
                                                            uint32_t champion_id, int64_t from_ms,
                                                            int64_t to_ms);
// None when the account has no match.
CoreResult<std::optional<int64_t>> latest_match_start(MatchStore& store, std::string_view puuid);
CoreResult<uint64_t> count_account_matches(MatchStore& store, std::string_view puuid);
// The ids of the account's final (not provisional) matches.
CoreResult<std::unordered_set<std::string>> final_match_ids(MatchStore& store,
                                                            std::string_view puuid);
// Every stored account by game name, then tag line.
CoreResult<std::vector<AccountRow>> list_accounts(MatchStore& store);
// The platform of the account's latest match id (the text before its first "_"), else the
// meta value "platform:{puuid}", else none.
CoreResult<std::optional<std::string>> account_platform(MatchStore& store, std::string_view puuid);

// Writes the final row of a match; `db` is the store's connection, locked by the caller. A
// provisional row of the same account and match is replaced in place; an existing final row is
// never overwritten; nothing is written for an account that is not stored.
CoreResult<WriteOutcome> write_match_row(sqlite::Database& db, std::string_view puuid,
                                         const MatchRow& row, uint32_t queue_id,
                                         std::string_view raw);

// The champion id, champion name, placement and win flag of a participant object of a match
// payload; the caller fills the rest of the row.
Result<MatchRow, json::Error> participant_match_row(const json::RawValue& participant);

// Hands a match id to the death-recap fetcher: appended (and one waiter woken) unless an equal
// id is already queued. Takes only the queue lock.
void queue_death_recap_fetch(MatchStore& store, std::string_view match_id);

// The stored account of a puuid; `AccountNotRegistered` when there is none.
CoreResult<AccountRow> find_account(MatchStore& store, std::string_view puuid);
// The account named by meta "last_active_puuid", when it is still stored.
CoreResult<std::optional<AccountRow>> last_active_account(MatchStore& store);
// The decimal value of meta "synced_until_ms:{puuid}"; none when absent or unreadable.
CoreResult<std::optional<int64_t>> read_meta_value(MatchStore& store, std::string_view puuid);
// Writes "synced_until_ms:{puuid}" = the start of the account's latest match, when it has one
// and is still stored.
CoreResult<void> set_account_meta(MatchStore& store, std::string_view puuid);

// A meta integer: an optional sign and digits only; none for anything else or an overflow.
std::optional<int64_t> parse_meta_integer(std::string_view text);

// The start time (seconds since 1970) of the import that follows a registration: 48 hours before
// the synced-until value, none without one. A value that a damaged meta row would take below
// 1970 is clamped at 0.
std::optional<int64_t> import_start_seconds(std::optional<int64_t> synced_until_ms);

// The meta keys of an account.
std::string platform_meta_key(std::string_view puuid);
std::string mastery_meta_key(std::string_view puuid);
std::string synced_until_meta_key(std::string_view puuid);

}  // namespace th
