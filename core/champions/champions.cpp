/*
 * Keeps the store's champion table and the portraits folder in step with the champion data source.
 * `refresh_champions` compares the source's newest version with the one in meta, replaces the
 * table and the version in one transaction when they differ, then fetches the portrait of each
 * stored champion whose file is absent. Each database step takes the connection lock only for
 * itself.
 */
#include "core/champions/champions.h"

#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "core/game_data/cache_files/cache_files.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVersionKey = "champion_version";

CoreResult<std::optional<std::string>> stored_version(MatchStore& store) {
  auto db = store.connection.lock();
  // None when no version has ever been stored, which makes the next refresh download the list.
  return db->query_value<std::string>("SELECT value FROM meta WHERE name = ?1", kVersionKey);
}

CoreResult<void> replace_champions(MatchStore& store, const std::string& version,
                                   const std::vector<Champion>& champions) {
  auto db = store.connection.lock();
  auto tx = sqlite::Transaction::begin(*db);
  if (!tx) return err(std::move(tx).error());
  // Champions missing from the new list are removed; inside the transaction the delete, the
  // inserts and the version commit or fail together.
  if (auto r = db->execute("DELETE FROM champions"); !r) return err(std::move(r).error());
  auto insert = db->prepare("INSERT OR REPLACE INTO champions (id, key, name) VALUES (?1, ?2, ?3)");
  if (!insert) return err(std::move(insert).error());
  for (const Champion& c : champions) {
    insert->reset();
    if (auto b = insert->bind_all(c.id, c.key, c.name); !b) return err(std::move(b).error());
    for (;;) {
      auto row = insert->step();
      if (!row) return err(std::move(row).error());
      if (!*row) break;
    }
  }
  // The version is written only with the list, so a failed replacement leaves the old version and
  // the next run downloads again.
  if (auto r = db->execute("INSERT OR REPLACE INTO meta (name, value) VALUES (?1, ?2)", kVersionKey,
                           version);
      !r)
    return err(std::move(r).error());
  return tx->commit();
}

}  // namespace

CoreResult<std::vector<Champion>> list_champions(MatchStore& store) {
  auto db = store.connection.lock();
  auto stmt = db->prepare("SELECT id, key, name FROM champions");
  if (!stmt) return err(std::move(stmt).error());
  std::vector<Champion> champions;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto id = stmt->get<uint32_t>(0);
    if (!id) return err(std::move(id).error());
    auto key = stmt->get<std::string>(1);
    if (!key) return err(std::move(key).error());
    auto name = stmt->get<std::string>(2);
    if (!name) return err(std::move(name).error());
    champions.push_back(Champion{std::move(key).value(), std::move(name).value(), *id});
  }
  return champions;
}

CoreResult<void> refresh_champions(MatchStore& store) {
  // Without a source the refresh succeeds with nothing done.
  if (!store.champion_source) return {};
  const ChampionSource& source = *store.champion_source;

  RiotResult<std::string> newest = source.latest_version();
  if (!newest) return err(CoreError::from_riot(std::move(newest).error()));
  const std::string& version = *newest;

  auto stored = stored_version(store);
  if (!stored) return err(std::move(stored).error());
  if (!*stored || **stored != version) {
    RiotResult<ChampionList> list = source.champion_list(version);
    if (!list) return err(CoreError::from_riot(std::move(list).error()));
    if (auto r = replace_champions(store, version, list->champions); !r) return r;
  }

  const fs::path& folder = store.portraits_folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return err(CoreError::storage(fill("{} : {}", folder.string(), ec.message())));

  // Portraits follow the stored list, so a run with an unchanged version still fills in missing
  // files.
  auto champions = list_champions(store);
  if (!champions) return err(std::move(champions).error());
  for (const Champion& champion : *champions) {
    // Only keys accepted by `is_plain_champion_id` are turned into file names.
    if (!is_plain_champion_id(champion.key)) continue;
    const fs::path target = folder / (champion.key + ".png");
    // Anything at the path (a file, a folder, a link) counts as present; so does a path whose
    // state cannot be read.
    std::error_code exists_ec;
    if (fs::symlink_status(target, exists_ec).type() != fs::file_type::not_found) continue;
    RiotResult<ImageBytes> bytes = source.portrait_image(version, champion.key);
    // A failed portrait is skipped; its file stays missing, so a later run requests it again.
    if (!bytes) continue;
    (void)write_file_atomically(target, *bytes);
  }
  // Portrait writes do not affect the result: once the table and folder are ready, the refresh
  // reports success.
  return {};
}

}  // namespace th
