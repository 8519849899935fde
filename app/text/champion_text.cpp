#include "app/text/champion_text.h"

#include "core/util/format.h"

namespace th {

std::string ordinal_placement(std::optional<uint8_t> placement, std::string_view fallback) {
  if (!placement) return std::string(fallback);
  return placement_ordinal(*placement);
}

EmphasizedText champion_progress_text(const ChampionStats& row) {
  std::string detail;
  const CalendarDate* first_top1 =
      row.season && row.season->first_top1 ? &*row.season->first_top1 : nullptr;
  if (row.status == ChampionStatus::NotPlayed || row.games == 0) {
    detail = " \u00B7 jamais joué";
  } else if (row.status == ChampionStatus::Validated && first_top1) {
    std::string attempts;
    if (row.attempts == 1u) {
      attempts = " \u00B7 du premier coup";
    } else if (row.attempts) {
      attempts = fill(" \u00B7 {} Tentatives", *row.attempts);
    }
    detail =
        fill(" \u00B7 validé le {}{}", short_date(first_top1->day, first_top1->month), attempts);
  } else {
    // Played and not validated; a status byte of any other value reads the same. A validated
    // row always carries its date, so one without it is shown by its games.
    const std::string best = row.best_placement ? fill(" \u00B7 meilleur Placement {}",
                                                       ordinal_placement(row.best_placement, ""))
                                                : std::string();
    detail = fill(" \u00B7 {} {}{}", row.games, row.games == 1 ? "Partie" : "Parties", best);
  }
  return compose_emphasized_text("", row.name, detail);
}

}  // namespace th
