#pragma once
// The French placement ordinal and the one-line summary of a champion's progress in the
// challenge, shown by the ring hover of the home page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/text/banner_texts.h"
#include "core/statistics/statistics.h"

namespace th {

// "1ᵉʳ" for the first place, "{}ᵉ" for any other, the fallback unchanged without a placement.
std::string ordinal_placement(std::optional<uint8_t> placement, std::string_view fallback);

// The champion's name (emphasised) followed by its progress: " · jamais joué",
// " · 3 Parties · meilleur Placement 2ᵉ" or " · validé le 5 mars · du premier coup".
EmphasizedText champion_progress_text(const ChampionStats& row);

}  // namespace th
