/*
 * Builds MatchStore. `open_store` opens the SQLite file, sets its busy time-out, applies the
 * schema and loads the account directory, returning the first error it meets. The `with_*`
 * builders then take the store by unique pointer, fill in one more member and hand the store back,
 * so their calls chain before the store is shared.
 */
#include "core/store/store.h"

#include <system_error>

#include "core/store/directory.h"
#include "core/store/schema.h"

namespace th {

namespace fs = std::filesystem;

namespace {

// Milliseconds SQLite keeps retrying a locked database before a call fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Read-write, created when missing, names may be URIs, and no SQLite-internal mutex: the
// connection lock serialises every use.
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// Path failures found before SQLite runs get the same storage error text as SQLite's own open
// failure.
CoreError cannot_open() {
  return storage_error(sqlite3_errstr(SQLITE_CANTOPEN));
}

}  // namespace

MatchStore::MatchStore(std::vector<Season> seasons_, std::unique_ptr<RiotApi> riot_,
                       sqlite::Database connection_,
                       std::shared_ptr<const AccountDirectory> directory_)
    : seasons(std::move(seasons_)),
      riot(std::move(riot_)),
      connection(std::move(connection_)),
      directory(std::move(directory_)) {}

CoreResult<std::unique_ptr<MatchStore>> open_store(const fs::path& path,
                                                   std::unique_ptr<RiotApi> riot) {
  // An absolute path never reads as a "file:" URI, whatever the data folder is called.
  std::error_code ec;
  // The error_code overload reports failure instead of throwing.
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return err(cannot_open());
  const std::string name = absolute.string();
  // SQLite takes file names as UTF-8, so any other bytes are refused here.
  if (!sqlite::is_valid_utf8(name)) return err(cannot_open());

  auto db = sqlite::Database::open(name, kOpenFlags);
  if (!db) return err(std::move(db).error());
  if (auto set = db->set_busy_timeout(kBusyTimeoutMs); !set) return err(std::move(set).error());
  if (auto applied = schema::apply_schema(*db); !applied) return err(std::move(applied).error());
  auto directory = load_account_directory(*db);
  if (!directory) return err(std::move(directory).error());

  // Starts with the shipped seasons; `with_seasons` can replace them later.
  return std::make_unique<MatchStore>(
      shipped_seasons(), std::move(riot), std::move(db).value(),
      std::make_shared<const AccountDirectory>(std::move(directory).value()));
}

std::vector<Season> list_seasons(const MatchStore& store) {
  return store.seasons;
}

std::unique_ptr<MatchStore> with_seasons(std::unique_ptr<MatchStore> store,
                                         std::vector<Season> seasons) {
  // Sorted before it is installed, so `seasons` is in start order whatever order the caller
  // passed.
  sort_seasons_by_start(seasons);
  store->seasons = std::move(seasons);
  return store;
}

std::unique_ptr<MatchStore> with_champion_source(std::unique_ptr<MatchStore> store,
                                                 std::unique_ptr<ChampionSource> source,
                                                 fs::path portraits_folder) {
  store->champion_source = std::move(source);
  store->portraits_folder = std::move(portraits_folder);
  return store;
}

std::unique_ptr<MatchStore> with_league_client(std::unique_ptr<MatchStore> store,
                                               std::unique_ptr<LeagueClientApi> client) {
  // Plain move assignment would store the new pointer first and destroy the old client afterwards;
  // resetting first destroys the old client before the new one is stored.
  store->league_client.reset();
  store->league_client = std::move(client);
  return store;
}

}  // namespace th
