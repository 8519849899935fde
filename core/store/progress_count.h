#pragma once
// The store's own count of the champions an account validated in a season: the champions with
// at least one first place among the account's matches inside the season's window, every queue
// counted. It is the number the statistics report as validated for that season; the progression
// counter check reaches it through `MatchStore::validated_count`.

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace th {

class MatchStore;

// `UnknownSeason` with the name when the store's table has no season of that name.
CoreResult<uint64_t> count_validated_champions(MatchStore& store, const std::string& puuid,
                                               const std::string& season);

}  // namespace th
