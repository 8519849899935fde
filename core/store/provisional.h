#pragma once
// Provisional matches: `matches` rows built from an end-of-game stats block alone (flag
// `provisional` = 1), shown at once and replaced in place by Riot's match once it is fetched.
// Each operation runs one statement under the connection lock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/store/records.h"

namespace th {

class MatchStore;

// Inserts the provisional row (provisional = 1 whatever `row` says) for a stored account; true
// when a row was inserted, false when the account is not stored or the row exists already.
CoreResult<bool> insert_provisional_match(MatchStore& store, std::string_view puuid,
                                          const MatchRow& row, uint32_t queue_id,
                                          std::string_view raw);

// The Data Dragon key of a champion in the `champions` table; none when the id is not there.
CoreResult<std::optional<std::string>> champion_key(MatchStore& store, uint32_t champion_id);

// The account's provisional match ids, in no particular order.
CoreResult<std::vector<std::string>> provisional_match_ids(MatchStore& store,
                                                           std::string_view puuid);

}  // namespace th
