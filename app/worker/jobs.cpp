/*
 * Runs the window's background jobs against the match store. Each run_ function does its store
 * work on the calling thread and reports through the WorkerSender. Store errors become text
 * through fill and core_error_message, and most run_ functions also catch exceptions themselves
 * and post an internal-error result. Each spawn_ function moves its arguments into a lambda and
 * hands it to spawn_job_frame with a fallback message. The frame posts that fallback if the body
 * throws or the thread cannot be started. Generation and request numbers are echoed back unchanged
 * in the result messages.
 */
#include "app/worker/jobs.h"

#include <utility>

#include "app/text/text.h"
#include "app/worker/pacing.h"
#include "core/death_recap/aggregate.h"
#include "core/follow/friends.h"
#include "core/recap/recap.h"
#include "core/riot/import/import.h"
#include "core/statistics/statistics.h"
#include "core/store/queries.h"
#include "core/store/registration/registration.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// User-facing texts; fill puts the cause in place of {} in the last two.
constexpr char kInternalError[] = "erreur interne";
constexpr char kStatisticsUnavailable[] = "Statistiques indisponibles : {}";
constexpr char kMatchesUnavailable[] = "Parties indisponibles : {}";

// The catalog a job aggregates with: the one it was given, or the empty catalog.
const Catalog& catalog_of(const SharedCatalog& catalog) {
  // A function-local static, built once on first use, so the returned reference stays valid after
  // the call on every thread.
  static const Catalog empty;
  return catalog ? *catalog : empty;
}

Result<Statistics, std::string> statistics_of(MatchStore& store, const std::string& puuid,
                                              const StatisticsQuery& query) {
  CoreResult<Statistics> loaded = load_statistics(store, puuid, query);
  // A store error becomes the unavailable-statistics text, with the core error message filled into
  // its placeholder.
  if (!loaded.ok()) return err(fill(kStatisticsUnavailable, core_error_message(loaded.error())));
  return std::move(loaded).value();
}

Result<DeathRecapStatus, std::string> death_text_of(CoreResult<DeathRecapStatus> death) {
  if (!death.ok()) return err(core_error_message(death.error()));
  return std::move(death).value();
}

std::vector<MatchListEntry> entries_of(const std::vector<MatchSummary>& summaries) {
  std::vector<MatchListEntry> out;
  out.reserve(summaries.size());
  for (const MatchSummary& s : summaries) out.push_back(recent_match_row(s));
  return out;
}

// Only reorders arguments: the sender is passed by value into spawn_job_frame, so the job holds
// its own copy.
bool spawn(const ThreadStarter& start, const WorkerSender& sender, WorkerMessage fallback,
           JobBody body) {
  return spawn_job_frame(sender, std::move(fallback), std::move(body), start);
}

}  // namespace

MatchListEntry recent_match_row(const MatchSummary& summary) {
  const QueueKind queue = queue_kind_of(summary.queue_id);
  return MatchListEntry{
      summary.match_id,
      summary.champion_name,
      format_local_date_time(to_local_date_time(summary.started_at_ms)),
      {static_cast<int32_t>(queue_kind_code(queue)), static_cast<int32_t>(summary.queue_id)},
      summary.started_at_ms,
      summary.champion_id,
      summary.provisional,
      summary.win,
      summary.placement,
  };
}

// Each progress step is posted straight to the sender, with no pacing. Accounts is posted after
// the refresh whatever its outcome, carrying the store's current sync status.
void run_account_refresh(MatchStore& store, const WorkerSender& sender, Clock& clock) {
  // The result is dropped: its issue, if any, is in the store's shared status already.
  (void)refresh_active_account(
      store,
      [&sender](uint64_t done, uint64_t total) {
        (void)sender.send(msg::Progress{done, total});
      },
      clock);
  (void)sender.send(msg::Accounts{sync_status(store)});
}

void run_statistics_job(MatchStore& store, const std::string& puuid, const StatisticsQuery& query,
                        const std::optional<StatisticsQuery>& second, uint64_t generation,
                        const WorkerSender& sender) {
  // Filled on both the normal path and the catch path, so exactly one Statistics message is
  // posted.
  std::optional<msg::Statistics> out;
  try {
    Result<Statistics, std::string> first = statistics_of(store, puuid, query);
    std::optional<Result<Statistics, std::string>> other;
    // Without a second query, `other` stays empty in the message.
    if (second) other = statistics_of(store, puuid, *second);
    // A failed count is posted as false with 0 rather than as an error.
    const CoreResult<uint64_t> count = count_account_matches(store, puuid);  // an error is dropped
    out.emplace(msg::Statistics{count.ok(), count.ok() ? *count : 0, std::move(first), generation,
                                std::move(other)});
  } catch (...) {
    const std::string text = fill(kStatisticsUnavailable, kInternalError);
    std::optional<Result<Statistics, std::string>> other;
    // On an exception both results carry the same internal-error text, and `second` still decides
    // whether the second result is present.
    if (second) other.emplace(err(text));
    out.emplace(msg::Statistics{false, 0, err(text), generation, std::move(other)});
  }
  (void)sender.send(std::move(*out));
}

Result<std::vector<MatchListEntry>, std::string> load_match_list(MatchStore& store,
                                                                 const std::string& puuid) {
  CoreResult<std::vector<MatchSummary>> rows = load_account_matches(store, puuid);
  if (!rows.ok()) return err(fill(kMatchesUnavailable, core_error_message(rows.error())));
  // Reversed because the store returns oldest first: matches stored as A, B, C are listed C, B, A.
  std::vector<MatchSummary> newest_first(rows->rbegin(), rows->rend());  // stored oldest first
  return entries_of(newest_first);
}

void run_match_rows_job(MatchStore& store, const std::string& puuid, uint64_t generation,
                        const WorkerSender& sender) {
  std::optional<Result<std::vector<MatchListEntry>, std::string>> rows;
  try {
    rows.emplace(load_match_list(store, puuid));
  } catch (...) {
    rows.emplace(err(fill(kMatchesUnavailable, kInternalError)));
  }
  (void)sender.send(msg::MatchRows{std::move(*rows), generation});
}

RecapBundle load_recap_bundle(MatchStore& store, const std::string& puuid,
                              const std::string& match_id, const SharedCatalog& catalog) {
  CoreResult<std::optional<MatchRecap>> recap = load_match_recap(store, puuid, match_id);
  if (!recap.ok()) return {err(core_error_message(recap.error())), DeathRecapStatus{}};
  // A match the store does not have gives no recap and a default death status, not an error.
  if (!recap->has_value()) return {std::nullopt, DeathRecapStatus{}};
  Result<DeathRecapStatus, std::string> death =
      death_text_of(load_death_recap(store, **recap, catalog_of(catalog)));
  // The recap is moved out only after the death recap has been computed, because that step reads
  // it through **recap.
  return {std::move(recap).value(), std::move(death)};
}

void run_recap_job(MatchStore& store, const std::string& puuid, const std::string& match_id,
                   const SharedCatalog& catalog, uint64_t generation, const WorkerSender& sender) {
  std::optional<RecapBundle> bundle;
  try {
    bundle.emplace(load_recap_bundle(store, puuid, match_id, catalog));
  } catch (...) {
    // On an exception both halves of the bundle get the bare internal-error text, without the
    // unavailable-matches wording.
    bundle.emplace(RecapBundle{err(std::string(kInternalError)), err(std::string(kInternalError))});
  }
  (void)sender.send(
      msg::Recap{std::move(bundle->recap), std::move(bundle->death), catalog, generation});
}

void run_death_recap_job(MatchStore& store, const MatchRecap& recap, const SharedCatalog& catalog,
                         bool fetch, const WorkerSender& sender, Clock& clock) {
  // No try here: under spawn_death_recap_job an exception escapes to the job frame, which posts
  // the DeathRecap fallback. fetch picks get_death_recap, which also takes the clock, over
  // load_death_recap, and the flag is echoed in the message.
  Result<DeathRecapStatus, std::string> result =
      death_text_of(fetch ? get_death_recap(store, recap, catalog_of(catalog), clock)
                          : load_death_recap(store, recap, catalog_of(catalog)));
  (void)sender.send(msg::DeathRecap{std::move(result), recap.match_id, catalog, fetch});
}

void run_recent_matches_job(MatchStore& store, const std::string& puuid, const std::string& season,
                            uint32_t champion_id, uint64_t request, const WorkerSender& sender) {
  std::optional<Result<std::vector<MatchListEntry>, std::string>> rows;
  try {
    // Unlike load_match_list, these rows are not reversed, because they are already newest first.
    CoreResult<std::vector<MatchSummary>> recent =
        recent_champion_matches(store, puuid, champion_id, season, 5);
    if (recent.ok()) {
      rows.emplace(entries_of(*recent));  // newest first already
    } else {
      rows.emplace(err(fill(kMatchesUnavailable, core_error_message(recent.error()))));
    }
  } catch (...) {
    rows.emplace(err(fill(kMatchesUnavailable, kInternalError)));
  }
  (void)sender.send(msg::RecentMatches{std::move(*rows), request});
}

// No try here either: add_friend's result is posted as it is, and an exception falls to the
// frame's FriendImportFailed fallback.
void run_add_friend(MatchStore& store, const std::string& riot_id, const WorkerSender& sender,
                    Clock& clock) {
  (void)sender.send(msg::FriendAdded{add_friend(store, riot_id, clock)});
}

std::optional<std::string> import_hint(const CoreResult<AccountRefresh>& result) {
  // A successful sync and an account that is not registered both give no hint. Any other error is
  // mapped to a sync issue and that issue's hint.
  if (result.ok() || result.error().kind == CoreError::Kind::AccountNotRegistered) {
    return std::nullopt;
  }
  return sync_issue_hint(sync_issue_from_error(result.error()));
}

void run_import(MatchStore& store, const std::string& puuid, const WorkerSender& sender,
                Clock& clock) {
  // Progress goes through ImportProgressPacer, unlike run_account_refresh, which posts each step
  // directly.
  ImportProgressPacer progress(sender, clock, puuid);
  const CoreResult<AccountRefresh> result = sync_account_matches(
      store, puuid, [&progress](uint64_t done, uint64_t total) { progress(done, total); }, clock);
  (void)sender.send(msg::ImportDone{puuid, import_hint(result)});
}

bool spawn_account_refresh(StoreHandle store, const WorkerSender& sender, Clock& clock,
                           const ThreadStarter& start) {
  // RefreshFailed is the fallback. The store handle moves into the lambda, but the clock is
  // captured by reference, so the caller's clock must outlive the thread.
  return spawn(start, sender, msg::RefreshFailed{},
               [store = std::move(store), &clock](const WorkerSender& s) {
                 run_account_refresh(*store, s, clock);
               });
}

bool spawn_statistics_job(StoreHandle store, std::string puuid, StatisticsQuery filters,
                          std::optional<StatisticsQuery> second, uint64_t generation,
                          const WorkerSender& sender, const ThreadStarter& start) {
  // The fallback tags a failure with BackgroundJob::Statistics; all arguments move into the
  // lambda, so the thread owns its own copies.
  return spawn(start, sender, msg::BackgroundFailed{BackgroundJob::Statistics},
               [store = std::move(store), puuid = std::move(puuid), filters = std::move(filters),
                second = std::move(second), generation](const WorkerSender& s) {
                 run_statistics_job(*store, puuid, filters, second, generation, s);
               });
}

bool spawn_match_rows_job(StoreHandle store, std::string puuid, uint64_t generation,
                          const WorkerSender& sender, const ThreadStarter& start) {
  return spawn(start, sender, msg::BackgroundFailed{BackgroundJob::MatchRows},
               [store = std::move(store), puuid = std::move(puuid), generation](
                   const WorkerSender& s) { run_match_rows_job(*store, puuid, generation, s); });
}

bool spawn_recap_job(StoreHandle store, std::string puuid, std::string match_id,
                     SharedCatalog catalog, uint64_t generation, const WorkerSender& sender,
                     const ThreadStarter& start) {
  return spawn(start, sender, msg::BackgroundFailed{BackgroundJob::Recap},
               [store = std::move(store), puuid = std::move(puuid), match_id = std::move(match_id),
                catalog = std::move(catalog), generation](const WorkerSender& s) {
                 run_recap_job(*store, puuid, match_id, catalog, generation, s);
               });
}

bool spawn_death_recap_job(StoreHandle store, MatchRecap recap, SharedCatalog catalog, bool fetch,
                           const WorkerSender& sender, Clock& clock, const ThreadStarter& start) {
  // As in the account refresh, the clock is captured by reference while the recap and catalog are
  // moved in.
  return spawn(start, sender, msg::BackgroundFailed{BackgroundJob::DeathRecap},
               [store = std::move(store), recap = std::move(recap), catalog = std::move(catalog),
                fetch, &clock](const WorkerSender& s) {
                 run_death_recap_job(*store, recap, catalog, fetch, s, clock);
               });
}

bool spawn_recent_matches_job(StoreHandle store, std::string puuid, std::string season,
                              uint32_t champion_id, uint64_t request, const WorkerSender& sender,
                              const ThreadStarter& start) {
  // This job's fallback carries BackgroundJob::None rather than a job of its own.
  return spawn(start, sender, msg::BackgroundFailed{BackgroundJob::None},
               [store = std::move(store), puuid = std::move(puuid), season = std::move(season),
                champion_id, request](const WorkerSender& s) {
                 run_recent_matches_job(*store, puuid, season, champion_id, request, s);
               });
}

bool spawn_add_friend(StoreHandle store, std::string riot_id, const WorkerSender& sender,
                      Clock& clock, const ThreadStarter& start) {
  // Adding a friend and importing share the FriendImportFailed fallback; both capture the clock by
  // reference.
  return spawn(start, sender, msg::FriendImportFailed{},
               [store = std::move(store), riot_id = std::move(riot_id),
                &clock](const WorkerSender& s) { run_add_friend(*store, riot_id, s, clock); });
}

bool spawn_import(StoreHandle store, std::string puuid, const WorkerSender& sender, Clock& clock,
                  const ThreadStarter& start) {
  return spawn(start, sender, msg::FriendImportFailed{},
               [store = std::move(store), puuid = std::move(puuid), &clock](const WorkerSender& s) {
                 run_import(*store, puuid, s, clock);
               });
}

}  // namespace th
