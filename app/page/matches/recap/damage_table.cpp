/*
 * Builds each recap player's damage table from a static list of five group specs, each cell naming
 * a RecapPlayer field and how to format it. build_damage_table formats every cell and gives totals
 * and unsplit cells a ratio against the match's best value. It gives the three parts of a split
 * group a ratio against their sum. damage_column then reads the first group back into the bar of a
 * player row: the total's ratio becomes the scale, and the parts' ratios times that scale become
 * the segment widths.
 */
#include "app/page/matches/recap/damage_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/text/text.h"

namespace th::recap {
namespace {

using Field = std::optional<uint64_t> RecapPlayer::*;
enum class ValueText { Count, Gold, Duration };

struct CellSpec {
  std::string_view label;
  Field field;
  ValueText text = ValueText::Count;
  std::optional<std::string_view> hint = std::nullopt;
};

struct GroupSpec {
  std::string_view title;
  bool split;
  std::vector<CellSpec> cells;
};

// Order matters: damage_to_champions reads index 0, and each split group must list its total first
// and then exactly three parts, because build_damage_table reads cells 1 to 3.
const std::array<GroupSpec, 5>& group_specs() {
  static const std::array<GroupSpec, 5> specs{{
      {kDamageToChampionsTitle,
       true,
       {{"Total", &RecapPlayer::total_damage_dealt_to_champions},
        {"Physiques", &RecapPlayer::physical_damage_dealt_to_champions},
        {"Magiques", &RecapPlayer::magic_damage_dealt_to_champions},
        {"Bruts", &RecapPlayer::true_damage_dealt_to_champions}}},
      {"Dégâts reçus",
       true,
       {{"Total", &RecapPlayer::total_damage_taken},
        {"Physiques", &RecapPlayer::physical_damage_taken},
        {"Magiques", &RecapPlayer::magic_damage_taken},
        {"Bruts", &RecapPlayer::true_damage_taken}}},
      {"Protection",
       false,
       {{"Dégâts atténués (sur soi)", &RecapPlayer::damage_self_mitigated},
        {"Soins aux alliés", &RecapPlayer::total_heals_on_teammates},
        {"Boucliers sur les alliés", &RecapPlayer::total_damage_shielded_on_teammates}}},
      {"Or",
       false,
       {{"Or gagné", &RecapPlayer::gold_earned, ValueText::Gold},
        {"Or dépensé", &RecapPlayer::gold_spent, ValueText::Gold}}},
      {"Contrôle",
       false,
       {{"Contrôle infligé", &RecapPlayer::total_time_cc_dealt, ValueText::Duration},
        {"Score de contrôle", &RecapPlayer::time_ccing_others, ValueText::Count,
         kControlScoreHint}}},
  }};
  return specs;
}

RecapText value_text(ValueText kind, std::optional<uint64_t> value, std::string_view status) {
  switch (kind) {
    case ValueText::Gold:
      return recap_gold_text(value, status);
    case ValueText::Duration:
      return recap_cc_time_text(value, status);
    case ValueText::Count:
      break;
  }
  return recap_count_text(value, status);
}

// The cell's bar against the best value of the match among the players that have one.
void compare_with_match(DamageCell& cell, const RecapPlayer& player, Field field,
                        std::span<const RecapPlayer* const> players) {
  const std::optional<uint64_t>& own = player.*field;
  if (!own) return;
  // Starting from the player's own value keeps best at or above it, so the ratio stays in [0, 1];
  // for example 3000 against a best of 12000 gives 0.25.
  uint64_t best = *own;
  for (const RecapPlayer* other : players) {
    if ((other->*field).has_value()) best = std::max(best, *(other->*field));
  }
  cell.known = true;
  // A best of 0 means every known value is 0; the bar is then known but empty.
  cell.ratio = best == 0 ? 0.0f : static_cast<float>(*own) / static_cast<float>(best);
}

}  // namespace

RecapText recap_count_text(std::optional<uint64_t> value, std::string_view status) {
  return value ? RecapText::value(format_count(*value)) : RecapText::status(status);
}

RecapText recap_gold_text(std::optional<uint64_t> value, std::string_view status) {
  return value ? RecapText::value(format_count(*value) + " or") : RecapText::status(status);
}

RecapText recap_cc_time_text(std::optional<uint64_t> seconds, std::string_view status) {
  if (!seconds) return RecapText::status(status);
  // For example 45 gives "45 s" and 125 gives "2 min 05 s".
  if (*seconds < 60) return RecapText::value(fmt::format("{} s", *seconds));
  return RecapText::value(fmt::format("{} min {:02} s", *seconds / 60, *seconds % 60));
}

DamageTable build_damage_table(const RecapPlayer& player, std::string_view status,
                               std::span<const RecapPlayer* const> players) {
  DamageTable table;
  const auto& specs = group_specs();
  for (std::size_t g = 0; g < specs.size(); ++g) {
    const GroupSpec& spec = specs[g];
    DamageGroup& group = table[g];
    group.title = spec.title;
    group.split = spec.split;
    for (std::size_t c = 0; c < spec.cells.size(); ++c) {
      const CellSpec& cell_spec = spec.cells[c];
      DamageCell cell;
      cell.label = cell_spec.label;
      cell.hint = cell_spec.hint;
      cell.value = value_text(cell_spec.text, player.*cell_spec.field, status);
      // In a split group only the total is compared with the match; its parts get their ratio
      // below.
      if (!spec.split || c == 0) compare_with_match(cell, player, cell_spec.field, players);
      group.cells.push_back(std::move(cell));
    }
    if (!spec.split) continue;
    // The parts against their own sum, only when all three are known.
    const auto& a = player.*spec.cells[1].field;
    const auto& b = player.*spec.cells[2].field;
    const auto& t = player.*spec.cells[3].field;
    if (!a || !b || !t) continue;
    const uint64_t parts[] = {*a, *b, *t};
    // For example 600 physical, 300 magic and 100 true give a sum of 1000 and ratios 0.6, 0.3 and
    // 0.1; if any part is missing, the three stay unknown.
    const uint64_t sum = *a + *b + *t;
    for (std::size_t p = 0; p < 3; ++p) {
      DamageCell& cell = group.cells[p + 1];
      cell.known = true;
      cell.ratio = sum == 0 ? 0.0f : static_cast<float>(parts[p]) / static_cast<float>(sum);
    }
  }
  return table;
}

const DamageGroup& damage_to_champions(const DamageTable& table) {
  return table[0];
}

std::vector<SplitSegment> split_segments(const DamageGroup& group, double scale) {
  std::vector<SplitSegment> segments;
  // Only cells 1 to 3, the parts, become segments; part is their position, 0 to 2.
  for (std::size_t i = 1; i < group.cells.size() && i <= 3; ++i) {
    const DamageCell& cell = group.cells[i];
    if (cell.known && cell.ratio > 0.0f) {
      segments.push_back({static_cast<int>(i - 1), static_cast<double>(cell.ratio) * scale});
    }
  }
  return segments;
}

DamageColumn damage_column(const DamageTable& table) {
  const DamageGroup& group = damage_to_champions(table);
  DamageColumn column;
  // A table built without its cells (a default player) draws an empty plain bar.
  if (group.cells.empty()) return column;
  const DamageCell& total = group.cells.front();
  column.scale = total.known ? static_cast<double>(total.ratio) : 0.0;
  column.total = total.value;
  // With a total ratio of 0.5 and a physical ratio of 0.6, the physical segment is 0.3 of the
  // track wide.
  column.segments = split_segments(group, column.scale);
  bool any_part = false;
  for (std::size_t i = 1; i < group.cells.size(); ++i) {
    any_part = any_part || (group.cells[i].known && group.cells[i].ratio > 0.0f);
  }
  // With no part known above 0, the column falls back to the plain bar with the total's scale.
  column.split_bar = any_part;
  if (!any_part) column.segments.clear();
  return column;
}

}  // namespace th::recap
