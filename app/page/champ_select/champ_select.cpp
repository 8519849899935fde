#include "app/page/champ_select/champ_select.h"

namespace th {

namespace {

// The status texts the pages depending on the season's statistics share.
constexpr std::string_view kNoSeason = "Aucune Saison en cours";
constexpr std::string_view kAccountUnavailable = "Compte indisponible";
constexpr std::string_view kStatisticsLoading = "Chargement des statistiques\u2026";

}  // namespace

ChampSelectStatus champ_select_status(const ChampSelectInputs& in) {
  using R = ChampSelectStatusRule;
  if (in.statistics_error) return {R::StatisticsError, *in.statistics_error};
  if (!in.current_season) return {R::NoSeason, std::string(kNoSeason)};
  if (!in.statistics_loaded) {
    return {R::NotLoaded, std::string(in.account_known ? kStatisticsLoading : kAccountUnavailable)};
  }
  if (in.snapshot_held && !in.favorites) return {R::ListAbsent, std::string(kAnvilNotSent)};
  if (in.snapshot_held && *in.favorites == 0) return {R::ListEmpty, std::string(kAnvilEmpty)};
  return {};
}

ChampSelectPageSpec champ_select_page(const ChampSelectInputs& in, bool others_open) {
  using R = ChampSelectStatusRule;
  ChampSelectPageSpec spec;
  spec.status = champ_select_status(in);
  const R rule = spec.status.rule;
  spec.count_pill = rule == R::None;
  spec.hand = rule == R::None;
  // The texts of rules 1, 2 and 4 are carried by the notices and the banner above.
  spec.notice_panel = rule == R::NotLoaded || rule == R::ListEmpty;
  spec.others = in.statistics_loaded && in.current_season && !in.statistics_error;
  spec.others_label = in.snapshot_held && in.favorites ? kOtherChampions : kAllChampions;
  spec.others_open = spec.others && others_open;
  spec.others_icon = spec.others_open ? ToggleIcon::ChevronDown : ToggleIcon::ChevronRight;
  return spec;
}

}  // namespace th
