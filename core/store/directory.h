#pragma once
// The account directory: a ready-made, immutable snapshot of the `accounts` table, so the window
// never waits for the database to list accounts. Readers keep their reference as long as they
// like; every change to the accounts publishes a new snapshot.

#include <memory>

#include "core/error/error.h"
#include "core/store/records.h"
#include "core/store/sqlite.h"

namespace th {

class MatchStore;

// Builds a snapshot; the caller holds the connection lock (or owns the connection).
CoreResult<AccountDirectory> load_account_directory(sqlite::Database& db);

// Builds a snapshot from `db` (the store's connection, locked by the caller) and publishes it.
// On failure the previous snapshot stays published.
CoreResult<void> reload_account_directory(MatchStore& store, sqlite::Database& db);

// A new reference to the current snapshot.
std::shared_ptr<const AccountDirectory> account_directory(MatchStore& store);

}  // namespace th
