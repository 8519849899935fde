#pragma once
// Followed accounts ("Amis"): accounts of other players whose Arena history the user follows,
// stored as `accounts` rows with `friend` = 1. `add_friend` turns the text of the friend form
// ("Pseudo#TAG") into such a row after checking with the Riot web API that the account exists
// and plays in the configured routing region. Also the Riot ID a pass activates when the League
// client names none.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/error/error.h"
#include "core/store/records.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

struct AddFriendOutcome {
  enum class Kind {
    Added,     // a new followed account was stored
    Existing,  // the account was stored already (own account or friend); nothing was written
  };
  Kind kind = Kind::Added;
  AccountRow account;

  bool operator==(const AddFriendOutcome&) const = default;
};

struct AddFriendError {
  enum class Kind { Core, InvalidRiotId, UnknownRiotId, OtherRegion, NoApiKey };
  Kind kind = Kind::Core;
  CoreError core;  // Core

  static AddFriendError of(Kind kind) { return {kind, {}}; }
  static AddFriendError of(CoreError e) { return {Kind::Core, std::move(e)}; }
  bool operator==(const AddFriendError&) const = default;
};

// Adds the account of the typed Riot ID as a followed account. Blocks on the Riot requests and on
// the sleeps after rate-limit replies (on `sleeper`); holds no store lock meanwhile. Nothing is
// written unless every check passed.
Result<AddFriendOutcome, AddFriendError> add_friend(MatchStore& store, std::string_view text,
                                                    Clock& sleeper = system_clock());

// Stores a followed account with its platform (meta "platform:{puuid}", ASCII upper case) in one
// transaction and republishes the account directory. False when the puuid was stored already.
CoreResult<bool> insert_friend_account(MatchStore& store, const AccountRow& account,
                                       std::string_view platform);

// The French text the friend form shows for a failure.
std::string add_friend_error_message(const AddFriendError& error);

// The Riot ID to activate when the client names none: the last active account's, else the Riot
// ID remembered from the settings unless its account was deleted. Every failure gives none.
std::optional<std::string> fallback_riot_id(MatchStore& store);

}  // namespace th
