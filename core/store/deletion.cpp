/*
 * Removes an account together with every row that belongs only to it. delete_account first finds
 * the account and, when the store has a League client, asks which summoner is signed in and
 * refuses that account. It then reads, under the state lock, whether the account's Riot ID is the
 * remembered one. Holding the connection lock, it runs delete_account_rows in one transaction,
 * rebuilds the directory, and then takes the state lock inside the connection lock to clear the
 * account's traces and raise deletion_count. Waiters on idle_changed are woken only after both
 * locks are released. preview_account_deletion only reads.
 */
#include "core/store/deletion.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/store/directory.h"
#include "core/store/queries.h"
#include "core/store/store.h"
#include "core/util/format.h"
#include "core/util/unicode.h"

namespace th {

namespace {

// Riot IDs are not compared in SQL. Every block that has a signed-in Riot ID comes back, and
// list_riot_id_blocks keeps those whose lower-cased Riot ID equals the account's. The third column
// becomes raw_kept: true when the raw text is not empty.
constexpr std::string_view kSignedInBlocks =
    "SELECT id, signed_in_riot_id, raw != '' FROM end_of_game_blocks\n"
    "WHERE signed_in_riot_id IS NOT NULL";

// query_value gives an optional count, and the preview reads an absent one as 0.
constexpr std::string_view kCountMatches = "SELECT COUNT(*) FROM matches WHERE puuid = ?1";
// Only whether a row comes back matters; its value is never read.
constexpr std::string_view kHasProvisional =
    "SELECT 1 FROM matches WHERE puuid = ?1 AND provisional = 1";

// The death recaps of the account's matches, except those of a match another stored account
// also has. They read `matches`, so they run before the account's matches are deleted.
constexpr std::string_view kDeleteRecapEntries =
    "DELETE FROM death_recap_entries WHERE match_id IN\n"
    "(SELECT match_id FROM matches WHERE puuid = ?1) AND match_id NOT IN\n"
    "(SELECT match_id FROM matches WHERE puuid != ?1)";
// Same restriction as the recap entries: a fetch record stays when another stored account also has
// the match.
constexpr std::string_view kDeleteRecapFetches =
    "DELETE FROM death_recap_fetches WHERE match_id IN\n"
    "(SELECT match_id FROM matches WHERE puuid = ?1) AND match_id NOT IN\n"
    "(SELECT match_id FROM matches WHERE puuid != ?1)";

// Runs after both recap deletions, because their subqueries look up this account's match ids in
// `matches`.
constexpr std::string_view kDeleteMatches = "DELETE FROM matches WHERE puuid = ?1";
constexpr std::string_view kDeleteMastery = "DELETE FROM mastery WHERE puuid = ?1";
// ?2 to ?4 are the account's synced_until, mastery and platform keys. The last_active_puuid row
// goes only when it names this puuid, so another account stays last active.
constexpr std::string_view kDeleteMeta =
    "DELETE FROM meta WHERE name IN (?2, ?3, ?4)\n"
    "OR (name = 'last_active_puuid' AND value = ?1)";
// Blocks are deleted one row id at a time, with the ids that list_riot_id_blocks returned inside
// the same transaction.
constexpr std::string_view kDeleteBlock = "DELETE FROM end_of_game_blocks WHERE id = ?1";
constexpr std::string_view kDeleteAccount = "DELETE FROM accounts WHERE puuid = ?1";
// INSERT OR REPLACE overwrites any earlier deleted_fallback value, so only the most recently
// deleted remembered Riot ID is kept, lower-cased.
constexpr std::string_view kWriteDeletedFallback =
    "INSERT OR REPLACE INTO meta (name,value) VALUES ('deleted_fallback',?1)";

// The refusal text returned when the account to delete is the one signed in to the client.
constexpr const char* kSignedInToClient = "Compte connecté au client.";

// Every row of the account, in one transaction on the locked connection. Leaving early rolls
// the transaction back.
CoreResult<void> delete_account_rows(sqlite::Database& db, const AccountRow& account,
                                     bool write_deleted_fallback) {
  auto transaction = sqlite::Transaction::begin(db);
  if (!transaction) return err(std::move(transaction).error());

  // The blocks are listed inside the transaction, so the ids deleted below are exactly the ones
  // seen here.
  auto blocks = list_riot_id_blocks(db, account);
  if (!blocks) return err(std::move(blocks).error());

  const std::string& puuid = account.puuid;
  // The order matters: the two recap deletions read `matches`, so matches go third. Mastery has no
  // such dependency.
  for (const std::string_view statement :
       {kDeleteRecapEntries, kDeleteRecapFetches, kDeleteMatches, kDeleteMastery}) {
    if (auto done = db.execute(statement, puuid); !done) return err(std::move(done).error());
  }
  // puuid binds ?1, which is compared with the last_active_puuid value; the three per-account meta
  // keys bind ?2 to ?4.
  if (auto done = db.execute(kDeleteMeta, puuid, synced_until_meta_key(puuid),
                             mastery_meta_key(puuid), platform_meta_key(puuid));
      !done) {
    return err(std::move(done).error());
  }
  for (const RiotIdBlock& block : *blocks) {
    if (auto done = db.execute(kDeleteBlock, block.id); !done) return err(std::move(done).error());
  }
  // The account row goes last, after every row that refers to its puuid.
  if (auto done = db.execute(kDeleteAccount, puuid); !done) return err(std::move(done).error());
  // Written only when the caller found the account's Riot ID remembered in the shared status.
  if (write_deleted_fallback) {
    const std::string lowered = unicode::to_lower(account_riot_id(account));
    if (auto done = db.execute(kWriteDeletedFallback, lowered); !done) {
      return err(std::move(done).error());
    }
  }
  // Only this commit makes the deletions visible; an error from it is the function's result.
  return transaction->commit();
}

}  // namespace

std::string account_riot_id(const AccountRow& account) {
  // For example, game name "Ab" and tag line "EUW" give "Ab#EUW".
  return fill("{}#{}", account.game_name, account.tag_line);
}

bool same_riot_id(std::string_view a, std::string_view b) {
  // For example, "Ab#EUW" and "ab#euw" are the same; both sides go through the same full
  // lower-casing before a byte comparison.
  return unicode::to_lower(a) == unicode::to_lower(b);
}

CoreResult<std::vector<RiotIdBlock>> list_riot_id_blocks(sqlite::Database& db,
                                                         const AccountRow& account) {
  // The account's Riot ID is lower-cased once, then compared with each block's lower-cased Riot
  // ID.
  const std::string lowered = unicode::to_lower(account_riot_id(account));
  auto stmt = db.prepare(kSignedInBlocks);
  if (!stmt) return err(std::move(stmt).error());
  std::vector<RiotIdBlock> blocks;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    // step yields false once the rows are exhausted.
    if (!*row) break;
    auto id = stmt->get<int64_t>(0);
    if (!id) return err(std::move(id).error());
    auto riot_id = stmt->get<std::string>(1);
    if (!riot_id) return err(std::move(riot_id).error());
    auto raw_kept = stmt->get<bool>(2);
    if (!raw_kept) return err(std::move(raw_kept).error());
    if (unicode::to_lower(*riot_id) == lowered) blocks.push_back(RiotIdBlock{*id, *raw_kept});
  }
  return blocks;
}

// find_account takes and releases the connection lock, and this function then locks again for its
// three reads. No transaction spans them.
CoreResult<DeletionPreview> preview_account_deletion(MatchStore& store, std::string_view puuid) {
  auto account = find_account(store, puuid);
  if (!account) return err(std::move(account).error());

  auto db = store.connection.lock();
  auto count = db->query_value<int64_t>(kCountMatches, account->puuid);
  if (!count) return err(std::move(count).error());
  auto provisional = db->query_value<int64_t>(kHasProvisional, account->puuid);
  if (!provisional) return err(std::move(provisional).error());
  auto blocks = list_riot_id_blocks(*db, *account);
  if (!blocks) return err(std::move(blocks).error());

  DeletionPreview preview;
  // An absent count reads as 0 matches.
  preview.match_count = count->value_or(0);
  // True when a provisional row exists or any listed block still keeps its raw JSON; both are what
  // the deletion would lose from the client.
  preview.loses_client_details =
      provisional->has_value() ||
      std::any_of(blocks->begin(), blocks->end(), [](const RiotIdBlock& b) { return b.raw_kept; });
  return preview;
}

CoreResult<void> delete_account(MatchStore& store, std::string_view puuid) {
  auto found = find_account(store, puuid);
  if (!found) return err(std::move(found).error());
  // The account is copied out, so the Riot ID and puuid stay available after its row is deleted.
  const AccountRow account = std::move(found).value();
  const std::string riot_id = account_riot_id(account);

  // Asked before any store lock is taken: the client answers over the network.
  if (store.league_client) {
    // Called with no store lock held, because the client answers over the network.
    auto signed_in = store.league_client->current_summoner();
    if (signed_in.ok()) {
      // The signed-in Riot ID is rebuilt with the same "{}#{}" shape as account_riot_id, so both
      // sides compare alike.
      if (same_riot_id(fill("{}#{}", signed_in->game_name, signed_in->tag_line), riot_id)) {
        return err(CoreError::message(kSignedInToClient));
      }
    } else if (!signed_in.error().is_no_client()) {
      return err(CoreError::message(std::move(signed_in).error().text));
    }
  }

  bool remembered = false;
  {
    auto state = store.state.lock();
    // The state lock is released before the connection lock is taken, so this read never nests
    // inside it.
    remembered = state->remembered_riot_id && same_riot_id(*state->remembered_riot_id, riot_id);
  }

  CoreResult<void> rebuilt;
  {
    // The connection lock is held across the deletion, the rebuild and the clean-up. The state
    // lock below is therefore taken inside it.
    auto db = store.connection.lock();
    if (auto deleted = delete_account_rows(*db, account, remembered); !deleted) {
      return err(std::move(deleted).error());
    }
    // The rows are gone from here on. A failed rebuild leaves the previous directory published,
    // but the shared status must not keep naming the account nor a pass begun before the
    // deletion register it again, so the clean-up and the deletion mark follow in any case.
    rebuilt = reload_account_directory(store, *db);
    {
      auto state = store.state.lock();
      // The clean-up and the counter raise happen under one state lock, so a reader of the shared
      // status sees both or neither.
      forget_deleted_account(*state, account);
      store.deletion_count.fetch_add(1);
    }
  }
  // The notification comes after every lock is released, so woken waiters can take the locks at
  // once.
  store.idle_changed.notify_all();
  // After a successful deletion this is the rebuild's result. It can be an error even though the
  // rows are gone.
  return rebuilt;
}

// Riot IDs are compared case-insensitively for the client and refreshed entries; the active
// account and pending fetches are matched by puuid.
void forget_deleted_account(StoreState& state, const AccountRow& account) {
  const std::string riot_id = account_riot_id(account);
  if (state.client_riot_id && same_riot_id(*state.client_riot_id, riot_id)) {
    state.client_riot_id.reset();
    state.client_account.reset();
  }
  if (state.refreshed_riot_id && same_riot_id(*state.refreshed_riot_id, riot_id)) {
    state.refreshed_riot_id.reset();
  }
  if (state.active_account && state.active_account->puuid == account.puuid) {
    state.active_account.reset();
    // The watched games are cleared with the active account, because they only ever go together
    // here.
    state.watched_games.clear();
  }
  // Every pending fetch for the puuid is dropped, whatever its position in the list.
  std::erase_if(state.pending_fetches,
                [&](const PendingFetch& fetch) { return fetch.puuid == account.puuid; });
}

}  // namespace th
