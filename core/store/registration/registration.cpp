/*
 * Registers, refreshes and activates accounts from their Riot ids. A registration is serialized by
 * the registration lock: it looks the Riot id up with rate-limit retries, upserts the account,
 * imports its matches starting 48 hours before its synced-until mark, then moves that mark
 * forward. `refresh_account` builds on this and prunes the watched games and pending fetches the
 * import made obsolete. `activate_account` also makes the account the active one, and
 * `refresh_active_account` picks the account to refresh from the client, the current active
 * account or a fallback Riot id.
 */
#include "core/store/registration/registration.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/capture/mastery/mastery.h"
#include "core/follow/friends.h"
#include "core/follow/riot_id.h"
#include "core/riot/retry.h"
#include "core/statistics/loading.h"
#include "core/store/directory.h"
#include "core/store/provisional.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "core/store/store.h"

namespace th {

namespace {

constexpr std::string_view kAccountStored = "SELECT 1 FROM accounts WHERE puuid = ?1";
// The WHERE clause leaves an unchanged row alone, so the change count is 0 when the names are the
// same and no directory reload follows.
constexpr std::string_view kUpsertAccount =
    "INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, ?2, ?3)\n"
    "  ON CONFLICT (puuid) DO UPDATE SET game_name = excluded.game_name,\n"
    "    tag_line = excluded.tag_line\n"
    "  WHERE game_name != excluded.game_name OR tag_line != excluded.tag_line";
// The SELECT yields no row for an account that is not stored, and NOT EXISTS skips the write when
// the value is already this puuid, so a change count above 0 means a real change.
constexpr std::string_view kSetLastActive =
    "INSERT OR REPLACE INTO meta (name, value)\n"
    "  SELECT 'last_active_puuid', ?1 FROM accounts WHERE puuid = ?1\n"
    "  AND NOT EXISTS (SELECT 1 FROM meta WHERE name = 'last_active_puuid' AND value = ?1)";

// Inserts the account or updates its names; reloads the directory when a row changed. `db` is
// the store's connection, locked by the caller.
CoreResult<void> write_account(MatchStore& store, sqlite::Database& db,
                               const models::Account& account, uint64_t deletion_mark) {
  // Once any account has been deleted since the caller took `deletion_mark`, only a puuid that is
  // still stored may be written. An account removed during the pass is then not brought back.
  if (store.deletion_count.load() != deletion_mark) {
    auto stored = db.query_value<int64_t>(kAccountStored, account.puuid);
    if (!stored) return err(std::move(stored).error());
    if (!stored->has_value()) return err(CoreError::account_not_registered(account.puuid));
  }
  auto changed = db.execute(kUpsertAccount, account.puuid, account.gameName, account.tagLine);
  if (!changed) return err(std::move(changed).error());
  if (*changed > 0) return reload_account_directory(store, db);
  return {};
}

// Writes "last_active_puuid" for a stored account when it changes, with the directory reload.
CoreResult<void> write_last_active(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  auto changed = db->execute(kSetLastActive, puuid);
  if (!changed) return err(std::move(changed).error());
  if (*changed > 0) return reload_account_directory(store, *db);
  return {};
}

// Reads the in-memory directory snapshot without touching the database.
bool directory_holds(MatchStore& store, std::string_view puuid) {
  const std::shared_ptr<const AccountDirectory> directory = account_directory(store);
  return std::any_of(directory->rows.begin(), directory->rows.end(),
                     [&](const AccountRow& row) { return row.puuid == puuid; });
}

}  // namespace

CoreResult<AccountRefresh> upsert_account_from_riot(MatchStore& store, std::string_view riot_id,
                                                    uint64_t deletion_mark,
                                                    const ImportProgress& progress,
                                                    Clock& sleeper) {
  // Held for the whole registration, import included, so two registrations never interleave their
  // imports or meta writes.
  const std::lock_guard<std::mutex> registration(store.registration_lock);

  const std::optional<RiotIdParts> parts = split_riot_id(riot_id);
  if (!parts) return err(CoreError::invalid_riot_id(std::string(riot_id)));

  auto found = with_rate_limit_retry(
      sleeper, [&] { return store.riot->account_by_riot_id(parts->game_name, parts->tag_line); });
  if (!found) return err(CoreError::from_riot(std::move(found).error()));
  const models::Account& account = *found;

  {
    // The connection lock is scoped to the write alone. The reads below each take it themselves.
    auto db = store.connection.lock();
    if (auto written = write_account(store, *db, account, deletion_mark); !written) {
      return err(std::move(written).error());
    }
  }

  auto synced_until = read_meta_value(store, account.puuid);
  if (!synced_until) return err(std::move(synced_until).error());
  // A null synced-until value gives no start time, so the import fetches without a lower bound.
  auto imported = import_recent_matches(store, account.puuid, import_start_seconds(*synced_until),
                                        progress, sleeper);
  if (!imported) return err(std::move(imported).error());
  // Runs only after a successful import. A failed import leaves the old synced-until mark, so the
  // next registration covers the same window again.
  if (auto meta = set_account_meta(store, account.puuid); !meta) {
    return err(std::move(meta).error());
  }
  auto stored = count_account_matches(store, account.puuid);
  if (!stored) return err(std::move(stored).error());

  clear_sync_issue(store, *imported > 0);
  store.state.lock()->block_pass_requested = true;
  return AccountRefresh{AccountRow{account.puuid, account.gameName, account.tagLine}, *imported,
                        *stored};
}

CoreResult<uint64_t> import_recent_matches(MatchStore& store, std::string_view puuid,
                                           std::optional<int64_t> start_time,
                                           const ImportProgress& progress, Clock& sleeper) {
  // Final match ids seed `seen` below, so listed ids that are already final are skipped.
  // Provisional ids are appended after the listed ones so they are fetched again. Example: final
  // {A}, listed [A, B, C], provisional [C, D] gives ids [B, C, D] and a total of 3.
  auto known = final_match_ids(store, puuid);
  if (!known) return err(std::move(known).error());
  auto listed = fetch_match_id_pages(store, puuid, start_time, PageHook::None, sleeper);
  if (!listed) return err(std::move(listed).error());
  auto provisional = provisional_match_ids(store, puuid);
  if (!provisional) return err(std::move(provisional).error());
  listed->insert(listed->end(), std::make_move_iterator(provisional->begin()),
                 std::make_move_iterator(provisional->end()));

  std::unordered_set<std::string> seen = std::move(known).value();
  std::vector<std::string> ids;
  for (std::string& id : *listed) {
    if (seen.insert(id).second) ids.push_back(std::move(id));
  }

  const uint64_t total = ids.size();
  if (progress) progress(0, total);
  uint64_t inserted = 0;
  uint64_t done = 0;
  // Each match is committed by itself. An error stops the loop but keeps the matches already
  // stored.
  for (const std::string& id : ids) {
    auto outcome = store_fetched_match(store, puuid, id, no_attempt_hook(), sleeper);
    if (!outcome) return err(std::move(outcome).error());
    ++done;
    if (progress) progress(done, total);
    // Only fresh inserts are counted. A provisional row replaced by its final match is not a new
    // match.
    if (*outcome == StoreOutcome::Inserted) ++inserted;
  }
  return inserted;
}

RefreshResult refresh_account(MatchStore& store, std::string_view riot_id, uint64_t deletion_mark,
                              const ImportProgress& progress, Clock& sleeper) {
  auto registered = upsert_account_from_riot(store, riot_id, deletion_mark, progress, sleeper);
  // The failure is recorded as the store's sync issue and also returned.
  if (!registered) return err(record_sync_issue(store, sync_issue_from_error(registered.error())));
  const AccountRefresh& refresh = *registered;
  const std::string& puuid = refresh.account.puuid;

  if (refresh.new_matches != 0) {
    auto latest = latest_match_start(store, puuid);
    // When reading the latest start fails, only the watched games without a `since` are dropped.
    const std::optional<int64_t> latest_start = latest.ok() ? *latest : std::nullopt;
    auto state = store.state.lock();
    // Games with a game id are kept. An idless game is dropped when it has no `since`, or when it
    // started at or before the newest stored match, which the import now covers.
    std::erase_if(state->watched_games, [&](const WatchedGame& game) {
      if (game.game_id) return false;
      return !game.since || (latest_start && *game.since <= *latest_start);
    });
  }

  // A pending fetch of this account is dropped once its match is no longer provisional. If the
  // read fails, every pending fetch is kept.
  if (auto provisional = provisional_match_ids(store, puuid); provisional.ok()) {
    const std::unordered_set<std::string> still(provisional->begin(), provisional->end());
    auto state = store.state.lock();
    std::erase_if(state->pending_fetches, [&](const PendingFetch& fetch) {
      return fetch.puuid == puuid && !still.contains(fetch.match_id);
    });
  }

  // The mastery refresh's result is not checked, so its failure does not fail the refresh.
  refresh_mastery(store, puuid, no_attempt_hook());
  return std::move(registered).value();
}

RefreshResult activate_account(MatchStore& store, std::string_view riot_id, uint64_t deletion_mark,
                               const ImportProgress& progress, Clock& sleeper) {
  RefreshResult refreshed = refresh_account(store, riot_id, deletion_mark, progress, sleeper);

  std::optional<AccountRow> account;
  if (refreshed) {
    account = refreshed->account;
  } else if (auto listed = list_accounts(store); listed.ok()) {
    account = find_account_by_riot_id(std::move(listed).value(), riot_id);
  }

  if (account) {
    if (auto written = write_last_active(store, account->puuid); !written) {
      // A failed last-active write is only recorded and does not fail the activation.
      record_sync_issue(store, sync_issue_from_error(written.error()));
    }
  }

  {
    auto state = store.state.lock();
    // An account missing from the directory snapshot leaves the active account unchanged and
    // yields NoAccount.
    if (account && !directory_holds(store, account->puuid)) {
      return err(SyncIssue{SyncIssue::Kind::NoAccount, {}});
    }
    // With no account found, this clears the active account.
    state->active_account = account;
    if (refreshed) {
      state->refreshed_riot_id = std::string(riot_id);
      state->activation_retry_at.reset();
    } else {
      state->refreshed_riot_id.reset();
    }
  }
  return refreshed;
}

RefreshResult refresh_active_account(MatchStore& store, const ImportProgress& progress,
                                     Clock& sleeper) {
  // Taken before any work, so any deletion during this pass makes `write_account` check that the
  // account is still stored.
  const uint64_t deletion_mark = store.deletion_count.load();
  const RefreshPass pass(store);

  std::optional<std::string> client_riot_id;
  std::optional<AccountRow> active;
  {
    // The state is copied and its lock released before the slow refresh below.
    auto state = store.state.lock();
    client_riot_id = state->client_riot_id;
    active = state->active_account;
  }

  // Each branch below replaces this initial value.
  RefreshResult result = err(SyncIssue{SyncIssue::Kind::NoAccount, {}});
  if (client_riot_id) {
    result = activate_account(store, *client_riot_id, deletion_mark, progress, sleeper);
  } else if (!active) {
    if (std::optional<std::string> fallback = fallback_riot_id(store)) {
      result = activate_account(store, *fallback, deletion_mark, progress, sleeper);
    } else {
      result = err(record_sync_issue(store, SyncIssue{SyncIssue::Kind::NoAccount, {}}));
    }
  } else {
    result = refresh_account(store, riot_id_text(active->game_name, active->tag_line),
                             deletion_mark, progress, sleeper);
  }

  check_progress_counter(store);
  return result;
}

}  // namespace th
