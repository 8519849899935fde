#pragma once
// Champion mastery of an account: fetched from the Riot web API on the account's platform and
// kept in the `mastery` table, with the meta marker "mastery:{puuid}" telling an account whose
// mastery was never stored (none) from one without points on any champion (an empty map).
//
// A module of its own below the capture code: the statistics read the points through
// `load_mastery`, and the capture code reports recorded matches through the statistics.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "core/error/error.h"
#include "core/riot/pacing.h"

namespace th {

class MatchStore;

// Champion id to points.
using MasteryPoints = std::map<uint32_t, int64_t>;

// Replaces the stored mastery of the account with Riot's reply: one request on the account's
// platform (no retry after a rate limit; `hook` runs before it), then one transaction. Every
// failure ends the refresh quietly with the previous mastery kept; nothing is written for an
// account deleted meanwhile.
void refresh_mastery(MatchStore& store, std::string_view puuid, const AttemptHook& hook);

// The stored mastery; none when the account's mastery was never stored.
CoreResult<std::optional<MasteryPoints>> load_mastery(MatchStore& store, std::string_view puuid);

}  // namespace th
