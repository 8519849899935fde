#pragma once
// StoreState: the store's memory that is not kept in the database (active account, what the
// League client showed last, games waiting for Riot, the last problem to show, the progression
// counter check, the running passes). It lives in the MatchStore behind the state lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/league_client/api/league_client_api.h"
#include "core/store/records.h"

namespace th {

// How many refused end-of-game records the store keeps for a later pass (a full disk over that
// many games); past that the oldest is dropped.
inline constexpr std::size_t kHeldEndOfGameRecords = 32;

// A received end-of-game record that the database refused, with the time of its first store: it
// is stored later with that time, so its game keeps its own start and report window.
struct HeldEndOfGameRecord {
  EndOfGameRecord record;
  int64_t received_at_ms = 0;  // ms since 1970 UTC
  bool operator==(const HeldEndOfGameRecord&) const = default;
};

// A provisional match whose Riot record is still to be fetched.
struct PendingFetch {
  std::string puuid;
  std::string match_id;
  uint64_t attempts = 0;
  int64_t next_try = 0;  // ms since 1970 UTC

  bool operator==(const PendingFetch&) const = default;
};

// A finished watched game awaiting import.
struct WatchedGame {
  std::optional<int64_t> game_id;
  std::optional<int64_t> since;  // ms since 1970 UTC
  uint64_t attempts = 0;
  int64_t next_try = 0;

  bool operator==(const WatchedGame&) const = default;
};

// The result of the last progression counter check.
struct ProgressCheck {
  enum Outcome : uint32_t { NoComparison = 0, Agree = 1, Differ = 2 };
  uint32_t outcome = NoComparison;
  uint32_t counter_value = 0;  // the client's counter
  uint64_t computed = 0;       // the count computed from the store

  bool operator==(const ProgressCheck&) const = default;
};

// The season named by the client's progression counter and the counter's value.
struct ProgressionCounter {
  std::string season;
  uint32_t value = 0;

  bool operator==(const ProgressionCounter&) const = default;
};

// A consistent copy of what the window and the jobs show of the state.
struct SyncStatus {
  std::optional<AccountRow> active_account;
  std::optional<SyncIssue> last_issue;
  ProgressCheck progress_check;
  bool client_riot_id_known = false;

  bool operator==(const SyncStatus&) const = default;
};

struct StoreState {
  std::optional<int64_t> activation_retry_at;
  GameflowStatus last_gameflow;
  std::optional<uint64_t> handled_game;
  std::optional<uint64_t> last_block_game;
  std::optional<int64_t> block_expiry_due;
  std::optional<int64_t> out_of_game_seen_at;
  std::optional<GameflowStatus> last_session;
  std::optional<std::optional<uint64_t>> last_game_signal;
  std::vector<PendingFetch> pending_fetches;
  std::vector<WatchedGame> watched_games;
  std::optional<std::string> client_riot_id;
  std::optional<std::string> refreshed_riot_id;
  // Received end-of-game records that the database refused, oldest first, each waiting for a
  // watch pass to store it; at most kHeldEndOfGameRecords.
  std::deque<HeldEndOfGameRecord> end_of_game;
  std::optional<std::string> remembered_riot_id;
  std::optional<AccountRow> active_account;
  std::optional<ProgressionCounter> progression_counter;
  std::optional<SyncIssue> watch_issue;
  std::optional<SyncIssue> last_issue;
  ProgressCheck progress_check;
  std::shared_ptr<const std::string> client_account;  // lower-cased client Riot ID; null: none
  int64_t next_block_pass_at = 0;
  int64_t block_pass_window_end = 0;
  // Raised by every storing of an end-of-game block; `block_intake_seen` is its value when the
  // last block pass began whose open-block query completed. While the two differ, a block may
  // be stored that no block pass has read yet.
  uint64_t block_intake = 0;
  uint64_t block_intake_seen = 0;
  uint64_t busy_passes = 0;
  bool block_pass_requested = false;
  bool no_open_blocks = false;
};

}  // namespace th
