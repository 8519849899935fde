#pragma once
// The one-shot jobs of the main page: each runs on a new thread in the job frame, calls one or
// two core operations, posts one result message and ends. Error results travel as French texts
// inside that message; where a job guards its core calls itself, an unexpected failure there
// also gives a normal message whose text says "erreur interne". Only a failure outside those
// guards posts the prebuilt fallback. A job whose thread the system refuses posts its fallback
// at once instead, and the program goes on.

#include <optional>
#include <string>

#include "app/worker/frame.h"
#include "app/worker/threads.h"
#include "app/worker/worker_message.h"
#include "core/statistics/loading.h"
#include "core/util/clock.h"

namespace th {

// The bodies, run on the calling thread.
void run_account_refresh(MatchStore& store, const WorkerSender& sender, Clock& clock);
void run_statistics_job(MatchStore& store, const std::string& puuid, const StatisticsQuery& query,
                        const std::optional<StatisticsQuery>& second, uint64_t generation,
                        const WorkerSender& sender);
void run_match_rows_job(MatchStore& store, const std::string& puuid, uint64_t generation,
                        const WorkerSender& sender);
void run_recap_job(MatchStore& store, const std::string& puuid, const std::string& match_id,
                   const SharedCatalog& catalog, uint64_t generation, const WorkerSender& sender);
void run_death_recap_job(MatchStore& store, const MatchRecap& recap, const SharedCatalog& catalog,
                         bool fetch, const WorkerSender& sender, Clock& clock);
void run_recent_matches_job(MatchStore& store, const std::string& puuid, const std::string& season,
                            uint32_t champion_id, uint64_t request, const WorkerSender& sender);
void run_add_friend(MatchStore& store, const std::string& riot_id, const WorkerSender& sender,
                    Clock& clock);
void run_import(MatchStore& store, const std::string& puuid, const WorkerSender& sender,
                Clock& clock);

// The account's stored matches as match-list rows, newest first, or
// "Parties indisponibles : {}" with the error's text.
Result<std::vector<MatchListEntry>, std::string> load_match_list(MatchStore& store,
                                                                 const std::string& puuid);

// The recap part and the death part of a Recap message.
struct RecapBundle {
  Result<std::optional<MatchRecap>, std::string> recap;
  Result<DeathRecapStatus, std::string> death;
};
RecapBundle load_recap_bundle(MatchStore& store, const std::string& puuid,
                              const std::string& match_id, const SharedCatalog& catalog);

// The hint of a failed import; none for success and for an account removed meanwhile.
std::optional<std::string> import_hint(const CoreResult<AccountRefresh>& result);

// One stored match as the match list and the in-game page show it: every field of the summary
// with its queue class and the text of its start in local time.
MatchListEntry recent_match_row(const MatchSummary& summary);

// The spawn operations: one job each on a new thread with its prebuilt fallback (RefreshFailed
// for the account refresh, FriendImportFailed for the add-friend and import jobs, BackgroundFailed
// naming the job otherwise). False when the thread could not be created and the fallback was
// posted instead.
bool spawn_account_refresh(StoreHandle store, const WorkerSender& sender,
                           Clock& clock = system_clock(),
                           const ThreadStarter& start = system_thread_starter());
bool spawn_statistics_job(StoreHandle store, std::string puuid, StatisticsQuery filters,
                          std::optional<StatisticsQuery> second, uint64_t generation,
                          const WorkerSender& sender,
                          const ThreadStarter& start = system_thread_starter());
bool spawn_match_rows_job(StoreHandle store, std::string puuid, uint64_t generation,
                          const WorkerSender& sender,
                          const ThreadStarter& start = system_thread_starter());
bool spawn_recap_job(StoreHandle store, std::string puuid, std::string match_id,
                     SharedCatalog catalog, uint64_t generation, const WorkerSender& sender,
                     const ThreadStarter& start = system_thread_starter());
bool spawn_death_recap_job(StoreHandle store, MatchRecap recap, SharedCatalog catalog, bool fetch,
                           const WorkerSender& sender, Clock& clock = system_clock(),
                           const ThreadStarter& start = system_thread_starter());
bool spawn_recent_matches_job(StoreHandle store, std::string puuid, std::string season,
                              uint32_t champion_id, uint64_t request, const WorkerSender& sender,
                              const ThreadStarter& start = system_thread_starter());
bool spawn_add_friend(StoreHandle store, std::string riot_id, const WorkerSender& sender,
                      Clock& clock = system_clock(),
                      const ThreadStarter& start = system_thread_starter());
bool spawn_import(StoreHandle store, std::string puuid, const WorkerSender& sender,
                  Clock& clock = system_clock(),
                  const ThreadStarter& start = system_thread_starter());

}  // namespace th
