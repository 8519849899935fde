#include "core/follow/watch/watch.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "core/capture/intake.h"
#include "core/follow/friends.h"
#include "core/follow/riot_id.h"
#include "core/follow/watch/pending.h"
#include "core/seasons/seasons.h"
#include "core/statistics/loading.h"
#include "core/store/directory.h"
#include "core/store/registration/registration.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "core/util/unicode.h"

namespace th {

namespace {

constexpr std::string_view kForgetDeletedFallback =
    "DELETE FROM meta WHERE name = 'deleted_fallback' AND value = ?1";
constexpr std::string_view kExpireOldBlocks =
    "UPDATE end_of_game_blocks SET done = 1 WHERE done = 0 AND received_at_ms < ?1";

int64_t saturating_add(int64_t a, int64_t b) {
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) {
    return std::numeric_limits<int64_t>::max();
  }
  if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) {
    return std::numeric_limits<int64_t>::min();
  }
  return a + b;
}

// Whether two snapshots differ in what the window shows of them.
bool issue_differs(const std::optional<SyncIssue>& a, const std::optional<SyncIssue>& b) {
  if (a.has_value() != b.has_value()) return true;
  if (!a) return false;
  if (a->kind != b->kind) return true;
  return a->kind == SyncIssue::Kind::Failed && a->message != b->message;
}

bool progress_check_differs(const ProgressCheck& a, const ProgressCheck& b) {
  if (a.outcome != b.outcome) return true;
  if (a.outcome == ProgressCheck::Agree) return a.counter_value != b.counter_value;
  if (a.outcome == ProgressCheck::Differ) {
    return a.counter_value != b.counter_value || a.computed != b.computed;
  }
  return false;
}

bool status_differs(const SyncStatus& before, const SyncStatus& after) {
  return before.client_riot_id_known != after.client_riot_id_known ||
         before.active_account != after.active_account ||
         issue_differs(before.last_issue, after.last_issue) ||
         progress_check_differs(before.progress_check, after.progress_check);
}

// Step 2: after an account deletion, a status naming an account that is neither the known client
// account, a stored one, nor confirmed by the client may still name the deleted account.
bool identity_still_known(MatchStore& store, const std::string& status_riot_id) {
  {
    auto state = store.state.lock();
    if (state->client_riot_id == status_riot_id) return true;
  }
  const std::shared_ptr<const AccountDirectory> directory = account_directory(store);
  for (const AccountRow& row : directory->rows) {
    if (riot_ids_equal(riot_id_text(row.game_name, row.tag_line), status_riot_id)) return true;
  }
  if (store.league_client) {
    auto summoner = store.league_client->current_summoner();
    if (summoner.ok() &&
        riot_ids_equal(riot_id_text(summoner->game_name, summoner->tag_line), status_riot_id)) {
      return true;
    }
  }
  return false;
}

// A watched game's key from the client's game id.
std::optional<int64_t> game_key_of(std::optional<uint64_t> game_id) {
  if (!game_id) return std::nullopt;
  return static_cast<int64_t>(*game_id);
}

struct GameEnd {
  bool queued = false;                 // a WatchedGame was appended
  std::optional<uint64_t> ended_game;  // the ended game's id
};

// Step 6.
GameEnd note_session(MatchStore& store, const GameflowStatus& session, int64_t now_ms) {
  GameEnd end;
  auto state = store.state.lock();
  const GameflowStatus old = state->last_gameflow;
  state->last_gameflow = session;
  if (session.game_id) state->last_session = session;
  if (session.phase == ClientPhase::InGame) return end;

  const std::optional<int64_t> previous_seen = state->out_of_game_seen_at;
  state->out_of_game_seen_at = now_ms;
  if (old.phase != ClientPhase::InGame) return end;
  const std::optional<uint64_t> handled = std::exchange(state->handled_game, std::nullopt);
  if (!old.is_arena) return end;

  state->last_game_signal.emplace(old.game_id);
  const std::optional<int64_t> key = game_key_of(old.game_id);
  if (old.game_id) {
    const bool watched = std::any_of(state->watched_games.begin(), state->watched_games.end(),
                                     [&](const WatchedGame& game) { return game.game_id == key; });
    if (watched || old.game_id == handled) return end;
  }
  std::optional<int64_t> since;
  if (previous_seen) since = saturating_add(*previous_seen, -kWatchedGameSinceMarginMs);
  state->watched_games.push_back(WatchedGame{key, since, 0, now_ms});
  end.queued = true;
  end.ended_game = old.game_id;
  return end;
}

// Step 7: the block pass, when one is due. Adds the new provisional matches to `changes`.
//
// Besides the schedule, a block stored that no block pass has read yet (`block_intake` ahead of
// `block_intake_seen`) makes a pass due on its schedule after the window too: a block stored
// while a long watch pass ran may see its 30-minute window end before any block pass.
//
// A block stored between the open-block query and the state step after it (by the client
// watcher) may be missing from the rows: the intake count read when the pass began tells, under
// the state lock, whether one was, and then `no_open_blocks` and the expiry stay as that storing
// left them.
void run_block_pass(MatchStore& store, int64_t now_ms, const RecordedMatchCallback& on_record,
                    uint64_t& changes) {
  uint64_t intake = 0;
  {
    auto state = store.state.lock();
    const bool scheduled = state->next_block_pass_at <= now_ms;
    const bool unread = state->block_intake != state->block_intake_seen;
    const bool due = now_ms < state->block_pass_window_end
                         ? scheduled
                         : state->block_pass_requested ||
                               (state->block_expiry_due && now_ms >= *state->block_expiry_due) ||
                               (unread && scheduled);
    if (!due || state->no_open_blocks) return;
    state->block_pass_requested = false;
    state->next_block_pass_at = saturating_add(now_ms, kBlockPassIntervalMs);
    intake = state->block_intake;
  }

  std::vector<BlockRow> rows;
  {
    auto db = store.connection.lock();
    if (!db->execute(kExpireOldBlocks, saturating_add(now_ms, -kOpenBlockExpiryMs)).ok()) return;
    auto open = load_open_block_rows(*db);
    if (!open.ok()) return;
    rows = std::move(open).value();
  }
  if (store.after_open_block_query) store.after_open_block_query();

  {
    std::optional<int64_t> expiry;
    for (const BlockRow& row : rows) {
      const int64_t due = saturating_add(row.received_at_ms, kOpenBlockExpiryMs);
      if (!expiry || due < *expiry) expiry = due;
    }
    auto state = store.state.lock();
    state->block_intake_seen = intake;
    if (state->block_intake == intake) {
      state->no_open_blocks = rows.empty();
      state->block_expiry_due = expiry;
    } else if (expiry && (!state->block_expiry_due || *expiry < *state->block_expiry_due)) {
      state->block_expiry_due = expiry;
    }
  }

  for (const BlockRow& row : rows) {
    if (resolve_end_of_game_block(store, row, std::nullopt, now_ms, on_record)) ++changes;
  }
}

// Step 8: the records the store kept, oldest first; without any, a record received by the
// client's event socket, or asked of the client when a watched Arena game has just ended and its
// block is not known to be stored. A record the database refuses again goes back with those not
// tried yet (the database refuses them too, most likely), in front of any kept meanwhile. A kept
// record is stored with the time of its first store; one taken here with `now_ms`.
void take_end_of_game_record(MatchStore& store, int64_t now_ms, const GameEnd& end,
                             const RecordedMatchCallback& on_record, uint64_t& changes) {
  std::deque<HeldEndOfGameRecord> records;
  std::optional<uint64_t> last_block_game;
  {
    auto state = store.state.lock();
    records = std::exchange(state->end_of_game, {});
    last_block_game = state->last_block_game;
  }
  if (records.empty()) {
    std::optional<EndOfGameRecord> record = store.league_client->take_end_of_game();
    if (!record && end.queued &&
        (!end.ended_game || !last_block_game || *last_block_game != *end.ended_game)) {
      record = store.league_client->fetch_end_of_game();
    }
    if (record) records.push_back(HeldEndOfGameRecord{std::move(*record), now_ms});
  }
  while (!records.empty()) {
    const HeldEndOfGameRecord& held = records.front();
    const RecordIntake intake =
        intake_end_of_game_record(store, held.record, held.received_at_ms, now_ms, on_record);
    if (intake.inserted) ++changes;
    if (intake.refused) break;
    records.pop_front();
  }
  if (!records.empty()) return_end_of_game_records(store, std::move(records));
}

// Step 11.
void read_progression_counter(MatchStore& store, int64_t now_ms,
                              const std::optional<std::string>& status_riot_id) {
  std::optional<ProgressionCounter> counter;
  const std::optional<Season> season = season_at(store.seasons, now_ms);
  if (season && season->official_track && store.league_client && status_riot_id) {
    bool same_account = false;
    {
      auto state = store.state.lock();
      same_account =
          state->active_account && riot_ids_equal(riot_id_text(state->active_account->game_name,
                                                               state->active_account->tag_line),
                                                  *status_riot_id);
    }
    if (same_account) {
      auto value = store.league_client->progression_value(*season->official_track);
      if (value.ok() && value->has_value()) {
        counter = ProgressionCounter{season->name, **value};
      }
    }
  }
  store.state.lock()->progression_counter = std::move(counter);
  check_progress_counter(store);
}

}  // namespace

bool run_watch_step(MatchStore& store, int64_t now_ms,
                    const std::optional<std::string>& configured_riot_id,
                    const ClientStatus& status, const ImportProgress& progress,
                    const RecordedMatchCallback& on_record, Clock& sleeper) {
  // 1. Start: the deletion mark, the pass counted until it returns.
  const uint64_t deletion_mark = store.deletion_count.load();
  const RefreshPass pass(store);
  const SyncStatus before = sync_status(store);
  const uint64_t finalized_at_start = store.finalized_matches.load();
  uint64_t changes = 0;

  std::optional<std::string> status_riot_id;
  if (status.summoner.ok()) {
    status_riot_id = riot_id_text(status.summoner->game_name, status.summoner->tag_line);
  }

  // 2. Stale-identity guard.
  if (deletion_mark != 0 && status_riot_id && !identity_still_known(store, *status_riot_id)) {
    return false;
  }

  // 3 to 5.2, in one hold of the state lock.
  bool activate = false;
  {
    auto state = store.state.lock();
    if (store.deletion_count.load() != deletion_mark) return false;
    if (configured_riot_id) {
      const std::string_view trimmed = unicode::trim(*configured_riot_id);
      if (!trimmed.empty()) state->remembered_riot_id = std::string(trimmed);
    }

    if (!status_riot_id) {
      state->client_riot_id.reset();
      if (state->client_account) {
        state->client_account.reset();
        state->activation_retry_at.reset();
      }
    } else if (state->client_riot_id != status_riot_id) {
      std::string lower = unicode::to_lower(*status_riot_id);
      if (!state->client_account || *state->client_account != lower) {
        state->client_account = std::make_shared<const std::string>(std::move(lower));
        state->activation_retry_at.reset();
      }
      state->client_riot_id = status_riot_id;
    }

    const bool waiting = state->activation_retry_at && now_ms < *state->activation_retry_at;
    if (!waiting) {
      activate = status_riot_id ? !state->refreshed_riot_id ||
                                      !riot_ids_equal(*state->refreshed_riot_id, *status_riot_id)
                                : !state->active_account;
    }
  }

  // 5.3 to 5.5: the activation.
  if (activate) {
    std::optional<std::string> riot_id;
    if (status_riot_id) {
      auto db = store.connection.lock();
      if (store.deletion_count.load() != deletion_mark) return false;
      (void)db->execute(kForgetDeletedFallback, unicode::to_lower(*status_riot_id));
      riot_id = status_riot_id;
    } else {
      riot_id = fallback_riot_id(store);
      if (!riot_id) store.state.lock()->last_issue = SyncIssue{SyncIssue::Kind::NoAccount, {}};
    }
    if (riot_id) {
      RefreshResult activated = activate_account(store, *riot_id, deletion_mark, progress, sleeper);
      if (activated.ok()) {
        changes += activated->new_matches;
      } else {
        store.state.lock()->activation_retry_at = saturating_add(now_ms, kActivationRetryMs);
      }
    }
  }

  // 6. Session and game end.
  GameEnd end;
  if (status.session) end = note_session(store, *status.session, now_ms);

  // 7 and 8: the blocks.
  if (store.league_client) {
    run_block_pass(store, now_ms, on_record, changes);
    take_end_of_game_record(store, now_ms, end, on_record, changes);
  }

  // 9 and 10: finished games and pending fetches of the active account.
  std::optional<AccountRow> active = store.state.lock()->active_account;
  changes +=
      import_watched_games(store, active, now_ms, deletion_mark, progress, on_record, sleeper);
  fetch_pending_matches(store, now_ms, sleeper);

  // 11. Progression counter.
  read_progression_counter(store, now_ms, status_riot_id);

  // 12 and 13.
  const SyncStatus after = sync_status(store);
  if (status_differs(before, after)) return true;
  return changes != 0 || store.finalized_matches.load() != finalized_at_start;
}

}  // namespace th
