/*
 * Imports an account's Arena matches from Riot into the store. sync_account_matches picks the
 * start times, gathers match ids page by page through fetch_match_id_pages, then fetches and
 * stores each new one through store_fetched_match. Every Riot call is wrapped in
 * with_rate_limit_retry, and the user's import passes a hook that waits for the store to be idle
 * before each request. Before each page and each match, the account is looked up again, so
 * removing it mid-import ends the import with that lookup's error.
 */
#include "core/riot/import/import.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/capture/mastery/mastery.h"
#include "core/models/short_match.h"
#include "core/riot/retry.h"
#include "core/seasons/seasons.h"
#include "core/store/provisional.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "core/store/store.h"

namespace th {

namespace {

constexpr std::string_view kArenaGameMode = "CHERRY";

constexpr std::string_view kDropBlockText =
    "UPDATE end_of_game_blocks SET raw = '' WHERE match_id = ?1 AND raw != ''";

// The start times of a first import: the current season's start in seconds, then none; none
// alone when no season has started yet.
std::vector<std::optional<int64_t>> first_import_start_times(const MatchStore& store,
                                                             int64_t now_ms) {
  // Seasons are walked from the last listed backwards, and the first that has started by `now_ms`
  // is taken. A start of 1,700,000,000,123 ms gives 1,700,000,000 s, then none, meaning a second
  // pass over the whole history.
  for (auto season = store.seasons.rbegin(); season != store.seasons.rend(); ++season) {
    const int64_t start = start_ms(*season);
    if (start <= now_ms) return {start / 1000, std::nullopt};
  }
  return {std::nullopt};
}

}  // namespace

AttemptHook import_attempt_hook(MatchStore& store) {
  // The hook keeps a reference to `store`, so the store must outlive every request made with it.
  return [&store] { wait_until_idle(store); };
}

const AttemptHook& no_attempt_hook() {
  // A static, so the returned reference stays valid for callers that keep it as a const reference.
  static const AttemptHook kNothing = [] {};
  return kNothing;
}

CoreResult<std::vector<std::string>> fetch_match_id_pages(MatchStore& store, std::string_view puuid,
                                                          std::optional<int64_t> start_time,
                                                          PageHook hook, Clock& sleeper) {
  const AttemptHook attempt =
      hook == PageHook::Import ? import_attempt_hook(store) : no_attempt_hook();
  std::vector<std::string> ids;
  for (const uint32_t queue : kImportQueues) {
    // A page shorter than kMatchIdPageSize ends the queue. With 250 ids, the pages hold 100, 100
    // and 50. With exactly 200 ids, a third request comes back empty.
    for (uint64_t start = 0;; start += kMatchIdPageSize) {
      if (hook == PageHook::Import) {
        if (auto account = find_account(store, puuid); !account) {
          return err(std::move(account).error());
        }
      }
      auto page = with_rate_limit_retry(sleeper, [&] {
        return store.riot->match_ids_with_hook(puuid, queue, start, kMatchIdPageSize, start_time,
                                               attempt);
      });
      if (!page) return err(CoreError::from_riot(std::move(page).error()));
      const size_t count = page->size();
      ids.insert(ids.end(), std::make_move_iterator(page->begin()),
                 std::make_move_iterator(page->end()));
      if (count != kMatchIdPageSize) break;
    }
  }
  return ids;
}

CoreResult<StoreOutcome> store_fetched_match(MatchStore& store, std::string_view puuid,
                                             std::string_view match_id, const AttemptHook& hook,
                                             Clock& sleeper) {
  auto reply = with_rate_limit_retry(
      sleeper, [&] { return store.riot->match_by_id_with_hook(match_id, hook); });
  if (!reply) {
    // A match Riot does not know is an outcome, not an error, so one vanished id does not end the
    // import.
    if (reply.error().kind == RiotError::Kind::NotFound) return StoreOutcome::UnknownToRiot;
    return err(CoreError::from_riot(std::move(reply).error()));
  }
  const std::string& raw = *reply;

  auto payload = models::parse_stored_match(raw);
  if (!payload) return StoreOutcome::NotStorable;
  if (payload->info.gameMode != kArenaGameMode) return StoreOutcome::NotStorable;
  if (payload->info.queueId == kUnstoredArenaQueue) return StoreOutcome::NotStorable;
  const json::RawValue* participant = models::find_account_participant(*payload, puuid);
  if (participant == nullptr) return StoreOutcome::NotStorable;
  auto row = participant_match_row(*participant);
  if (!row) return StoreOutcome::NotStorable;
  // The stored id comes from the reply's metadata, not from the requested `match_id`.
  row->match_id = payload->metadata.matchId;
  row->started_at_ms = payload->info.gameStartTimestamp;
  row->provisional = false;

  WriteOutcome written;
  {
    // The lock covers only the write. It is released before the death recap is queued and taken
    // again for the block update.
    auto db = store.connection.lock();
    auto outcome = write_match_row(*db, puuid, *row, payload->info.queueId, raw);
    if (!outcome) return err(std::move(outcome).error());
    written = *outcome;
  }
  if (written == WriteOutcome::Replaced) {
    store.finalized_matches.fetch_add(1);
    queue_death_recap_fetch(store, match_id);
    auto db = store.connection.lock();
    (void)db->execute(kDropBlockText, match_id);  // the block only loses its kept text
  }
  // The values 0, 1 and 4 of WriteOutcome and StoreOutcome match, so the cast keeps the meaning.
  return static_cast<StoreOutcome>(written);
}

CoreResult<AccountRefresh> sync_account_matches(MatchStore& store, std::string_view puuid,
                                                const ImportProgress& progress, Clock& clock) {
  auto account = find_account(store, puuid);
  if (!account) return err(std::move(account).error());

  auto synced_until = read_meta_value(store, puuid);
  if (!synced_until) return err(std::move(synced_until).error());
  // A previous import gives a single start time. A first import gives the current season and then
  // everything before it.
  const std::vector<std::optional<int64_t>> start_times =
      synced_until->has_value()
          ? std::vector<std::optional<int64_t>>{import_start_seconds(*synced_until)}
          : first_import_start_times(store, std::max<int64_t>(0, clock.wall_ms()));

  auto known = final_match_ids(store, puuid);
  if (!known) return err(std::move(known).error());
  // It is seeded with the final ids, so stored matches are skipped. Ids seen again in a later
  // queue or pass are dropped too.
  std::unordered_set<std::string> seen = std::move(known).value();

  const AttemptHook hook = import_attempt_hook(store);
  AccountRefresh refresh{std::move(account).value(), 0, 0};
  uint64_t done = 0;
  uint64_t total = 0;
  bool first = true;
  for (const std::optional<int64_t>& start_time : start_times) {
    auto ids = fetch_match_id_pages(store, puuid, start_time, PageHook::Import, clock);
    if (!ids) return err(std::move(ids).error());
    // Provisional ids are added only on the first pass, whatever the start time, so each
    // provisional row is fetched once and can become final.
    if (first) {
      auto provisional = provisional_match_ids(store, puuid);
      if (!provisional) return err(std::move(provisional).error());
      ids->insert(ids->end(), std::make_move_iterator(provisional->begin()),
                  std::make_move_iterator(provisional->end()));
      first = false;
    }
    std::vector<std::string> kept;
    for (std::string& id : *ids) {
      if (seen.insert(id).second) kept.push_back(std::move(id));
    }
    // The total grows with each pass. If 30 are kept first and 200 later, progress reports out of
    // 30 and then out of 230.
    total += kept.size();
    if (progress) progress(done, total);
    for (const std::string& id : kept) {
      if (auto still = find_account(store, puuid); !still) return err(std::move(still).error());
      auto outcome = store_fetched_match(store, puuid, id, hook, clock);
      if (!outcome) return err(std::move(outcome).error());
      if (*outcome == StoreOutcome::Inserted) ++refresh.new_matches;
      ++done;
      if (progress) progress(done, total);
    }
  }

  // The synced-until value is written only after every pass has succeeded. An error earlier leaves
  // the next import starting from the old value.
  if (auto meta = set_account_meta(store, puuid); !meta) return err(std::move(meta).error());
  if (auto still = find_account(store, puuid); !still) return err(std::move(still).error());
  refresh_mastery(store, puuid, hook);
  auto stored = count_account_matches(store, puuid);
  if (!stored) return err(std::move(stored).error());
  refresh.stored_matches = *stored;
  return refresh;
}

}  // namespace th
