#pragma once
// The damage table of one recap player: fifteen numbers of the match record under five French
// headings, each formatted and paired with the length of its bar. Totals and the numbers of the
// last three groups compare with the best value of the match; the physical, magic and true parts
// of a damage group compare with their own sum.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/page/matches/recap/recap_texts.h"
#include "core/recap/recap.h"

namespace th::recap {

struct DamageCell {
  bool known = false;  // the bar may be drawn
  float ratio = 0.0f;  // in [0, 1]; 0 when not known
  RecapText value;
  std::string_view label;
  std::optional<std::string_view> hint;  // shown as a tooltip over the label

  bool operator==(const DamageCell&) const = default;
};

struct DamageGroup {
  std::vector<DamageCell> cells;
  std::string_view title;
  bool split = false;  // the first cell is the total, the three others its parts

  bool operator==(const DamageGroup&) const = default;
};

// Exactly five groups: "Dégâts aux champions", "Dégâts reçus", "Protection", "Or", "Contrôle".
using DamageTable = std::array<DamageGroup, 5>;

inline constexpr std::string_view kDamageToChampionsTitle = "Dégâts aux champions";
inline constexpr std::string_view kControlScoreHint = "Score Riot, sans unité";

RecapText recap_count_text(std::optional<uint64_t> value, std::string_view status);
// "{} or" with the grouped count.
RecapText recap_gold_text(std::optional<uint64_t> value, std::string_view status);
// "{} s" below a minute, else "{} min {:02} s"; no hour part and no grouping.
RecapText recap_cc_time_text(std::optional<uint64_t> seconds, std::string_view status);

// `players` are all the players of the match, the player itself included.
DamageTable build_damage_table(const RecapPlayer& player, std::string_view status,
                               std::span<const RecapPlayer* const> players);

// The "Dégâts aux champions" group (always the first).
const DamageGroup& damage_to_champions(const DamageTable& table);

// One coloured segment of a split bar: the part's position (0 physical, 1 magic, 2 true) and its
// width as a fraction of the track.
struct SplitSegment {
  int part = 0;
  double width = 0.0;

  bool operator==(const SplitSegment&) const = default;
};

// The segments of a split group's parts: the known parts with a ratio above 0, in part order,
// each `ratio × scale` wide.
std::vector<SplitSegment> split_segments(const DamageGroup& group, double scale);

// What the damage column of a player row draws.
struct DamageColumn {
  bool split_bar = false;              // the parts' split bar, else the plain bar
  double scale = 0.0;                  // the total's ratio when known, else 0
  std::vector<SplitSegment> segments;  // split bar only
  RecapText total;

  bool operator==(const DamageColumn&) const = default;
};
DamageColumn damage_column(const DamageTable& table);

}  // namespace th::recap
