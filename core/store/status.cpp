/*
 * Reads and changes the store's shared status, each function locking `state` once for a short
 * section. The sync issue, the pending game signal and the held end-of-game records are swapped or
 * trimmed in place. The pass counter and `idle_changed` together let `wait_until_idle` block until
 * every counted pass has left and no watched game remains.
 */
#include "core/store/status.h"

#include "core/store/store.h"

namespace th {

SyncStatus sync_status(MatchStore& store) {
  // One lock covers all four fields, so the snapshot comes from a single moment.
  auto state = store.state.lock();
  return SyncStatus{state->active_account, state->last_issue, state->progress_check,
                    state->client_riot_id.has_value()};
}

std::shared_ptr<const std::string> client_account(MatchStore& store) {
  return store.state.lock()->client_account;
}

std::optional<std::optional<uint64_t>> take_pending_result(MatchStore& store) {
  auto state = store.state.lock();
  // The outer optional is empty when no signal was stored; the inner one can be empty inside a
  // stored signal.
  return std::exchange(state->last_game_signal, std::nullopt);
}

SyncIssue record_sync_issue(MatchStore& store, SyncIssue issue) {
  std::optional<SyncIssue> previous;
  {
    auto state = store.state.lock();
    previous = std::exchange(state->last_issue, issue);
  }
  return issue;
}

void clear_sync_issue(MatchStore& store, bool include_pending_game) {
  auto state = store.state.lock();
  // Example: with a LastGameNotYetAvailable issue and `include_pending_game` false, the issue is
  // kept; any other issue, or none, is cleared.
  if (!include_pending_game && state->last_issue &&
      state->last_issue->kind == SyncIssue::Kind::LastGameNotYetAvailable) {
    return;
  }
  state->last_issue.reset();
}

namespace {

void drop_oldest_held_records(StoreState& state) {
  while (state.end_of_game.size() > kHeldEndOfGameRecords) state.end_of_game.pop_front();
}

}  // namespace

void hold_end_of_game_record(MatchStore& store, HeldEndOfGameRecord record) {
  auto state = store.state.lock();
  state->end_of_game.push_back(std::move(record));
  drop_oldest_held_records(*state);
}

void return_end_of_game_records(MatchStore& store, std::deque<HeldEndOfGameRecord> records) {
  auto state = store.state.lock();
  // The records kept since are appended after the returned ones, so the front holds the oldest and
  // trimming drops returned records first.
  for (HeldEndOfGameRecord& held : state->end_of_game) records.push_back(std::move(held));
  state->end_of_game = std::move(records);
  drop_oldest_held_records(*state);
}

void wait_until_idle(MatchStore& store) {
  auto state = store.state.lock();
  // The predicate form checks again after every wake, spurious ones included, with the lock held.
  store.idle_changed.wait(state.lock_object(),
                          [&] { return state->busy_passes == 0 && state->watched_games.empty(); });
}

void enter_refresh_pass(MatchStore& store) {
  ++store.state.lock()->busy_passes;
}

void leave_refresh_pass(MatchStore& store) {
  {
    auto state = store.state.lock();
    // Stays at zero if a leave comes without a matching enter.
    if (state->busy_passes > 0) --state->busy_passes;
  }
  // Notified after the scope ends, so woken waiters do not block at once on a lock still held
  // here.
  store.idle_changed.notify_all();
}

}  // namespace th
