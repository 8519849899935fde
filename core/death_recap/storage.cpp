/*
 * Reads and writes the stored death recaps of matches and runs each match's one-time timeline
 * fetch. The fetch row gives a match's status, and entries come back in insertion order. A
 * timeline reply becomes one entry per damage item of each champion kill, and store_death_recap
 * replaces the entries and records the fetch in one transaction. fetch_death_recap checks the
 * status, then calls Riot and uses a second call to tell a refusal for this match from a refused
 * key. Claims and the worker step keep one fetching thread per match through the in-flight set and
 * its condition variable, each lock taken only for a short step.
 */
#include "core/death_recap/storage.h"

#include <utility>

#include "core/models/timeline.h"
#include "core/riot/retry.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// No row means never fetched; otherwise the refused column tells Refused from Fetched.
constexpr std::string_view kFetchStatus =
    "SELECT refused FROM death_recap_fetches WHERE match_id = ?1";
// rowid order is insertion order, and insert_entries writes entries in timeline order, so reading
// gives the timeline order back.
constexpr std::string_view kReadEntries =
    "SELECT timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,\n"
    "  physical, magic, true_damage\n"
    "FROM death_recap_entries WHERE match_id = ?1 ORDER BY rowid";
// Only tests that a row exists; store_death_recap skips its write when none does.
constexpr std::string_view kMatchKept = "SELECT 1 FROM matches WHERE match_id = ?1";
constexpr std::string_view kDeleteEntries = "DELETE FROM death_recap_entries WHERE match_id = ?1";
constexpr std::string_view kInsertEntry =
    "INSERT INTO death_recap_entries\n"
    "  (match_id, timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,\n"
    "   physical, magic, true_damage)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
// A conflicting row is replaced rather than making the insert fail.
constexpr std::string_view kRecordFetch =
    "INSERT OR REPLACE INTO death_recap_fetches (match_id, refused) VALUES (?1, ?2)";

// The braces take the timeline parser's error text.
constexpr std::string_view kTimelineUnreadable = "Chronologie illisible : {}";
constexpr std::string_view kChampionKill = "CHAMPION_KILL";

// The longest wait handed to the queue's condition variable: far beyond any real use, and short
// enough that adding it to the steady clock cannot overflow.
constexpr auto kLongestQueueWait = std::chrono::hours(24 * 365 * 100);

// Leaves `out` untouched when the column cannot be read as T.
template <class T>
CoreResult<void> read_column(const sqlite::Statement& stmt, int index, T& out) {
  auto value = stmt.get<T>(index);
  if (!value) return err(std::move(value).error());
  out = std::move(value).value();
  return {};
}

// The order of the next() calls must match the column order of kReadEntries' SELECT, because each
// call reads the next index.
CoreResult<DeathRecapEntry> read_entry(const sqlite::Statement& stmt) {
  DeathRecapEntry entry;
  CoreResult<void> read;
  int index = 0;
  // After the first failure, no further column is read but the index still advances, so the first
  // error is the one returned.
  auto next = [&](auto& field) {
    if (read.ok()) read = read_column(stmt, index, field);
    ++index;
  };
  next(entry.timestamp_ms);
  next(entry.victim_id);
  next(entry.source_id);
  next(entry.name);
  next(entry.spell_name);
  next(entry.spell_slot);
  next(entry.kind);
  next(entry.basic);
  next(entry.physical);
  next(entry.magic);
  next(entry.true_damage);
  if (!read) return err(std::move(read).error());
  return entry;
}

// Inserts every entry with one prepared statement.
CoreResult<void> insert_entries(sqlite::Database& db, std::string_view match_id,
                                const std::vector<DeathRecapEntry>& entries) {
  // Prepared once; the reset before each bind lets the same statement be stepped again for the
  // next entry.
  auto stmt = db.prepare(kInsertEntry);
  if (!stmt) return err(std::move(stmt).error());
  for (const auto& e : entries) {
    stmt->reset();
    auto bound =
        stmt->bind_all(match_id, e.timestamp_ms, e.victim_id, e.source_id, e.name, e.spell_name,
                       e.spell_slot, e.kind, e.basic, e.physical, e.magic, e.true_damage);
    if (!bound) return err(std::move(bound).error());
    auto done = stmt->step();
    if (!done) return err(std::move(done).error());
  }
  return {};
}

// Takes the connection lock only for the write, so the Riot call and parsing before it run without
// it.
CoreResult<void> store_locked(MatchStore& store, std::string_view match_id,
                              const std::optional<std::vector<DeathRecapEntry>>& entries) {
  auto db = store.connection.lock();
  return store_death_recap(*db, match_id, entries);
}

}  // namespace

CoreResult<DeathRecapFetchStatus> death_recap_fetch_status(MatchStore& store,
                                                           std::string_view match_id) {
  auto db = store.connection.lock();
  auto refused = db->query_value<bool>(kFetchStatus, match_id);
  if (!refused) return err(std::move(refused).error());
  // An empty optional means no row matched.
  if (!refused->has_value()) return DeathRecapFetchStatus::NotFetched;
  return **refused ? DeathRecapFetchStatus::Refused : DeathRecapFetchStatus::Fetched;
}

CoreResult<std::vector<DeathRecapEntry>> read_death_recap_entries(sqlite::Database& db,
                                                                  std::string_view match_id) {
  auto stmt = db.prepare(kReadEntries);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(match_id); !bound) return err(std::move(bound).error());
  std::vector<DeathRecapEntry> entries;
  // step() yields false once the rows are exhausted, which ends the loop.
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto entry = read_entry(*stmt);
    if (!entry) return err(std::move(entry).error());
    entries.push_back(std::move(entry).value());
  }
  return entries;
}

CoreResult<std::vector<DeathRecapEntry>> timeline_death_entries(std::string_view timeline_json) {
  auto timeline = models::parse_timeline(timeline_json);
  // A reply that cannot be parsed is reported as a Riot error, so the caller stores nothing and a
  // later fetch tries again.
  if (!timeline) {
    return err(CoreError::from_riot(
        RiotError::other(th::fill(kTimelineUnreadable, timeline.error().text()))));
  }
  std::vector<DeathRecapEntry> entries;
  for (const auto& frame : timeline->info.frames) {
    for (const auto& event : frame.events) {
      if (event.type != kChampionKill) continue;
      for (const auto& received : event.victimDamageReceived) {
        // A kill with three received-damage items gives three entries sharing its timestamp and
        // victim; a missing timestamp or victim id becomes 0.
        entries.push_back(DeathRecapEntry{
            event.timestamp.value_or(0),
            event.victimId.value_or(0),
            received.participantId,
            received.name,
            received.spellName,
            received.spellSlot,
            received.type,
            received.basic,
            received.physicalDamage,
            received.magicDamage,
            received.trueDamage,
        });
      }
    }
  }
  return entries;
}

CoreResult<void> store_death_recap(sqlite::Database& db, std::string_view match_id,
                                   const std::optional<std::vector<DeathRecapEntry>>& entries) {
  // Every early return below leaves without calling commit.
  auto transaction = sqlite::Transaction::begin(db);
  if (!transaction) return err(std::move(transaction).error());

  auto kept = db.query_value<int64_t>(kMatchKept, match_id);
  if (!kept) return err(std::move(kept).error());
  // No account keeps the match any more: the transaction ends without a write.
  if (!kept->has_value()) return {};

  // Deleting first makes a repeated store replace the match's entries instead of adding to them.
  if (auto deleted = db.execute(kDeleteEntries, match_id); !deleted) {
    return err(std::move(deleted).error());
  }
  if (entries.has_value()) {
    if (auto inserted = insert_entries(db, match_id, *entries); !inserted) {
      return err(std::move(inserted).error());
    }
  }
  // Only a missing vector means refused; an empty vector records a fetched timeline with no
  // entries.
  const bool refused = !entries.has_value();
  if (auto recorded = db.execute(kRecordFetch, match_id, refused); !recorded) {
    return err(std::move(recorded).error());
  }
  return transaction->commit();
}

CoreResult<void> fetch_death_recap(MatchStore& store, std::string_view match_id, Clock& sleeper) {
  auto status = death_recap_fetch_status(store, match_id);
  if (!status) return err(std::move(status).error());
  // A match already Fetched or Refused is not asked again.
  if (*status != DeathRecapFetchStatus::NotFetched) return {};

  auto timeline =
      with_rate_limit_retry(sleeper, [&] { return store.riot->match_timeline(match_id); });
  if (timeline) {
    auto entries = timeline_death_entries(*timeline);
    if (!entries) return err(std::move(entries).error());
    return store_locked(store, match_id, std::move(entries).value());
  }

  // Rate limits left after retrying, network failures and not-found return without storing
  // anything, so a later call retries.
  if (timeline.error().kind != RiotError::Kind::KeyRefused) {
    return err(CoreError::from_riot(std::move(timeline).error()));
  }
  // The key works when the match itself can be read: then the timeline is refused for this
  // match only, and that is recorded so it is not asked again.
  auto match = with_rate_limit_retry(sleeper, [&] { return store.riot->match_by_id(match_id); });
  if (!match) return err(CoreError::from_riot(std::move(match).error()));
  return store_locked(store, match_id, std::nullopt);
}

void DeathRecapClaim::release() {
  // Clearing store_ before touching the set makes a second release, or the destructor after an
  // explicit release, do nothing.
  if (store_ == nullptr) return;
  MatchStore& store = *store_;
  store_ = nullptr;
  {
    auto in_flight = store.recap_fetches_in_flight.lock();
    in_flight->erase(match_id_);
  }
  // Notifying after the in-flight lock is released; every waiter wakes and rechecks its own match
  // id through its predicate.
  store.recap_fetch_released.notify_all();
}

std::optional<DeathRecapClaim> claim_death_recap_fetch(MatchStore& store,
                                                       std::string_view match_id) {
  std::string id(match_id);
  auto in_flight = store.recap_fetches_in_flight.lock();
  // The insert succeeds only when no other thread holds the id.
  if (in_flight->insert(id).second) return DeathRecapClaim(store, std::move(id));
  // The wait releases the in-flight lock while blocked. It returns none whatever the other fetch's
  // outcome, so the caller must reread the status.
  store.recap_fetch_released.wait(in_flight.lock_object(),
                                  [&] { return in_flight->empty() || !in_flight->contains(id); });
  return std::nullopt;
}

std::optional<QueuedDeathRecap> next_queued_death_recap(MatchStore& store,
                                                        std::chrono::nanoseconds timeout,
                                                        Clock& sleeper) {
  // Clamped so that wait_for does not overflow when adding the timeout to the steady clock.
  if (timeout > kLongestQueueWait) timeout = kLongestQueueWait;
  for (;;) {
    std::string match_id;
    {
      auto queue = store.death_recap_queue.lock();
      // Waits only once: if the queue is still empty afterwards, whether from timeout or any other
      // wakeup, none is returned.
      if (queue->empty()) {
        store.death_recap_ready.wait_for(queue.lock_object(), timeout);
        if (queue->empty()) return std::nullopt;
      }
      // The queue lock ends with this block, before the status read takes the connection lock.
      match_id = std::move(queue->front());
      queue->pop_front();
    }

    auto status = death_recap_fetch_status(store, match_id);
    // A status read failure is still returned with the id it belongs to.
    if (!status) return QueuedDeathRecap{std::move(match_id), err(std::move(status).error())};
    if (*status != DeathRecapFetchStatus::NotFetched) continue;

    auto claim = claim_death_recap_fetch(store, match_id);
    if (!claim) continue;  // another thread has just fetched it
    auto outcome = fetch_death_recap(store, match_id, sleeper);
    // Releasing right after the fetch wakes threads waiting on this match before the result is
    // returned.
    claim->release();
    return QueuedDeathRecap{std::move(match_id), std::move(outcome)};
  }
}

}  // namespace th
