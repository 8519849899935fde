#pragma once
// Operations on the store's shared status (StoreState). Each takes the state lock for its own
// short critical section and holds no other lock meanwhile; none of them fails.
//
// Pass protocol: a refresh pass and a watch pass count themselves in `busy_passes` from their
// first to their last step (`RefreshPass`), and end with `leave_refresh_pass`, which wakes every
// waiter of `idle_changed`.

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/error/error.h"
#include "core/store/state.h"

namespace th {

class MatchStore;

// A consistent snapshot: active account, last issue, progress check and whether a client Riot
// ID is known (as a flag only).
SyncStatus sync_status(MatchStore& store);

// A new reference to the lower-cased Riot ID signed in to the client; none when unknown.
std::shared_ptr<const std::string> client_account(MatchStore& store);

// Moves the last game signal out of the state, leaving none.
std::optional<std::optional<uint64_t>> take_pending_result(MatchStore& store);

// Makes a copy of `issue` the last issue and hands `issue` back.
SyncIssue record_sync_issue(MatchStore& store, SyncIssue issue);

// Clears the last issue; a LastGameNotYetAvailable issue stays unless `include_pending_game`.
void clear_sync_issue(MatchStore& store, bool include_pending_game);

// Keeps a received end-of-game record that the database refused, with the time of its first
// store, after those kept already; past kHeldEndOfGameRecords the oldest is dropped.
void hold_end_of_game_record(MatchStore& store, HeldEndOfGameRecord record);

// Puts records taken from `end_of_game` and still refused back in front of those kept since
// (they were received first), in their order; past kHeldEndOfGameRecords the oldest are dropped.
void return_end_of_game_records(MatchStore& store, std::deque<HeldEndOfGameRecord> records);

// Blocks until no pass runs and no watched game awaits import. No time-out: the condition is
// tested again each time a pass ends.
void wait_until_idle(MatchStore& store);

// Counts a pass in `busy_passes`.
void enter_refresh_pass(MatchStore& store);
// Ends a pass: one fewer in `busy_passes`, then every waiter of `idle_changed` is woken (after
// the lock is released).
void leave_refresh_pass(MatchStore& store);

// One counted pass for the life of the object: entered on construction, left on destruction,
// so every path out of a pass, failures included, ends it.
class RefreshPass {
 public:
  explicit RefreshPass(MatchStore& store) : store_(store) { enter_refresh_pass(store_); }
  ~RefreshPass() { leave_refresh_pass(store_); }
  RefreshPass(const RefreshPass&) = delete;
  RefreshPass& operator=(const RefreshPass&) = delete;

 private:
  MatchStore& store_;
};

}  // namespace th
