/*
 * Supplies the process-wide empty champion set and two reads of a snapshot: the flags of one
 * champion card and the test whether two snapshots show the same state.
 */
#include "core/champ_select/snapshot.h"

namespace th {

SharedChampionIds empty_champion_ids() {
  static const SharedChampionIds empty = std::make_shared<const ChampionIdSet>();
  return empty;
}

namespace {

const ChampionIdSet& members(const SharedChampionIds& ids) {
  // A null set reads as empty, so a null pointer never needs checking at the call sites.
  return ids ? *ids : *empty_champion_ids();
}

}  // namespace

ChampSelectFlags champ_select_flags(const ChampSelectSnapshot& snapshot, ChampionId champion) {
  // The local player's own champion never gets a flag.
  if (snapshot.local_champion == champion) return {};
  ChampSelectFlags flags;
  flags.banned = snapshot.banned.contains(champion);
  flags.picked_by_ally = snapshot.ally_picks.contains(champion);
  // "Unavailable" is only set when neither other flag explains the absence.
  flags.unavailable =
      !flags.banned && !flags.picked_by_ally && !members(snapshot.available).contains(champion);
  return flags;
}

bool champ_select_state_eq(const ChampSelectSnapshot& a, const ChampSelectSnapshot& b) {
  // Same pointer is a quick equal; otherwise the contents decide.
  const bool same_available =
      a.available == b.available || members(a.available) == members(b.available);
  return a.local_champion == b.local_champion && a.crowd_favorites == b.crowd_favorites &&
         same_available && a.banned == b.banned && a.ally_picks == b.ally_picks;
}

}  // namespace th
