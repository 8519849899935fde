/*
 * Works through the watch's two retry queues. `import_watched_games` collects the due game keys
 * under the state lock and removes duplicates. For each key it tries a direct fetch by match id or
 * a refresh of the active account, then counts the try with `bump_refresh_attempts` under the lock
 * again. `fetch_pending_matches` does the same for provisional matches and stops at the first
 * failure. Every retry is set one interval ahead by `next_try_after`. `match_for_game` and
 * `latest_match` let a refresh-based import find the match to report.
 */
#include "core/follow/watch/pending.h"

#include <algorithm>
#include <limits>

#include "core/capture/mastery/mastery.h"
#include "core/follow/riot_id.h"
#include "core/store/queries.h"
#include "core/store/registration/registration.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// The ESCAPE makes "_" literal: game 123 matches "EUW1_123" but not "EUW1_4123". Without it "_"
// would match any single character.
constexpr std::string_view kMatchForGame =
    "SELECT match_id, started_at_ms FROM matches\n"
    "  WHERE puuid = ?1 AND match_id LIKE '%\\_' || ?2 ESCAPE '\\'";
constexpr std::string_view kLatestMatch =
    "SELECT match_id, started_at_ms FROM matches WHERE puuid = ?1\n"
    "  ORDER BY started_at_ms DESC LIMIT 1";

// The issue shown when an entry is given up without being done.
const SyncIssue kLastGameNotYetAvailable{SyncIssue::Kind::LastGameNotYetAvailable, {}};

// Saturates instead of overflowing when now is within one interval of the int64 maximum.
int64_t next_try_after(int64_t now_ms) {
  return now_ms > std::numeric_limits<int64_t>::max() - kRetryIntervalMs
             ? std::numeric_limits<int64_t>::max()
             : now_ms + kRetryIntervalMs;
}

// An entry is due when its next try has come, or when that try lies further ahead than one retry
// interval: no try is ever set further ahead, so the wall clock was set back since, and the entry
// is tried at once rather than left waiting until the clock catches up.
bool is_due(int64_t next_try, int64_t now_ms) {
  // For example, at now 100000 the bound is 120000, so an entry set for 150000 is due at once.
  return next_try <= now_ms || next_try > next_try_after(now_ms);
}

// The earliest `since` of the watched games without a game id: none when there is no such game;
// an inner none when one of them has no `since` (smaller than any time).
std::optional<std::optional<int64_t>> earliest_since_without_id(const StoreState& state) {
  std::optional<std::optional<int64_t>> earliest;
  for (const WatchedGame& game : state.watched_games) {
    if (game.game_id) continue;
    // Once an inner none is taken it sticks, because later games fail every test. With sinces 500,
    // none, 300 the result is an inner none.
    if (!earliest || !game.since || (*earliest && *game.since < **earliest)) earliest = game.since;
  }
  return earliest;
}

// `found` counts new matches; `done` tells `bump_refresh_attempts` that the entry is finished.
struct KeyResult {
  uint64_t found = 0;
  bool done = false;
};

// The game's match fetched straight from Riot.
KeyResult import_directly(MatchStore& store, const AccountRow& account, std::string_view platform,
                          int64_t game_id, const RecordedMatchCallback& on_record, Clock& sleeper) {
  // For example, platform "EUW1" and game 123 give "EUW1_123".
  const std::string match_id = fill("{}_{}", platform, game_id);
  auto outcome = store_fetched_match(store, account.puuid, match_id, no_attempt_hook(), sleeper);
  // A failure is recorded as a sync issue, and the entry, neither found nor done, stays for
  // another try.
  if (!outcome) {
    record_sync_issue(store, sync_issue_from_error(outcome.error()));
    return {};
  }
  KeyResult result;
  clear_sync_issue(store, *outcome == StoreOutcome::Inserted);
  // Mastery, report and death recap follow only a newly inserted match.
  if (*outcome == StoreOutcome::Inserted) {
    refresh_mastery(store, account.puuid, no_attempt_hook());
    report_recorded_match(store, account.puuid, match_id, on_record);
    queue_death_recap_fetch(store, match_id);
    result.found = 1;
  }
  // Every outcome except UnknownToRiot finishes the entry; UnknownToRiot leaves it for the next
  // try.
  result.done = *outcome != StoreOutcome::UnknownToRiot;
  return result;
}

// The game imported through a refresh of the account; its entries stay (the refresh, the block
// resolution or a later direct try removes them).
KeyResult import_by_refresh(MatchStore& store, const AccountRow& account, GameKey key,
                            uint64_t deletion_mark, const ImportProgress& progress,
                            const RecordedMatchCallback& on_record, Clock& sleeper) {
  // The latest start before the refresh is what later tells a new match from an older one; a
  // failed read counts as none.
  auto latest_before = latest_match_start(store, account.puuid);
  const std::optional<int64_t> before = latest_before.ok() ? *latest_before : std::nullopt;
  const bool has_before = before.has_value();
  const int64_t before_ms = before.value_or(0);
  std::optional<std::optional<int64_t>> earliest;
  {
    auto state = store.state.lock();
    earliest = earliest_since_without_id(*state);
  }

  auto refreshed = refresh_account(store, riot_id_text(account.game_name, account.tag_line),
                                   deletion_mark, progress, sleeper);
  // A failed refresh or one with no new match counts as neither found nor done.
  if (!refreshed || refreshed->new_matches == 0) return {};
  KeyResult result{refreshed->new_matches, false};

  std::optional<std::string> candidate;
  {
    auto db = store.connection.lock();
    // With a game id the match is looked up by that id; without one, only the latest stored match
    // can be the candidate.
    if (key) {
      auto found = match_for_game(*db, account.puuid, *key);
      if (found.ok()) candidate = std::move(found).value();
    } else if (auto latest = latest_match(*db, account.puuid); latest.ok() && *latest) {
      const int64_t started = (*latest)->second;
      const bool later_than_before = has_before && started > before_ms;
      // If a game without id has a since, the latest match must start at or after it and after the
      // earlier latest. Otherwise it must only be later than the earlier latest. With since 1000
      // and earlier latest 5000, a start of 6000 is kept and 4000 is dropped.
      const bool keep = earliest && *earliest
                            ? started >= **earliest && (!has_before || started > before_ms)
                            : later_than_before;
      if (keep) candidate = std::move((*latest)->first);
    }
  }
  // Only reporting is left, since the refresh already stored the match.
  if (candidate) {
    report_recorded_match(store, account.puuid, *candidate, on_record);
    queue_death_recap_fetch(store, *candidate);
  }
  return result;
}

}  // namespace

bool bump_refresh_attempts(std::vector<WatchedGame>& games, GameKey key, int64_t now_ms,
                           bool done) {
  bool given_up = false;
  std::erase_if(games, [&](WatchedGame& game) {
    if (game.game_id != key || !is_due(game.next_try, now_ms)) return false;
    ++game.attempts;
    game.next_try = next_try_after(now_ms);
    const bool exhausted = game.attempts >= kGiveUpAttempts;
    // An exhausted entry that is also done is removed without counting as given up.
    if (exhausted && !done) given_up = true;
    return done || exhausted;
  });
  return given_up;
}

uint64_t import_watched_games(MatchStore& store, const std::optional<AccountRow>& active,
                              int64_t now_ms, uint64_t deletion_mark,
                              const ImportProgress& progress,
                              const RecordedMatchCallback& on_record, Clock& sleeper) {
  // Keys are copied out so the lock is released before any Riot request.
  std::vector<GameKey> keys;
  {
    auto state = store.state.lock();
    for (const WatchedGame& game : state->watched_games) {
      if (is_due(game.next_try, now_ms)) keys.push_back(game.game_id);
    }
  }
  std::sort(keys.begin(), keys.end());  // no id first, then by id
  // Each key is handled once; `bump_refresh_attempts` counts the try for every due entry sharing
  // it.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  uint64_t changes = 0;
  for (const GameKey& key : keys) {
    KeyResult result;
    // Without an active account the result stays zero and not done, so each due entry only counts
    // a failed try.
    if (active) {
      // The platform is read per key; a failed read, a missing platform or a missing game id falls
      // back to the refresh.
      auto platform = account_platform(store, active->puuid);
      if (platform.ok() && platform->has_value() && key) {
        result = import_directly(store, *active, **platform, *key, on_record, sleeper);
      } else {
        result =
            import_by_refresh(store, *active, key, deletion_mark, progress, on_record, sleeper);
      }
    }
    {
      auto state = store.state.lock();
      // The give-up issue is set only when no other issue is shown.
      if (bump_refresh_attempts(state->watched_games, key, now_ms, result.done) &&
          !state->last_issue) {
        state->last_issue = kLastGameNotYetAvailable;
      }
    }
    changes += result.found;
  }
  return changes;
}

void fetch_pending_matches(MatchStore& store, int64_t now_ms, Clock& sleeper) {
  // The pairs are copied so the state lock is released before any fetch.
  std::vector<std::pair<std::string, std::string>> due;
  {
    auto state = store.state.lock();
    for (const PendingFetch& fetch : state->pending_fetches) {
      if (is_due(fetch.next_try, now_ms)) due.emplace_back(fetch.puuid, fetch.match_id);
    }
  }

  for (const auto& [puuid, match_id] : due) {
    auto outcome = store_fetched_match(store, puuid, match_id, no_attempt_hook(), sleeper);
    {
      auto state = store.state.lock();
      auto& fetches = state->pending_fetches;
      // The entry is found again by key because it may have moved or gone meanwhile; a missing
      // entry is left alone.
      const auto entry = std::find_if(fetches.begin(), fetches.end(), [&](const PendingFetch& f) {
        return f.puuid == puuid && f.match_id == match_id;
      });
      if (entry != fetches.end()) {
        if (outcome.ok() && *outcome != StoreOutcome::UnknownToRiot) {
          fetches.erase(entry);
        } else {
          ++entry->attempts;
          entry->next_try = next_try_after(now_ms);
          if (entry->attempts >= kGiveUpAttempts) fetches.erase(entry);
        }
      }
      if (outcome.ok()) {
        // Success withdraws the watch's own issue from the last issue only if it is still the one
        // shown.
        if (state->watch_issue && state->last_issue == state->watch_issue) {
          state->last_issue.reset();
        }
        state->watch_issue.reset();
        continue;
      }
    }
    // The failure is recorded after the lock scope ends, and the return leaves the remaining due
    // fetches to a later pass.
    const SyncIssue issue = record_sync_issue(store, sync_issue_from_error(outcome.error()));
    store.state.lock()->watch_issue = issue;
    return;
  }
}

CoreResult<std::optional<std::string>> match_for_game(sqlite::Database& db, std::string_view puuid,
                                                      int64_t game_id) {
  // The game id is bound as text so SQL can append it to the LIKE pattern.
  return db.query_value<std::string>(kMatchForGame, puuid, std::to_string(game_id));
}

CoreResult<std::optional<std::pair<std::string, int64_t>>> latest_match(sqlite::Database& db,
                                                                        std::string_view puuid) {
  auto stmt = db.prepare(kLatestMatch);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(puuid); !bound) return err(std::move(bound).error());
  auto row = stmt->step();
  if (!row) return err(std::move(row).error());
  // No stored match gives an empty optional rather than an error.
  if (!*row) return std::optional<std::pair<std::string, int64_t>>();
  auto match_id = stmt->get<std::string>(0);
  if (!match_id) return err(std::move(match_id).error());
  auto started = stmt->get<int64_t>(1);
  if (!started) return err(std::move(started).error());
  return std::optional<std::pair<std::string, int64_t>>(
      std::pair{std::move(match_id).value(), *started});
}

}  // namespace th
