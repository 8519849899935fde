#pragma once
// The champion-select snapshot handed to the window: who the local player is playing, what is
// banned, what teammates took and what the player could still pick; plus the per-card flags and
// the equality the client watcher uses to post a snapshot only when it changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace th {

using ChampionId = uint32_t;
using ChampionIdSet = std::set<ChampionId>;
// Shared and never changed in place: the cache replaces it whole, so a snapshot keeps the set it
// was built with.
using SharedChampionIds = std::shared_ptr<const ChampionIdSet>;

// An empty shared set (one per process).
SharedChampionIds empty_champion_ids();

struct ChampSelectSnapshot {
  std::optional<ChampionId> local_champion;  // the pick when made, else a valid pick intent
  ChampionIdSet banned;
  ChampionIdSet ally_picks;
  SharedChampionIds available = empty_champion_ids();      // pickable minus disabled; never null
  std::optional<std::vector<ChampionId>> crowd_favorites;  // in the client's order
};

struct ChampSelectFlags {
  bool banned = false;
  bool picked_by_ally = false;
  bool unavailable = false;
  bool operator==(const ChampSelectFlags&) const = default;
};

ChampSelectFlags champ_select_flags(const ChampSelectSnapshot& snapshot, ChampionId champion);

// Equal local champion, crowd-favourite list (order counts), available, banned and ally sets.
bool champ_select_state_eq(const ChampSelectSnapshot& a, const ChampSelectSnapshot& b);

}  // namespace th
