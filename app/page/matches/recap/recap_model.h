#pragma once
// The display model of a stored match's recap: every text formatted in French, every missing
// value replaced by the one status text of the recap, every item and augment id replaced by its
// catalog entry, the local player marked. Pure functions; the page rebuilds the model whenever
// the recap, the death-recap state or the catalog changes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/page/matches/filters/match_filters.h"
#include "app/page/matches/recap/damage_table.h"
#include "app/page/matches/recap/death_recap_view.h"
#include "app/page/matches/recap/recap_texts.h"
#include "core/game_data/catalog.h"
#include "core/recap/recap.h"

namespace th::recap {

struct ItemSlotMissing {
  std::string status;
  bool operator==(const ItemSlotMissing&) const = default;
};
struct ItemSlotEmpty {
  bool operator==(const ItemSlotEmpty&) const = default;
};
using RecapItemSlot = std::variant<ItemSlotMissing, ItemSlotEmpty, RecapEntry>;

// None of the seven slots known (the status text), or exactly seven slots.
struct ItemsMissing {
  std::string status;
  bool operator==(const ItemsMissing&) const = default;
};
using RecapItems = std::variant<ItemsMissing, std::vector<RecapItemSlot>>;

struct AugmentsMissing {
  std::string status;
  bool operator==(const AugmentsMissing&) const = default;
};
using RecapAugments = std::variant<AugmentsMissing, std::vector<RecapEntry>>;

struct RecapPlayerModel {
  std::string champion_name;
  std::optional<std::filesystem::path> portrait;
  RecapText name;
  RecapText level;
  RecapText kda;
  RecapItems items;
  RecapAugments augments;
  DamageTable damage;
  DeathRecapStatus death_recap;
  bool is_local = false;

  bool operator==(const RecapPlayerModel&) const = default;
};

struct RecapTeamModel {
  RecapText placement;
  std::vector<RecapPlayerModel> players;
  bool holds_local_player = false;

  bool operator==(const RecapTeamModel&) const = default;
};

struct RecapModel {
  std::vector<RecapTeamModel> teams;
  std::optional<std::filesystem::path> portrait;
  std::string title;
  std::string subtitle;  // date · queue · duration
  bool provisional = false;

  bool operator==(const RecapModel&) const = default;
};

// The champion the header shows when no player carries the local-player flag: the shown match's
// entry in the match list, or id 0 and an empty name.
struct FallbackChampion {
  uint32_t champion_id = 0;
  std::string name;
};

// "{} min {:02} s", no hour part; without a duration "Durée : {}" with the status text.
std::string recap_duration_text(std::optional<uint32_t> seconds, std::string_view status);

// The players of the recap in flat order: teams in order, players in order within each team.
std::vector<const RecapPlayer*> flat_players(const MatchRecap& recap);

RecapPlayerModel build_recap_player(const RecapPlayer& player,
                                    std::span<const RecapPlayer* const> players, bool provisional,
                                    const DeathRecapFetch& fetch, const ChampionLookup& lookup,
                                    const Catalog& catalog);

RecapModel build_recap_model(const MatchRecap& recap, const FallbackChampion& fallback,
                             const ChampionLookup& lookup, const Catalog& catalog,
                             const DeathRecapFetch& fetch);

// The flat index, in `next`, of the player expanded at `index` in `previous`: the local player
// follows the flag; any other player is the only non-local player of `next` with the same
// champion and Riot ID (a missing Riot ID on either side counts as equal). None when not found
// or ambiguous.
std::optional<std::size_t> find_recap_player(const MatchRecap& previous, std::size_t index,
                                             const MatchRecap& next);

// The model's players in flat order.
std::vector<const RecapPlayerModel*> flat_players(const RecapModel& model);

}  // namespace th::recap
