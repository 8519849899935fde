#pragma once
// The content of a player's "Dégâts observés dans les récaps de mort" section: which message,
// failure line or effect rows it shows for the state of the shown match's death-recap fetch.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/page/matches/recap/recap_texts.h"
#include "core/death_recap/aggregate.h"
#include "core/game_data/catalog.h"
#include "core/recap/recap.h"

namespace th::recap {

// The state of the death-recap fetch of the shown match, held by the page.
struct DeathRecapFetch {
  enum class State : uint8_t {
    Pending = 0,      // no fetch started yet
    Unavailable = 1,  // the match's death recaps cannot be had
    Loaded = 2,       // `summary` holds them
    Loading = 3,      // a fetch is under way
    Failed = 4,       // the last fetch failed
  };
  State state = State::Pending;
  DeathRecapSummary summary;  // Loaded

  bool operator==(const DeathRecapFetch&) const = default;
};

inline constexpr std::string_view kDeathRecapTitle = "Dégâts observés dans les récaps de mort";
inline constexpr std::string_view kDeathRecapLoadingText = "Chargement…";
inline constexpr std::string_view kNoDamageObservedText = "Aucun dégât observé";
inline constexpr std::string_view kOtherEffectsName = "Autres effets";
inline constexpr std::string_view kDeathRecapFailedText =
    "Les récaps de mort n’ont pas pu être récupérés.";
inline constexpr std::string_view kDeathRecapRetryLabel = "Réessayer";
inline constexpr std::string_view kDeathRecapNote =
    "Le total de la Partie par effet est indisponible : seuls les dégâts subis avant une "
    "élimination sont détaillés. Les dégâts infligés à un champion qui survit ne sont jamais "
    "attribués.";

struct DeathEffectRow {
  RecapEntry entry;
  std::string total;          // physical + magic + true, grouped
  std::string split;          // the non-zero parts, "Physiques 1 200 · Bruts 80"
  bool from_catalog = false;  // false for the "Autres effets" row

  bool operator==(const DeathEffectRow&) const = default;
};

struct DeathRecapMessage {
  std::string text;
  bool operator==(const DeathRecapMessage&) const = default;
};
struct DeathRecapFailed {
  bool operator==(const DeathRecapFailed&) const = default;
};
struct DeathRecapRows {
  std::vector<DeathEffectRow> rows;  // never empty
  bool operator==(const DeathRecapRows&) const = default;
};
using DeathRecapStatus = std::variant<DeathRecapMessage, DeathRecapFailed, DeathRecapRows>;

DeathEffectRow damage_split_text(RecapEntry entry, bool from_catalog, uint64_t physical,
                                 uint64_t magic, uint64_t true_damage);

// The first rule that applies: a provisional recap waits whatever the fetch; pending or
// loading; failed; loaded (the player's rows, else nothing observed); unavailable.
DeathRecapStatus death_recap_status(const RecapPlayer& player, bool provisional,
                                    const DeathRecapFetch& fetch, const Catalog& catalog);

}  // namespace th::recap
