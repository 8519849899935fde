/*
 * Turns a typed Riot ID into a stored followed account. `add_friend` parses the text, checks the
 * stored accounts by Riot ID and then by puuid, and asks Riot for the account and its active
 * region, all before writing anything. The write goes through `insert_friend_account`: it inserts
 * the row and, only for a new row, its platform meta entry in one transaction, then reloads the
 * account directory. Riot failures become form error kinds, which `add_friend_error_message` words
 * in French. `fallback_riot_id` picks the last active account's Riot ID, else the remembered one
 * unless it is marked deleted.
 */
#include "core/follow/friends.h"

#include "core/follow/riot_id.h"
#include "core/riot/retry.h"
#include "core/store/directory.h"
#include "core/store/queries.h"
#include "core/store/store.h"
#include "core/util/format.h"
#include "core/util/unicode.h"

namespace th {

namespace {

// OR IGNORE leaves an existing puuid untouched, and `write_friend` compares the execute result
// with 1 to tell a new row from an existing one.
constexpr std::string_view kInsertFriend =
    "INSERT OR IGNORE INTO accounts (puuid, game_name, tag_line, friend)\n"
    "  VALUES (?1, ?2, ?3, 1)";
constexpr std::string_view kWritePlatform =
    "INSERT OR REPLACE INTO meta (name, value) VALUES (?1, ?2)";
// Yields 1 when the lower-cased Riot ID is marked as a deleted fallback, else 0.
constexpr std::string_view kDeletedFallback =
    "SELECT EXISTS(SELECT 1 FROM meta WHERE name = 'deleted_fallback' AND value = ?1)";

constexpr std::string_view kInvalidPlatform = "Plateforme invalide : {}";

// NoApiKey and NotFound get their own form kinds. Every other Riot error is wrapped as Core and
// worded later from its Riot kind.
AddFriendError riot_failure(RiotError e) {
  switch (e.kind) {
    case RiotError::Kind::NoApiKey:
      return AddFriendError::of(AddFriendError::Kind::NoApiKey);
    case RiotError::Kind::NotFound:
      return AddFriendError::of(AddFriendError::Kind::UnknownRiotId);
    default:
      return AddFriendError::of(CoreError::from_riot(std::move(e)));
  }
}

// Accepts only a non-empty run of ASCII letters and digits: "EUW1" passes, while "" and "eu-w1"
// fail.
bool is_platform_id(std::string_view platform) {
  if (platform.empty()) return false;
  for (char c : platform) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

// Only ASCII a to z change, so "euw1" becomes "EUW1" and bytes of multibyte UTF-8 characters stay
// as they are.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

CoreResult<bool> write_friend(sqlite::Database& db, const AccountRow& account,
                              std::string_view platform) {
  // The account row and its platform entry go in one transaction, and every early return leaves
  // before the commit.
  auto tx = sqlite::Transaction::begin(db);
  if (!tx) return err(std::move(tx).error());
  auto inserted = db.execute(kInsertFriend, account.puuid, account.game_name, account.tag_line);
  if (!inserted) return err(std::move(inserted).error());
  // The platform is written only for a newly inserted row, so an already stored account keeps its
  // platform entry.
  if (*inserted == 1) {
    auto meta = db.execute(kWritePlatform, platform_meta_key(account.puuid), ascii_upper(platform));
    if (!meta) return err(std::move(meta).error());
  }
  if (auto committed = tx->commit(); !committed) return err(std::move(committed).error());
  return *inserted == 1;
}

}  // namespace

Result<AddFriendOutcome, AddFriendError> add_friend(MatchStore& store, std::string_view text,
                                                    Clock& sleeper) {
  const std::optional<RiotIdParts> parts = split_riot_id(text);
  if (!parts) return err(AddFriendError::of(AddFriendError::Kind::InvalidRiotId));

  // One read of the accounts serves both the Riot ID check and the puuid check below.
  auto listed = list_accounts(store);
  if (!listed) return err(AddFriendError::of(std::move(listed).error()));
  const std::vector<AccountRow>& accounts = *listed;
  // `find_account_by_riot_id` takes its rows by value, so `accounts` is copied here and stays
  // usable for the puuid loop.
  if (auto stored =
          find_account_by_riot_id(accounts, riot_id_text(parts->game_name, parts->tag_line))) {
    return AddFriendOutcome{AddFriendOutcome::Kind::Existing, std::move(*stored)};
  }

  auto found = with_rate_limit_retry(
      sleeper, [&] { return store.riot->account_by_riot_id(parts->game_name, parts->tag_line); });
  if (!found) return err(riot_failure(std::move(found).error()));
  const AccountRow account{found->puuid, found->gameName, found->tagLine};
  // A stored account whose Riot ID has changed since it was stored is caught here by puuid, and
  // its stored row is returned.
  for (const AccountRow& row : accounts) {
    if (row.puuid == account.puuid) return AddFriendOutcome{AddFriendOutcome::Kind::Existing, row};
  }

  auto region =
      with_rate_limit_retry(sleeper, [&] { return store.riot->active_region(account.puuid); });
  if (!region) return err(riot_failure(std::move(region).error()));
  const std::string& platform = region->region;
  // The platform is checked before the region test and before it is stored upper-cased in meta.
  if (!is_platform_id(platform)) {
    return err(AddFriendError::of(
        CoreError::from_riot(RiotError::other(fill(kInvalidPlatform, platform)))));
  }
  if (!store.riot->platform_in_region(platform)) {
    return err(AddFriendError::of(AddFriendError::Kind::OtherRegion));
  }

  // The insert can still report false if the same puuid was stored after the list was read; that
  // case comes back as Existing with Riot's values.
  auto inserted = insert_friend_account(store, account, platform);
  if (!inserted) return err(AddFriendError::of(std::move(inserted).error()));
  return AddFriendOutcome{
      *inserted ? AddFriendOutcome::Kind::Added : AddFriendOutcome::Kind::Existing, account};
}

CoreResult<bool> insert_friend_account(MatchStore& store, const AccountRow& account,
                                       std::string_view platform) {
  // The connection lock is held across both the write and the directory reload, and the reload
  // runs only when a row was added.
  auto db = store.connection.lock();
  auto inserted = write_friend(*db, account, platform);
  if (!inserted) return err(std::move(inserted).error());
  if (*inserted) {
    if (auto reloaded = reload_account_directory(store, *db); !reloaded) {
      return err(std::move(reloaded).error());
    }
  }
  return *inserted;
}

std::string add_friend_error_message(const AddFriendError& error) {
  switch (error.kind) {
    case AddFriendError::Kind::InvalidRiotId:
      return "Saisissez un Riot ID de la forme Pseudo#TAG.";
    case AddFriendError::Kind::UnknownRiotId:
      return "Aucun Compte ne porte ce Riot ID.";
    case AddFriendError::Kind::OtherRegion:
      return "Ce Compte joue dans une autre région.";
    case AddFriendError::Kind::NoApiKey:
      return "Ajoutez une clé API Riot dans « Paramètres » pour ajouter un Ami.";
    case AddFriendError::Kind::Core:
      // Core falls through to the Riot-specific hints below, and then to the generic text.
      break;
  }
  const CoreError& e = error.core;
  // Riot kinds that have a sync hint reuse it. NotFound, Other and non-Riot errors get "Ajout
  // impossible" with the core message.
  if (e.kind == CoreError::Kind::Riot) {
    switch (e.riot.kind) {
      case RiotError::Kind::NoApiKey:
        return sync_issue_hint({SyncIssue::Kind::ApiKeyMissing, {}});
      case RiotError::Kind::KeyRefused:
        return sync_issue_hint({SyncIssue::Kind::ApiKeyRefused, {}});
      case RiotError::Kind::RateLimited:
        return sync_issue_hint({SyncIssue::Kind::RateLimited, {}});
      case RiotError::Kind::Network:
        return sync_issue_hint({SyncIssue::Kind::RiotUnreachable, {}});
      case RiotError::Kind::NotFound:
      case RiotError::Kind::Other:
        break;
    }
  }
  return fill("Ajout impossible : {}", core_error_message(e));
}

std::optional<std::string> fallback_riot_id(MatchStore& store) {
  // A failed lookup is treated like having no last active account.
  if (auto last = last_active_account(store); last.ok() && last->has_value()) {
    return riot_id_text((*last)->game_name, (*last)->tag_line);
  }
  // The copy is taken under the state lock, which is released at the end of the statement, before
  // the connection lock is taken.
  std::optional<std::string> remembered = store.state.lock()->remembered_riot_id;
  if (!remembered) return std::nullopt;
  auto deleted = [&] {
    auto db = store.connection.lock();
    return db->query_value<int64_t>(kDeletedFallback, unicode::to_lower(*remembered));
  }();
  // A failed query, a missing value and a found mark all give none; only an explicit 0 keeps the
  // remembered ID.
  if (!deleted.ok() || !deleted->has_value() || **deleted != 0) return std::nullopt;
  return remembered;
}

}  // namespace th
