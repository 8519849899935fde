#pragma once
// The display model of one champion card, built from a statistics row, and the three card lists
// the grids show (every champion; champion select's others; champion select's hand).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/champ_select/snapshot.h"
#include "core/statistics/statistics.h"

namespace th {

enum class CardBadge : std::uint8_t {
  Validated = 0,
  Banned = 1,
  PickedByAlly = 2,
  Unavailable = 3
};

struct StatLine {
  std::string_view label;  // one of the constant labels below
  std::string value;
  friend bool operator==(const StatLine&, const StatLine&) = default;
};

inline constexpr std::string_view kStatGames = "Parties";
inline constexpr std::string_view kStatWins = "Victoires";
inline constexpr std::string_view kStatBestPlacement = "Meilleur Placement";
inline constexpr std::string_view kStatAttempts = "Tentatives";
inline constexpr std::string_view kStatMastery = "Points de maîtrise";
inline constexpr std::string_view kStatFirstTop1 = "Premier top 1";
inline constexpr std::string_view kDash = "\u2014";
inline constexpr std::string_view kMasteryUnknown = "Inconnus";

// Shared immutable text and path: every copy of a card refers to the same storage.
using SharedText = std::shared_ptr<const std::string>;
using SharedPath = std::shared_ptr<const std::filesystem::path>;

struct CardModel {
  std::vector<CardBadge> badges;  // Validated, Banned, PickedByAlly, Unavailable, each at most once
  std::vector<StatLine> stat_lines;
  SharedText name;
  SharedPath image;  // null: no art
  std::int32_t champion_id = 0;
  std::uint8_t played = 0;
  std::uint8_t won = 0;
  std::uint8_t validated = 0;

  std::string_view name_text() const { return name ? std::string_view(*name) : std::string_view(); }
  bool has_badges() const { return !badges.empty(); }
  bool has_badge(CardBadge b) const;
  // Every field equal (the texts and paths by value).
  friend bool operator==(const CardModel& a, const CardModel& b);
};

using CardList = std::shared_ptr<const std::vector<CardModel>>;

// The card state of a statistics row: 1 validated (a first top 1 in the season), 2 no game in the
// statistics' range (not played in the season, or no game of the chosen format), 0 played without
// a top 1.
std::int32_t card_state(const ChampionStats& row);

// n in plain decimal digits when present, else the dash.
std::string count_or_dash(bool present, std::uint64_t n);
// Digits in groups of three separated by U+202F.
std::string grouped_count(std::uint64_t n);

std::vector<StatLine> card_stat_lines(const ChampionStats& row);
CardModel make_card_model(const ChampionStats& row);
// Appends Banned, PickedByAlly, Unavailable for the set flags, in that order.
CardModel add_champ_select_badges(CardModel card, const ChampSelectFlags& flags);

bool id_in_list(std::span<const ChampionId> ids, const ChampionStats& row);
bool id_not_in_list(const std::optional<std::vector<ChampionId>>& ids, const ChampionStats& row);

// The home grid: make_card_model of each row of the order; indices beyond the rows are skipped.
std::vector<CardModel> collect_card_models(std::span<const std::size_t> order,
                                           std::span<const ChampionStats> rows);
// Champion select's others: the rows of the order not in `excluded`, with their badges.
std::vector<CardModel> collect_other_champion_cards(
    std::span<const std::size_t> order, std::span<const ChampionStats> rows,
    const std::optional<std::vector<ChampionId>>& excluded, const ChampSelectSnapshot& snapshot);
// Champion select's hand: the favourites in row order (not the favourites' order), badged.
std::vector<CardModel> collect_crowd_favorite_cards(std::span<const ChampionStats> rows,
                                                    std::span<const ChampionId> favorites,
                                                    const ChampSelectSnapshot& snapshot);

}  // namespace th
