/*
 * Builds and publishes the account directory. load_account_directory reads every account in
 * game-name, tag-line order, puts friends' puuids in a set and records the last active account.
 * reload_account_directory builds outside the directory lock, then swaps the shared pointer under
 * it. account_directory hands out a copy of the current pointer.
 */
#include "core/store/directory.h"

#include "core/store/store.h"

namespace th {

namespace {

constexpr std::string_view kLoadDirectory =
    "SELECT puuid, game_name, tag_line, friend,\n"
    "  puuid IS (SELECT value FROM meta WHERE name = 'last_active_puuid')\n"
    "FROM accounts ORDER BY game_name, tag_line";

}  // namespace

CoreResult<AccountDirectory> load_account_directory(sqlite::Database& db) {
  auto stmt = db.prepare(kLoadDirectory);
  if (!stmt) return err(std::move(stmt).error());
  AccountDirectory directory;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto puuid = stmt->get<std::string>(0);
    if (!puuid) return err(std::move(puuid).error());
    auto game_name = stmt->get<std::string>(1);
    if (!game_name) return err(std::move(game_name).error());
    auto tag_line = stmt->get<std::string>(2);
    if (!tag_line) return err(std::move(tag_line).error());
    auto is_friend = stmt->get<bool>(3);
    if (!is_friend) return err(std::move(is_friend).error());
    auto is_last_active = stmt->get<bool>(4);
    if (!is_last_active) return err(std::move(is_last_active).error());
    AccountRow account{std::move(*puuid), std::move(*game_name), std::move(*tag_line)};
    if (*is_friend) directory.friends.insert(account.puuid);
    if (*is_last_active) directory.last_active = account;
    directory.rows.push_back(std::move(account));
  }
  return directory;
}

CoreResult<void> reload_account_directory(MatchStore& store, sqlite::Database& db) {
  auto loaded = load_account_directory(db);
  if (!loaded) return err(std::move(loaded).error());
  // The snapshot is built before the directory lock is taken, so that lock covers only the pointer
  // swap.
  auto snapshot = std::make_shared<const AccountDirectory>(std::move(loaded).value());
  std::shared_ptr<const AccountDirectory> previous;
  {
    auto current = store.directory.lock();
    // The old snapshot moves into `previous`; readers that still hold it keep it alive.
    previous = std::exchange(*current, std::move(snapshot));
  }
  // `previous` is released here, outside the directory lock.
  return {};
}

std::shared_ptr<const AccountDirectory> account_directory(MatchStore& store) {
  // The pointer is copied under the lock, and the caller's copy stays valid after the lock is
  // released.
  return *store.directory.lock();
}

}  // namespace th
