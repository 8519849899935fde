/*
 * Fetches an account's champion mastery from Riot and keeps it in the store, and reads it back.
 * `refresh_mastery` finds the account's platform, makes the request and only then takes the
 * connection lock for `write_mastery`, which replaces the account's rows and sets the meta marker
 * in one transaction. `load_mastery` reads the marker first: without it the result is none; with
 * it the stored rows form the map, which is empty when the account has no rows.
 */
#include "core/capture/mastery/mastery.h"

#include "core/store/queries.h"
#include "core/store/store.h"

namespace th {

namespace {

constexpr std::string_view kAccountStored = "SELECT 1 FROM accounts WHERE puuid = ?1";
constexpr std::string_view kDeleteMastery = "DELETE FROM mastery WHERE puuid = ?1";
constexpr std::string_view kInsertMastery =
    "INSERT OR REPLACE INTO mastery (puuid, champion_id, points) VALUES (?1, ?2, ?3)";
constexpr std::string_view kWriteMarker =
    "INSERT OR REPLACE INTO meta (name, value) VALUES (?1, '1')";
constexpr std::string_view kReadMarker = "SELECT value FROM meta WHERE name = ?1";
constexpr std::string_view kLoadMastery =
    "SELECT champion_id, points FROM mastery WHERE puuid = ?1";

// The whole write in one transaction; any failure rolls it back.
CoreResult<void> write_mastery(sqlite::Database& db, std::string_view puuid,
                               const ChampionMasteries& reply) {
  auto tx = sqlite::Transaction::begin(db);
  if (!tx) return err(std::move(tx).error());
  auto stored = db.query_value<int64_t>(kAccountStored, puuid);
  if (!stored) return err(std::move(stored).error());
  if (!stored->has_value()) return {};  // deleted meanwhile: nothing is written
  // Every old row of the account goes first, so a champion missing from the new reply keeps no
  // stale points.
  if (auto deleted = db.execute(kDeleteMastery, puuid); !deleted) {
    return err(std::move(deleted).error());
  }
  auto insert = db.prepare(kInsertMastery);
  if (!insert) return err(std::move(insert).error());
  for (const auto& [champion_id, points] : reply) {
    // Resetting before each bind lets one prepared statement serve every champion of the reply.
    insert->reset();
    if (auto bound = insert->bind_all(puuid, champion_id, points); !bound) {
      return err(std::move(bound).error());
    }
    if (auto done = insert->step(); !done) return err(std::move(done).error());
  }
  // The marker is written even for an empty reply, which is how `load_mastery` tells "no points"
  // (empty map) from "never stored" (none).
  if (auto marked = db.execute(kWriteMarker, mastery_meta_key(puuid)); !marked) {
    return err(std::move(marked).error());
  }
  return tx->commit();
}

}  // namespace

void refresh_mastery(MatchStore& store, std::string_view puuid, const AttemptHook& hook) {
  auto platform = account_platform(store, puuid);
  // An account with no stored or readable platform gets no request at all.
  if (!platform.ok() || !platform->has_value()) return;
  auto reply = store.riot->champion_masteries_with_hook(**platform, puuid, hook);
  if (!reply.ok()) return;
  // The lock is taken only after Riot answered, so the request never runs while the connection is
  // held.
  auto db = store.connection.lock();
  (void)write_mastery(*db, puuid, *reply);
}

CoreResult<std::optional<MasteryPoints>> load_mastery(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  auto marker = db->query_value<std::string>(kReadMarker, mastery_meta_key(puuid));
  if (!marker) return err(std::move(marker).error());
  // Rows left without a marker are not read: the answer is still none.
  if (!marker->has_value()) return std::optional<MasteryPoints>();
  auto stmt = db->prepare(kLoadMastery);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(puuid); !bound) return err(std::move(bound).error());
  MasteryPoints points;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto champion = stmt->get<uint32_t>(0);
    if (!champion) return err(std::move(champion).error());
    auto value = stmt->get<int64_t>(1);
    if (!value) return err(std::move(value).error());
    points[*champion] = *value;
  }
  return std::optional<MasteryPoints>(std::move(points));
}

}  // namespace th
