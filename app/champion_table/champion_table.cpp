/*
 * Holds the table's fixed columns and filter tabs, and the pure functions the page draws with:
 * cell and header geometry, the filter test, cell texts and the row comparison. Sorting goes
 * through an index permutation, so each name is folded once. ChampionTable keeps the rows, the
 * sort column and state and the selected champion id; every change resorts or restyles and calls
 * the render callback. effective_order is the single place that turns the stored state into the
 * order actually used.
 */
#include "app/champion_table/champion_table.h"

#include <algorithm>
#include <array>
#include <compare>

#include "app/text/text.h"
#include "core/search/search.h"
#include "core/util/format.h"

namespace th {
namespace {

// Display order and preferred widths in px; the numeric flag puts content and sort icon at a
// cell's end.
constexpr auto kColumns = std::to_array<ChampionColumnInfo>({
    {ChampionColumn::Champion, "Champion", 220, false},
    {ChampionColumn::State, "État", 110, false},
    {ChampionColumn::Games, "Parties", 90, true},
    {ChampionColumn::BestPlacement, "Meilleur Placement", 160, true},
    {ChampionColumn::Top1, "Top 1", 80, true},
    {ChampionColumn::Wins, "Victoires", 100, true},
    {ChampionColumn::AveragePlacement, "Placement moyen", 150, true},
    {ChampionColumn::Attempts, "Tentatives", 110, true},
    {ChampionColumn::LastGame, "Dernière Partie", 150, true},
});

constexpr auto kSeasonTabs = std::to_array<ChampionFilterTab>({
    {ChampionStateFilter::All, "Tous"},
    {ChampionStateFilter::Validated, "Validés"},
    {ChampionStateFilter::Remaining, "Restants"},
    {ChampionStateFilter::NeverPlayed, "Jamais joués"},
});

// Without a season only Tous and Jamais joués are offered, so a stored Validés or Restants falls
// back to Tous.
constexpr auto kAllTimeTabs = std::to_array<ChampionFilterTab>({
    {ChampionStateFilter::All, "Tous"},
    {ChampionStateFilter::NeverPlayed, "Jamais joués"},
});

uint8_t status_byte(const ChampionStats& row) {
  return static_cast<uint8_t>(row.status);
}

// An absent value is nullopt and sorts after every present one. State maps statuses 0 to 2 to
// themselves and treats any higher status as absent. The Champion column has no value here because
// row_before compares its names first.
std::optional<double> sort_value(const ChampionStats& row, ChampionColumn column) {
  switch (column) {
    case ChampionColumn::State: {
      const uint8_t status = status_byte(row);
      if (status <= 2) return static_cast<double>(status);
      return std::nullopt;
    }
    case ChampionColumn::Games:
      return static_cast<double>(row.games);
    case ChampionColumn::BestPlacement:
      if (row.best_placement) return static_cast<double>(*row.best_placement);
      return std::nullopt;
    case ChampionColumn::Top1:
      return static_cast<double>(row.top1_count);
    case ChampionColumn::Wins:
      return static_cast<double>(row.wins);
    case ChampionColumn::AveragePlacement:
      return row.average_placement;
    case ChampionColumn::Attempts:
      if (row.attempts) return static_cast<double>(*row.attempts);
      return std::nullopt;
    case ChampionColumn::LastGame:
      if (row.last_played_ms) return static_cast<double>(*row.last_played_ms);
      return std::nullopt;
    case ChampionColumn::Champion:
      break;
  }
  return std::nullopt;
}

// Folded names byte by byte (a shorter name before a longer one with the same beginning), then
// champion ids.
std::strong_ordering compare_names(std::string_view ka, uint32_t ida, std::string_view kb,
                                   uint32_t idb) {
  // Plain byte comparison of the folded keys, so "abc" sorts before "abcd"; equal keys fall back
  // to the smaller id.
  if (auto c = ka.compare(kb); c != 0)
    return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return ida <=> idb;
}

// The comparison with the rows' folded names given, so a sort folds each name once.
bool row_before(const ChampionStats& a, std::string_view ka, const ChampionStats& b,
                std::string_view kb, ChampionColumn column, bool descending) {
  if (column == ChampionColumn::Champion) {
    const auto order = compare_names(ka, a.id, kb, b.id);
    // Descending reverses both the name and the id order.
    return descending ? order > 0 : order < 0;
  }
  const std::optional<double> va = sort_value(a, column);
  const std::optional<double> vb = sort_value(b, column);
  // Present before absent whatever the direction, which keeps absent values last both ways.
  if (va && !vb) return true;
  if (!va && vb) return false;
  if (va && vb) {
    // The total order of IEEE doubles: -0 before +0, NaNs at the ends, never unordered.
    const std::strong_ordering order = std::strong_order(*va, *vb);
    // Equal values fall through to the name tie-break.
    if (order != 0) return descending ? order > 0 : order < 0;
  }
  // The tie-break is always name then id ascending, even for a descending sort, and it also orders
  // two rows that both lack the value.
  return compare_names(ka, a.id, kb, b.id) < 0;
}

ChampionColumn default_column(bool season) {
  // The column used when no sort is chosen, always descending (see effective_order).
  return season ? ChampionColumn::Attempts : ChampionColumn::Games;
}

}  // namespace

std::span<const ChampionColumnInfo> champion_columns() {
  return kColumns;
}

std::vector<ChampionColumnInfo> visible_champion_columns(bool season) {
  std::vector<ChampionColumnInfo> columns;
  for (const ChampionColumnInfo& column : kColumns) {
    // Attempts is shown only with a season.
    if (column.kind == ChampionColumn::Attempts && !season) continue;
    columns.push_back(column);
  }
  return columns;
}

double champion_cell_minimum(const ChampionColumnInfo& column) {
  // Label room, gap and icon make 28 + 4 + 12 = 44, and the champion needs max(44, 24 + 8 + 28 =
  // 60) = 60. With padding, Games (90) gets min(90, 60) = 60 and Champion (220) gets min(220, 76)
  // = 76. A minimum never exceeds the column's own width.
  double inside = kChampionTextMinimum + kChampionSortIconGap + kChampionSortIconSize;
  if (column.kind == ChampionColumn::Champion) {
    inside = std::max(inside, kChampionPortraitSize + kChampionPortraitGap + kChampionTextMinimum);
  }
  return std::min(column.width, 2 * kChampionCellPadding + inside);
}

ChampionRowLayout champion_row_layout(std::span<const ChampionColumnInfo> columns,
                                      double row_width) {
  // Every cell in proportion to what its width has beyond its minimum: they all reach their
  // minimum together, so one share for all.
  const double available = std::max(0.0, row_width - kChampionRowEndPadding);
  double minimums = 0, beyond = 0;
  for (const ChampionColumnInfo& column : columns) {
    const double minimum = champion_cell_minimum(column);
    minimums += minimum;
    beyond += column.width - minimum;
  }
  // The share is what the row leaves beyond the minimums over what the widths add to them, kept
  // within 0..1. For Champion and Games in a 216 px row: available 200, minimums 136, beyond 174,
  // share 64/174 ≈ 0.368, widths ≈ 129 and 71, filling 200 exactly. With nothing beyond the
  // minimums, every cell keeps its width.
  const double share = beyond > 0 ? std::clamp((available - minimums) / beyond, 0.0, 1.0) : 1.0;
  ChampionRowLayout layout;
  layout.widths.reserve(columns.size());
  double cells = 0;
  for (const ChampionColumnInfo& column : columns) {
    const double minimum = champion_cell_minimum(column);
    layout.widths.push_back(minimum + (column.width - minimum) * share);
    cells += layout.widths.back();
  }
  const double needed = cells + kChampionRowEndPadding;
  // The small tolerance keeps rounding in the shared widths from marking an exactly filled row as
  // scrolling.
  layout.scrolls = needed > std::max(0.0, row_width) + 1e-6;
  // A negative row width counts as zero.
  layout.content_width = std::max(needed, std::max(0.0, row_width));
  return layout;
}

ChampionHeaderPlace champion_header_place(double cell_width, double label_width, bool numeric) {
  // The label's room is the cell less both paddings, the gap and the icon, e.g. 90 − 32 = 58.
  const double room = std::max(
      0.0, cell_width - 2 * kChampionCellPadding - kChampionSortIconGap - kChampionSortIconSize);
  ChampionHeaderPlace place;
  place.elided = label_width > room;
  place.label_width = std::min(std::max(0.0, label_width), room);
  // For cell 90 and label 70: since 70 > 58 the label is elided, 58 wide at x 8, with the icon at
  // 90 − 8 − 12 = 70, right after 8 + 58 + 4. The icon never starts left of the padding.
  if (numeric || place.elided) {
    place.icon_x =
        std::max(kChampionCellPadding, cell_width - kChampionCellPadding - kChampionSortIconSize);
    // A numeric label that fits ends one gap before the icon.
    place.label_x = place.icon_x - kChampionSortIconGap - place.label_width;
    if (place.elided) place.label_x = kChampionCellPadding;
  } else {
    // A fitting label on a non-numeric column starts at the padding, with the icon just after it.
    place.label_x = kChampionCellPadding;
    place.icon_x = kChampionCellPadding + place.label_width + kChampionSortIconGap;
  }
  return place;
}

ChampionTextBox champion_text_box(double cell_width, ChampionColumn column) {
  ChampionTextBox box;
  box.x = kChampionCellPadding;
  // The name starts after the portrait and its gap: x = 8 + 24 + 8 = 40.
  if (column == ChampionColumn::Champion) box.x += kChampionPortraitSize + kChampionPortraitGap;
  box.width = std::max(0.0, cell_width - box.x - kChampionCellPadding);
  return box;
}

std::span<const ChampionFilterTab> champion_filter_tabs(bool season) {
  if (season) return kSeasonTabs;
  return kAllTimeTabs;
}

std::size_t selected_champion_filter_tab(uint8_t stored, bool season) {
  const auto tabs = champion_filter_tabs(season);
  // The stored byte is matched against the tabs in use; a stored Validés without a season finds
  // none and gives tab 0.
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (static_cast<uint8_t>(tabs[i].value) == stored) return i;
  }
  return 0;
}

uint8_t effective_champion_filter(uint8_t stored, bool season) {
  return static_cast<uint8_t>(
      champion_filter_tabs(season)[selected_champion_filter_tab(stored, season)].value);
}

bool champion_row_passes_filter(const ChampionStats& row, uint8_t filter,
                                std::string_view folded_search) {
  const uint8_t status = status_byte(row);
  // Remaining keeps statuses 1 to 254, so only 0 and 255 fail it; All and any unknown byte skip
  // the status test.
  switch (filter) {
    case static_cast<uint8_t>(ChampionStateFilter::Validated):
      if (status != 0) return false;
      break;
    case static_cast<uint8_t>(ChampionStateFilter::Remaining):
      if (status < 1 || status > 254) return false;
      break;
    case static_cast<uint8_t>(ChampionStateFilter::NeverPlayed):
      if (status != 2) return false;
      break;
    default:
      break;
  }
  // Once the status test passes, the search decides.
  return search_matches(folded_search, row.key, row.name);
}

std::string utc_date_text(int64_t ms) {
  const CalendarDate date = utc_date_of_ms(ms);
  // Zero-padded day and month, then a four-digit year.
  return fill("{:02}/{:02}/{:04}", static_cast<unsigned>(date.day),
              static_cast<unsigned>(date.month), date.year);
}

std::string champion_table_cell_text(const ChampionStats& row, ChampionColumn column) {
  switch (column) {
    case ChampionColumn::Champion:
      return row.name;
    case ChampionColumn::State:
      // Statuses above 2 show no text, matching their absent sort value.
      switch (status_byte(row)) {
        case 0:
          return "Validé";
        case 1:
          return "En cours";
        case 2:
          return "Jamais joué";
        default:
          return "";
      }
    case ChampionColumn::Games:
      return std::to_string(row.games);
    case ChampionColumn::BestPlacement:
      // Absent values print as a dash.
      return row.best_placement ? std::to_string(*row.best_placement) : "-";
    case ChampionColumn::Top1:
      return std::to_string(row.top1_count);
    case ChampionColumn::Wins:
      return std::to_string(row.wins);
    case ChampionColumn::AveragePlacement:
      // One decimal place.
      return row.average_placement ? format_decimal(*row.average_placement, 1) : "-";
    case ChampionColumn::Attempts:
      return row.attempts ? std::to_string(*row.attempts) : "-";
    case ChampionColumn::LastGame:
      return row.last_played_ms ? utc_date_text(*row.last_played_ms) : "-";
  }
  return "";
}

bool champion_row_before(const ChampionStats& a, const ChampionStats& b, ChampionColumn column,
                         bool descending) {
  // Folds both names on every call; sort_champion_rows folds once per row instead.
  return row_before(a, champion_sort_key(a.name), b, champion_sort_key(b.name), column, descending);
}

void sort_champion_rows(std::vector<ChampionStats>& rows, ChampionColumn column, bool descending) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  // Keys are indexed like the original rows, so the comparator reads a row and its key by the same
  // index.
  for (const ChampionStats& row : rows) keys.push_back(champion_sort_key(row.name));
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return row_before(rows[a], keys[a], rows[b], keys[b], column, descending);
  });
  std::vector<ChampionStats> sorted;
  sorted.reserve(rows.size());
  // Rows are moved into their sorted places; the old vector's moved-from elements are then
  // dropped.
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

void ChampionTable::set_champion_table_rows(std::vector<ChampionStats> rows, bool season) {
  rows_ = std::move(rows);
  season_ = season;
  // The stored sort column and state are kept; only the rows and season change.
  const ChampionOrder order = effective_order();
  sort_champion_rows(rows_, order.column, order.descending);
  render();
}

void ChampionTable::click_champion_column(ChampionColumn column) {
  // A stored Attempts sort without a season is in effect the default order, so it is treated as
  // such.
  const bool attempts_without_season = sort_column_ == ChampionColumn::Attempts && !season_;
  const ChampionColumn old_column = sort_state_ == SortState::Default || attempts_without_season
                                        ? default_column(season_)
                                        : sort_column_;
  const SortState old_state = sort_state_;
  sort_column_ = column;
  // On the same column, ascending goes to default and any other state to ascending. With a season,
  // clicking Wins gives Wins descending, again ascending, again default (Attempts descending).
  if (column == old_column) {
    sort_state_ = old_state == SortState::Ascending && !attempts_without_season
                      ? SortState::Default
                      : SortState::Ascending;
  } else {
    sort_state_ = SortState::Descending;
  }
  const ChampionOrder order = effective_order();
  sort_champion_rows(rows_, order.column, order.descending);
  render();
}

void ChampionTable::click_champion_row(std::size_t index) {
  // Out-of-range clicks are ignored; the selection is kept by champion id, so it follows the row
  // through resorts.
  if (index >= rows_.size()) return;
  selected_ = rows_[index].id;
  render();
}

ChampionOrder ChampionTable::effective_order() const {
  // The default state, or a stored Attempts column without a season, both mean the default column
  // descending.
  if (sort_state_ == SortState::Default || (sort_column_ == ChampionColumn::Attempts && !season_))
    return {default_column(season_), true};
  return {sort_column_, sort_state_ == SortState::Descending};
}

HeaderIcon ChampionTable::header_icon(ChampionColumn column) const {
  const ChampionOrder order = effective_order();
  if (column == order.column)
    return {order.descending ? "sort-descending" : "sort-ascending", "table.head.foreground"};
  return {"chevrons-up-down", "muted.foreground"};
}

std::optional<std::string_view> ChampionTable::row_background_role(std::size_t index,
                                                                   bool hovered) const {
  // Selection takes precedence over hover, and hover over the stripe on odd rows.
  if (index < rows_.size() && selected_ == rows_[index].id)
    return std::string_view("table.active.background");
  if (hovered) return std::string_view("table.hover.background");
  if (index % 2 == 1) return std::string_view("table.even.background");
  return std::nullopt;
}

void ChampionTable::render() {
  // Nothing happens until a callback is set.
  if (render_needed_) render_needed_();
}

}  // namespace th
