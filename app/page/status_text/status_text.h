#pragma once
// The status line the pages waiting for the season's statistics share.
#include <cstdint>
#include <optional>
#include <string>

namespace th {

// Kinds of the status line.
inline constexpr std::uint8_t kPageStatusNoSeason = 0;
inline constexpr std::uint8_t kPageStatusAccountUnavailable = 1;
inline constexpr std::uint8_t kPageStatusLoading = 2;
inline constexpr std::uint8_t kPageStatusMessage = 3;

// 0 "Aucune Saison en cours", 1 "Compte indisponible", 2 "Chargement des statistiques…",
// 3 the message (empty without).
std::string page_status_text(std::uint8_t kind, const std::optional<std::string>& message);

}  // namespace th
