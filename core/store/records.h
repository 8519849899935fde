#pragma once
// The plain records of the store: accounts, stored matches and the rows written for them, and
// the snapshot of the accounts table that the window reads without touching the database.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace th {

// One stored account.
struct AccountRow {
  std::string puuid;
  std::string game_name;
  std::string tag_line;

  bool operator==(const AccountRow&) const = default;
};

// One `matches` row without its raw JSON, in the column order of the summary queries.
struct MatchSummary {
  std::string match_id;
  uint32_t queue_id = 0;
  uint32_t champion_id = 0;
  std::string champion_name;
  uint8_t placement = 0;
  bool win = false;
  int64_t started_at_ms = 0;
  bool provisional = false;

  bool operator==(const MatchSummary&) const = default;
};

// The values of one match row to write; the puuid, queue id and raw text travel beside it.
struct MatchRow {
  std::string match_id;
  std::string champion_name;
  int64_t started_at_ms = 0;
  uint32_t champion_id = 0;
  bool win = false;
  bool provisional = false;
  uint8_t placement = 0;

  bool operator==(const MatchRow&) const = default;
};

// What `write_match_row` did. The numbers are shared with the outcome of storing a fetched
// match, which adds 2 (not an Arena match) and 3 (unknown to Riot).
enum class WriteOutcome : uint8_t {
  Inserted = 0,  // a new row
  Ignored = 1,   // the row exists already, or the account is not stored
  Replaced = 4,  // a provisional row became the final match
};

// The result of a registration, a refresh or an import.
struct AccountRefresh {
  AccountRow account;
  uint64_t new_matches = 0;
  uint64_t stored_matches = 0;

  bool operator==(const AccountRefresh&) const = default;
};

// Immutable snapshot of the `accounts` table, replaced as a whole after every change.
struct AccountDirectory {
  std::vector<AccountRow> rows;           // by game name, then tag line, in byte order
  std::optional<AccountRow> last_active;  // the account named by meta "last_active_puuid"
  std::set<std::string> friends;          // puuids of the followed accounts

  bool operator==(const AccountDirectory&) const = default;
};

}  // namespace th
