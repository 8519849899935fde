#pragma once
// Death recaps as stored: the damage items that Riot's match timeline records for every champion
// kill, kept in `death_recap_entries`, with one `death_recap_fetches` row per match that records
// the fetch (refused or not). A match's timeline is fetched once, by one thread at a time: the
// store's set of fetches in flight holds the match ids being fetched.
//
// Locks: the queue lock, the in-flight lock and the connection lock are each taken alone, never
// two at once, and none is held while the Riot web API is called or a timeline is parsed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/store/sqlite.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

// One damage item of a champion kill, in the column order of `death_recap_entries`.
struct DeathRecapEntry {
  int64_t timestamp_ms = 0;  // of the kill
  uint32_t victim_id = 0;    // participant id of the champion who died
  uint32_t source_id = 0;    // participant id of the damage's source
  std::string name;
  std::string spell_name;
  std::optional<int32_t> spell_slot;
  std::string kind;
  bool basic = false;
  double physical = 0;
  double magic = 0;
  double true_damage = 0;

  bool operator==(const DeathRecapEntry&) const = default;
};

enum class DeathRecapFetchStatus {
  NotFetched,  // no fetch row
  Fetched,     // the timeline is stored (possibly without any entry)
  Refused,     // the timeline was refused for this match
};

// The fetch state of a match, read under the connection lock.
CoreResult<DeathRecapFetchStatus> death_recap_fetch_status(MatchStore& store,
                                                           std::string_view match_id);

// The stored entries of a match in insertion (timeline) order; the caller holds the connection
// lock.
CoreResult<std::vector<DeathRecapEntry>> read_death_recap_entries(sqlite::Database& db,
                                                                  std::string_view match_id);

// The entries of every "CHAMPION_KILL" event of a timeline reply, in timeline order. A reply that
// does not read as a timeline is the Riot error "Chronologie illisible : {}".
CoreResult<std::vector<DeathRecapEntry>> timeline_death_entries(std::string_view timeline_json);

// Replaces the match's entries and records the fetch, in one transaction; none stands for a
// refused timeline. Writes nothing (and succeeds) when no account keeps the match any more. The
// caller holds the connection lock.
CoreResult<void> store_death_recap(sqlite::Database& db, std::string_view match_id,
                                   const std::optional<std::vector<DeathRecapEntry>>& entries);

// Fetches and stores the timeline of a match, unless a fetch is already recorded. A timeline
// refused with the key while the match itself is readable records the match as refused. Every
// other failure stores nothing, so a later call tries again. Each Riot call follows the
// rate-limit retry rule (core/riot/retry.h), sleeping on `sleeper`.
CoreResult<void> fetch_death_recap(MatchStore& store, std::string_view match_id,
                                   Clock& sleeper = system_clock());

// Holding a claim means this thread is the one fetching the match; the claim leaves the store's
// in-flight set (waking every waiter) when it is destroyed or released.
class DeathRecapClaim {
 public:
  DeathRecapClaim(MatchStore& store, std::string match_id)
      : store_(&store), match_id_(std::move(match_id)) {}
  DeathRecapClaim(DeathRecapClaim&& other) noexcept
      : store_(other.store_), match_id_(std::move(other.match_id_)) {
    other.store_ = nullptr;
  }
  DeathRecapClaim& operator=(DeathRecapClaim&&) = delete;
  DeathRecapClaim(const DeathRecapClaim&) = delete;
  DeathRecapClaim& operator=(const DeathRecapClaim&) = delete;
  ~DeathRecapClaim() { release(); }

  const std::string& match_id() const { return match_id_; }
  // Leaves the in-flight set now; later calls do nothing.
  void release();

 private:
  MatchStore* store_;
  std::string match_id_;
};

// A claim for the match, or, when another thread is fetching it, none once that fetch has ended
// (whatever its outcome). There is no time limit on that wait.
std::optional<DeathRecapClaim> claim_death_recap_fetch(MatchStore& store,
                                                       std::string_view match_id);

struct QueuedDeathRecap {
  std::string match_id;
  CoreResult<void> outcome;
};

// The worker step of the death-recap fetcher: takes queued match ids until one needs a fetch,
// fetches it and gives its id and outcome. Ids already fetched, or fetched meanwhile by another
// thread, are dropped. None when the queue stayed empty for `timeout`.
std::optional<QueuedDeathRecap> next_queued_death_recap(MatchStore& store,
                                                        std::chrono::nanoseconds timeout,
                                                        Clock& sleeper = system_clock());

}  // namespace th
