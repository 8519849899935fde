#pragma once
// Removal of a stored account from the settings screen: a preview of what will go, then the
// deletion itself, which removes in one transaction every row that belongs only to the account
// (its matches, the death recaps of matches no other stored account has, its mastery, its meta
// values, the end-of-game blocks received while it was signed in to the client, the account row),
// then republishes the account directory, clears the account's traces in the shared status and
// raises `deletion_count`, so that a pass begun before never registers the account again.
//
// The account signed in to the League client is never deleted. Both public operations block the
// calling thread (the application runs them in the background).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/store/records.h"
#include "core/store/sqlite.h"
#include "core/store/state.h"

namespace th {

class MatchStore;

// What a deletion would remove.
struct DeletionPreview {
  int64_t match_count = 0;            // `matches` rows of the account, provisional ones included
  bool loses_client_details = false;  // a provisional match, or a block of its Riot ID kept raw

  bool operator==(const DeletionPreview&) const = default;
};

// An end-of-game block received while the account was signed in to the client.
struct RiotIdBlock {
  int64_t id = 0;         // the `end_of_game_blocks` row id
  bool raw_kept = false;  // the block's JSON is still kept

  bool operator==(const RiotIdBlock&) const = default;
};

// "{game name}#{tag line}".
std::string account_riot_id(const AccountRow& account);

// Two Riot IDs are the same when their full default lower-case forms are equal byte for byte.
bool same_riot_id(std::string_view a, std::string_view b);

// Takes only the connection lock; writes nothing. `AccountNotRegistered` for an unknown puuid.
CoreResult<DeletionPreview> preview_account_deletion(MatchStore& store, std::string_view puuid);

// Deletes the account. Refused with "Compte connecté au client." when it is the account signed
// in to the client, and with the client's own text when the client fails with one; nothing is
// changed then. A storage failure before the commit rolls everything back. When the directory
// cannot be rebuilt after the commit, the shared status is still cleared and `deletion_count`
// still raised (the rows are gone), the previous directory stays published, and the rebuild's
// error is returned.
CoreResult<void> delete_account(MatchStore& store, std::string_view puuid);

// The blocks whose signed-in Riot ID is the account's, in row order; `db` is the store's
// connection, locked by the caller. Blocks without a signed-in Riot ID are never listed.
CoreResult<std::vector<RiotIdBlock>> list_riot_id_blocks(sqlite::Database& db,
                                                         const AccountRow& account);

// Clears the deleted account's traces in the shared status (the caller holds the state lock):
// the client's Riot ID and account when they name it, the refreshed Riot ID when it names it, the
// active account with the watched games when it is the account, and its pending fetches.
// `remembered_riot_id` and `last_issue` stay.
void forget_deleted_account(StoreState& state, const AccountRow& account);

}  // namespace th
