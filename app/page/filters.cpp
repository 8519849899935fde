// The page's select controls and search boxes, and the routines that push the filtered rows
// into the champion table and the home card grid.

#include <memory>
#include <string>

#include "app/card/model.h"
#include "app/page/page.h"
#include "core/search/search.h"

namespace th {

// Finds the format whose queue label equals the chosen label and returns its kind code and queue
// id; no statistics or no match gives a default filter.
FormatFilter format_filter_for_label(const std::optional<Statistics>& statistics,
                                     const std::string& label) {
  if (statistics) {
    for (const QueueKind& kind : statistics->formats) {
      if (queue_label(kind) == label)
        return {int32_t{queue_kind_code(kind)}, static_cast<int32_t>(kind.queue_id)};
    }
  }
  return {};
}

// Codes 1 to 3 test the status; 2 passes any row neither validated nor without a season; any other
// code passes every row.
bool row_passes_state_filter(const ChampionStats& row, uint8_t filter) {
  switch (filter) {
    case 1:
      return row.status == ChampionStatus::Validated;
    case 2:
      return row.status != ChampionStatus::Validated && row.status != ChampionStatus::NoSeason;
    case 3:
      return row.status == ChampionStatus::NotPlayed;
    default:
      return true;
  }
}

// Returns positions within `order`, counting only indices that exist in `rows`. Example: order {4,
// 0, 9} with 5 rows skips 9, so only positions 0 and 1 are possible. The celebrated champion
// passes whatever the filter and query.
std::vector<size_t> home_card_filter(const std::vector<size_t>& order,
                                     const std::vector<ChampionStats>& rows, uint8_t state_filter,
                                     const std::string& folded_query,
                                     std::optional<uint32_t> celebrated_champion) {
  std::vector<size_t> passing;
  size_t position = 0;
  for (size_t index : order) {
    if (index >= rows.size()) continue;
    const ChampionStats& row = rows[index];
    const bool celebrated = celebrated_champion && row.id == *celebrated_champion;
    if (celebrated || (row_passes_state_filter(row, state_filter) &&
                       search_matches(folded_query, row.key, row.name)))
      passing.push_back(position);
    ++position;
  }
  return passing;
}

// Keeps the match id only while the list still holds it; an absent id stays absent.
std::optional<std::string> forget_missing_match(std::optional<std::string> id,
                                                const std::vector<MatchListEntry>& entries) {
  if (!id) return id;
  for (const MatchListEntry& entry : entries)
    if (entry.match_id == *id) return id;
  return std::nullopt;
}

void Page::on_account_chosen(std::optional<std::string> key) {
  if (!key) return;
  choose_account(*key);
}

void Page::on_season_chosen(std::optional<std::string> value) {
  if (!value) return;
  // The all-seasons entry clears the season; any other value selects it by name.
  selected_season = *value == kAllSeasons ? std::nullopt : std::optional<std::string>(*value);
  reload_statistics_now();
  redraw();
}

void Page::on_format_chosen(std::optional<std::string> value) {
  if (!value) return;
  format_filter = format_filter_for_label(statistics, *value);
  reload_statistics_now();
  redraw();
}

// Mastery maps to sort 0 and name to sort 1; any other label is ignored.
void Page::on_sort_chosen(std::optional<std::string> value) {
  if (!value) return;
  if (*value == kSortMastery) {
    set_champion_sort(0);
  } else if (*value == kSortName) {
    set_champion_sort(1);
  }
}

// Only a change of text refilters; other input codes are ignored.
void Page::on_champion_search_changed(uint8_t code) {
  if (code != kInputChanged) return;
  champion_query = fold_search_text(champion_search.text);
  refilter_champion_table();
  redraw();
}

void Page::on_card_search_changed(uint8_t code) {
  if (code != kInputChanged) return;
  card_query = fold_search_text(card_search.text);
  // Held cards are installed first, so the refilter below works on the live grid rather than on
  // the held record.
  install_held_home_cards();
  refilter_home_cards();
  redraw();
}

void Page::on_champ_select_search_changed(uint8_t code) {
  if (code != kInputChanged) return;
  champ_select_query = fold_search_text(champ_select_search.text);
  refilter_champ_select_others();
  redraw();
}

// No rows without a current season label, or when the chosen statistics are absent; the source
// follows whether the home season is the page's own.
const std::vector<ChampionStats>* Page::home_rows() const {
  if (!current_season_label) return nullptr;
  const std::optional<Statistics>& chosen = home_season.own ? statistics : home_statistics;
  return chosen ? &chosen->rows : nullptr;
}

// Runs only while the statistics table is shown; a hidden table is left as it is.
void Page::refilter_champion_table() {
  if (shown_kind != kStatisticsKind) return;
  // The table's state filter in force and name search, as the table itself tests a row.
  const uint8_t filter =
      effective_champion_filter(champion_state_filter, selected_season.has_value());
  std::vector<ChampionStats> rows;
  if (statistics) {
    for (const ChampionStats& row : statistics->rows) {
      if (champion_row_passes_filter(row, filter, champion_query)) rows.push_back(row);
    }
  }
  champion_table.set_champion_table_rows(std::move(rows), selected_season.has_value());
}

// While home cards are held, the filter is applied to the held record for later install; otherwise
// the grid and its count change at once. Nothing happens off the home page.
void Page::refilter_home_cards() {
  if (shown_kind != kHomeKind) return;
  static const std::vector<ChampionStats> kNoRows;
  const std::vector<ChampionStats>* rows = home_rows();
  const std::vector<ChampionStats>& shown_rows = rows ? *rows : kNoRows;
  if (!home_cards_held) {
    std::vector<size_t> passing = home_card_filter(home_card_order, shown_rows, home_state_filter,
                                                   card_query, celebrated_champion);
    home_card_count = std::to_string(passing.size());
    home_grid->set_card_grid_order(std::move(passing));
    return;
  }
  if (held_home_cards) {
    held_home_cards->positions = home_card_filter(
        held_home_cards->order, shown_rows, home_state_filter, card_query, celebrated_champion);
    held_home_cards->count_text = std::to_string(held_home_cards->positions.size());
  }
}

// Consumes the held record and flag either way; the record reaches the grid only when both were
// set.
void Page::install_held_home_cards() {
  const bool held = home_cards_held;
  home_cards_held = false;
  std::optional<HeldHomeCards> record = std::move(held_home_cards);
  held_home_cards.reset();
  if (!record || !held) return;
  home_card_order = std::move(record->order);
  home_card_count = std::move(record->count_text);
  home_grid->set_card_grid_cards(std::move(record->cards));
  home_grid->set_card_grid_order(std::move(record->positions));
}

// Off the home page the rebuild is only marked stale, to be done later.
void Page::rebuild_home_cards() {
  if (shown_kind != kHomeKind) {
    home_cards_stale = true;
    return;
  }
  home_cards_stale = false;
  static const std::vector<ChampionStats> kNoRows;
  const std::vector<ChampionStats>* rows = home_rows();
  home_grid->set_card_grid_cards(std::make_shared<const std::vector<CardModel>>(
      collect_card_models(home_card_order, rows ? *rows : kNoRows)));
}

// Outside any session the choice falls back in turn: the chosen account if still listed, the
// active account, the viewed account, then the first listed. In a session it is the session's own
// account.
void Page::show_selected_account() {
  std::optional<std::string> key;
  if (!champ_select_session && !game_session) {
    if (chosen_account_key) {
      for (const AccountRow& row : accounts) {
        if (row.puuid == *chosen_account_key) {
          key = row.puuid;
          break;
        }
      }
    }
    if (!key && sync_snapshot.active_account) key = sync_snapshot.active_account->puuid;
    if (!key && viewed_account) key = viewed_account->puuid;
    if (!key && !accounts.empty()) key = accounts.front().puuid;
  } else {
    key = session_puuid_lookup();
  }
  account_select.selected_key = std::move(key);
}

}  // namespace th
