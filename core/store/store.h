#pragma once
// MatchStore: the one handle through which the core reaches its data and services. It holds the
// season table, the champion data source with its portraits folder, the Riot web API and the
// League client as owned interface objects, and, each behind its own lock, the database
// connection, the account directory, the shared status, the death-recap queue and the set of
// death-recap fetches in flight.
//
// The application opens it once, completes it with the builders (open_store, with_seasons,
// with_champion_source, with_league_client, in that order), then shares it for the life of the
// process. After that only the locked members change.
//
// Lock order: registration_lock, then the connection lock, then the state lock, then the
// directory lock. Nothing is taken while the directory lock is held; no operation takes the
// connection lock while it holds the state lock (account deletion alone holds the state lock
// inside the connection lock). No Riot, client or database request and no sleep runs under the
// state lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/champions/source/champion_source.h"
#include "core/error/error.h"
#include "core/league_client/api/league_client_api.h"
#include "core/riot/api/riot_api.h"
#include "core/seasons/seasons.h"
#include "core/store/guarded.h"
#include "core/store/records.h"
#include "core/store/sqlite.h"
#include "core/store/state.h"

namespace th {

class MatchStore;

class MatchStore {
 public:
  MatchStore(std::vector<Season> seasons, std::unique_ptr<RiotApi> riot,
             sqlite::Database connection, std::shared_ptr<const AccountDirectory> directory);
  MatchStore(const MatchStore&) = delete;
  MatchStore& operator=(const MatchStore&) = delete;

  // Fixed once the store is shared; read without a lock.
  std::vector<Season> seasons;  // sorted by start date
  std::unique_ptr<ChampionSource> champion_source;
  std::filesystem::path portraits_folder;
  std::unique_ptr<RiotApi> riot;  // its operations are safe on any thread

  Guarded<sqlite::Database> connection;
  Guarded<std::shared_ptr<const AccountDirectory>> directory;  // never null

  std::unique_ptr<LeagueClientApi> league_client;  // fixed once shared; may be null

  Guarded<StoreState> state;

  // Read without any lock. Raised each time a provisional row becomes the final match, and by
  // each account deletion.
  std::atomic<uint64_t> finalized_matches{0};
  std::atomic<uint64_t> deletion_count{0};

  // Match ids whose death recap is to be fetched, first in first out, no duplicates while
  // queued; `death_recap_ready` is paired with its lock and woken once per queued id.
  Guarded<std::deque<std::string>> death_recap_queue;
  std::condition_variable death_recap_ready;

  // Match ids whose timeline is being fetched; `recap_fetch_released` is paired with its lock
  // and woken (all waiters) whenever an id leaves the set.
  Guarded<std::unordered_set<std::string>> recap_fetches_in_flight;
  std::condition_variable recap_fetch_released;

  // Paired with the state lock; woken (all waiters) when a refresh or watch pass ends.
  std::condition_variable idle_changed;

  // Held for the whole of an account registration, so two never interleave.
  std::mutex registration_lock;

  // The last successful read of an account's match summaries with the connection's change
  // marks at that time (rows changed through this connection, commits of other connections,
  // the schema's version);
  // a read that finds both unchanged is answered from here. Touched only under the connection
  // lock.
  struct SummaryCache {
    std::string puuid;
    int64_t changes = -1;
    int64_t data_version = -1;
    int64_t schema_version = -1;
    std::vector<MatchSummary> rows;
  };
  SummaryCache account_summaries;

  // A seam for tests: when set, a block pass calls it between its open-block query and the
  // state step that follows, with no lock held. Empty in the program.
  std::function<void()> after_open_block_query;
};

// Opens (creating when missing) the database at `path`, made absolute first, applies the schema
// and its migrations, loads the account directory and starts with the shipped season table. On
// failure every part, `riot` included, is released and the error is `Storage`.
CoreResult<std::unique_ptr<MatchStore>> open_store(const std::filesystem::path& path,
                                                   std::unique_ptr<RiotApi> riot);

// A copy of the store's season table, in table order.
std::vector<Season> list_seasons(const MatchStore& store);

// Builders, used only before the store is shared.
// Makes `seasons`, sorted by start date (stable), the store's table.
std::unique_ptr<MatchStore> with_seasons(std::unique_ptr<MatchStore> store,
                                         std::vector<Season> seasons);
// Replaces the champion source and the portraits folder together.
std::unique_ptr<MatchStore> with_champion_source(std::unique_ptr<MatchStore> store,
                                                 std::unique_ptr<ChampionSource> source,
                                                 std::filesystem::path portraits_folder);
// Replaces the League client link; a previous one is released before the new one is attached.
std::unique_ptr<MatchStore> with_league_client(std::unique_ptr<MatchStore> store,
                                               std::unique_ptr<LeagueClientApi> client);

}  // namespace th
