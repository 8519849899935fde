#pragma once
// Death recap aggregation: what each player's own items and augments did to champions who then
// died, summed per effect from the stored death-recap entries of a match, with everything that
// cannot be tied to one of the player's effects under "Autres effets". Augments are recognised by
// their name id in the game-data catalog; items (and augments the catalog cannot name) through
// the small table of effects shipped with the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/death_recap/storage.h"
#include "core/error/error.h"
#include "core/game_data/catalog.h"
#include "core/recap/recap.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

enum class EffectKind : uint8_t { Item = 0, Augment = 1 };

struct DeathEffect {
  EffectKind kind = EffectKind::Item;
  uint32_t id = 0;  // an item id as the catalog knows it, or an augment's id

  bool operator==(const DeathEffect&) const = default;
};

struct EffectDamage {
  DeathEffect effect;
  uint64_t physical = 0;
  uint64_t magic = 0;
  uint64_t true_damage = 0;

  bool operator==(const EffectDamage&) const = default;
};

struct PlayerDeathDamage {
  std::vector<EffectDamage> effects;  // by descending total, equal totals in first-seen order
  uint64_t other_physical = 0;        // "Autres effets"
  uint64_t other_magic = 0;
  uint64_t other_true_damage = 0;

  bool operator==(const PlayerDeathDamage&) const = default;
};

// By the participant id of the damage's source; only participants that dealt stored damage.
using DeathRecapSummary = std::unordered_map<uint32_t, PlayerDeathDamage>;

struct DeathRecapStatus {
  enum class Kind : uint8_t {
    Pending = 0,      // provisional match, or timeline never fetched
    Unavailable = 1,  // the timeline was refused for this match
    Loaded = 2,
  };
  Kind kind = Kind::Pending;
  DeathRecapSummary summary;  // Loaded

  bool operator==(const DeathRecapStatus&) const = default;
};

// A line of the effects table: the catalog entry that a spell name stands for.
struct EffectOverride {
  EffectKind kind = EffectKind::Item;
  uint32_t id = 0;

  bool operator==(const EffectOverride&) const = default;
};
// Keyed by the spell name in Unicode lower case.
using EffectOverrideMap = std::unordered_map<std::string, EffectOverride>;

// The effects table shipped with the program.
std::string_view shipped_effect_overrides();

// Reads an effects table: "#" comment lines, else spell name, tab, "item" or "augment", tab, the
// id; lines it cannot read are skipped; a later line with the same name replaces an earlier one.
EffectOverrideMap parse_effect_overrides(std::string_view text);

// The shipped table, read once per process on first use; the same map for every caller.
const EffectOverrideMap& effect_overrides();

// The recap's players by participant id (a later player with the same id wins); players without
// one are left out.
std::unordered_map<uint32_t, const RecapPlayer*> index_players_by_participant(
    const MatchRecap& recap);

// The sums of one source participant, in double precision, before settling.
struct DamageSums {
  double physical = 0;
  double magic = 0;
  double true_damage = 0;
};
struct DeathDamageSums {
  std::vector<std::pair<DeathEffect, DamageSums>> effects;  // first-seen order
  DamageSums other;
};

// A sum as a whole number: rounded half away from zero; negative or not a number gives 0; beyond
// the unsigned 64-bit range it saturates.
uint64_t settle_sum(double sum);

// Settles every sum and orders the effects by descending total (stable).
PlayerDeathDamage settle_death_damage(const DeathDamageSums& sums);

DeathRecapSummary aggregate_death_recap(const std::vector<DeathRecapEntry>& entries,
                                        const MatchRecap& recap, const Catalog& catalog);

// What is stored for the recap's match: pending (provisional, or never fetched), unavailable
// (refused) or the aggregated summary.
CoreResult<DeathRecapStatus> load_death_recap(MatchStore& store, const MatchRecap& recap,
                                              const Catalog& catalog);

// The same, fetching the timeline first when it was never fetched; a failed fetch is the
// result. Waits while another thread fetches the same match.
CoreResult<DeathRecapStatus> get_death_recap(MatchStore& store, const MatchRecap& recap,
                                             const Catalog& catalog,
                                             Clock& sleeper = system_clock());

}  // namespace th
