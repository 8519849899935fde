/*
 * Three small store operations on provisional matches, each holding the connection lock for a
 * single statement.
 */
#include "core/store/provisional.h"

#include "core/store/store.h"

namespace th {

namespace {

// The SELECT FROM accounts yields no row for an unknown puuid, so nothing is inserted. OR IGNORE
// makes an existing row a no-op. Both cases report 0 changed rows.
constexpr std::string_view kInsertProvisional =
    "INSERT OR IGNORE INTO matches\n"
    "  (puuid, match_id, queue_id, champion_id, champion_name, placement, win, started_at_ms,\n"
    "   raw, provisional)\n"
    "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10 FROM accounts WHERE puuid = ?1";
constexpr std::string_view kChampionKey = "SELECT key FROM champions WHERE id = ?1";
constexpr std::string_view kProvisionalIds =
    "SELECT match_id FROM matches WHERE puuid = ?1 AND provisional = 1";

}  // namespace

CoreResult<bool> insert_provisional_match(MatchStore& store, std::string_view puuid,
                                          const MatchRow& row, uint32_t queue_id,
                                          std::string_view raw) {
  auto db = store.connection.lock();
  auto inserted =
      db->execute(kInsertProvisional, puuid, row.match_id, queue_id, row.champion_id,
                  row.champion_name, row.placement, row.win, row.started_at_ms, raw, int64_t{1});
  if (!inserted) return err(std::move(inserted).error());
  // execute reports the changed row count: 1 means inserted, 0 covers both the absent account and
  // the existing row.
  return *inserted == 1;
}

CoreResult<std::optional<std::string>> champion_key(MatchStore& store, uint32_t champion_id) {
  auto db = store.connection.lock();
  // None when no champion row has this id.
  return db->query_value<std::string>(kChampionKey, champion_id);
}

CoreResult<std::vector<std::string>> provisional_match_ids(MatchStore& store,
                                                           std::string_view puuid) {
  auto db = store.connection.lock();
  auto stmt = db->prepare(kProvisionalIds);
  if (!stmt) return err(std::move(stmt).error());
  // The puuid binds ?1, and each step adds one provisional match id.
  if (auto bound = stmt->bind_all(puuid); !bound) return err(std::move(bound).error());
  std::vector<std::string> ids;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto id = stmt->get<std::string>(0);
    if (!id) return err(std::move(id).error());
    ids.push_back(std::move(id).value());
  }
  return ids;
}

}  // namespace th
