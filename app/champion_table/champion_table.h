#pragma once
// The champion table of the statistics page: one row per champion of the shown statistics, nine
// sortable columns, a filter by state and a search. The owner decides which rows the table
// holds; the table sorts them (stable, absent values last in both directions), cycles its sort
// on header clicks and highlights the row last clicked. Plain state: the Qt side only draws it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/statistics/statistics.h"

namespace th {

// The column kinds, named by their number in the column table.
enum class ChampionColumn : uint8_t {
  Champion = 0,
  Games = 1,
  BestPlacement = 2,
  Top1 = 3,
  Wins = 4,
  AveragePlacement = 5,
  Attempts = 6,
  LastGame = 7,
  State = 8,
};

struct ChampionColumnInfo {
  ChampionColumn kind;
  std::string_view label;
  double width;  // px
  bool numeric;  // content aligned to the end
};

// The nine columns in display order.
std::span<const ChampionColumnInfo> champion_columns();
// The columns shown: every one but "Tentatives" when no season is chosen.
std::vector<ChampionColumnInfo> visible_champion_columns(bool season);

// Each header and body cell has this much padding on its left and on its right (px); the rows
// keep this much free on their right for the scrollbar.
inline constexpr double kChampionCellPadding = 8;
inline constexpr double kChampionRowEndPadding = 16;
// A header cell holds its label, this gap and its sort icon; the champion's cells hold the
// portrait, this gap and the name.
inline constexpr double kChampionSortIconSize = 12;
inline constexpr double kChampionSortIconGap = 4;
inline constexpr double kChampionPortraitSize = 24;
inline constexpr double kChampionPortraitGap = 8;
// The room a shrunk label or text keeps at least: its first letter and an ellipsis at 14 px.
inline constexpr double kChampionTextMinimum = 28;

// The narrowest a column's cells get: its header's label room and sort icon inside the
// padding, and for the champion the portrait beside the name's room as well.
double champion_cell_minimum(const ChampionColumnInfo& column);

// The cells of a header or body row `row_width` px wide (its right padding included), one width
// per column in order, and the width the cells and the right padding take together. While the
// columns fit, each cell is its column's width and the row ends with free space. Otherwise every
// cell shrinks by the same share of what its width has beyond its minimum until the cells fill
// the row exactly; a row too narrow for the minimums keeps every cell at its minimum, and is
// wider than shown: the table scrolls its columns sideways.
struct ChampionRowLayout {
  std::vector<double> widths;
  double content_width = 0;  // at least `row_width`
  bool scrolls = false;      // the cells and padding are wider than the row
};
ChampionRowLayout champion_row_layout(std::span<const ChampionColumnInfo> columns,
                                      double row_width);

// Where a header cell `cell_width` px wide draws its label (measured `label_width` px wide at
// its own size) and its sort icon. A label that fits the room the padding and the icon leave
// keeps its width, at the start of the cell with the icon after it, or for a numeric column
// with the icon at the cell's end and the label before it. A label wider than that room takes
// all of it and is elided at its end, whatever the alignment; the icon stays whole at the end.
struct ChampionHeaderPlace {
  double label_x = 0;
  double label_width = 0;
  bool elided = false;
  double icon_x = 0;

  bool operator==(const ChampionHeaderPlace&) const = default;
};
ChampionHeaderPlace champion_header_place(double cell_width, double label_width, bool numeric);

// The box of a body cell's text (the name beside the portrait for the champion): inside the
// padding. A text wider than its box is elided at its end, a numeric one that fits keeps to the
// box's end.
struct ChampionTextBox {
  double x = 0;
  double width = 0;

  bool operator==(const ChampionTextBox&) const = default;
};
ChampionTextBox champion_text_box(double cell_width, ChampionColumn column);

// The champion filter by state, one byte kept by the page.
enum class ChampionStateFilter : uint8_t {
  All = 0,          // "Tous"
  Validated = 1,    // "Validés": status 0
  Remaining = 2,    // "Restants": status 1 to 254
  NeverPlayed = 3,  // "Jamais joués": status 2
};

struct ChampionFilterTab {
  ChampionStateFilter value;
  std::string_view label;
};

// The tabs offered: four with a season, "Tous" and "Jamais joués" without.
std::span<const ChampionFilterTab> champion_filter_tabs(bool season);
// The position of the stored filter among the tabs in use; 0 ("Tous") when they lack it.
std::size_t selected_champion_filter_tab(uint8_t stored, bool season);
// The filter in force: the stored one when the tabs in use offer it, else "Tous".
uint8_t effective_champion_filter(uint8_t stored, bool season);

// The status test of the filter (0 and any value outside 1..3 keep every row), then the folded
// search against the row's name, key and aliases.
bool champion_row_passes_filter(const ChampionStats& row, uint8_t filter,
                                std::string_view folded_search);

inline constexpr std::string_view kNoChampionText = "Aucun champion à afficher";

// The text of a cell of every column but "Champion" (its portrait and name).
std::string champion_table_cell_text(const ChampionStats& row, ChampionColumn column);
// "dd/mm/yyyy" of the UTC calendar date of an instant.
std::string utc_date_text(int64_t ms);

// Whether `a` sorts before `b` for the column and direction.
bool champion_row_before(const ChampionStats& a, const ChampionStats& b, ChampionColumn column,
                         bool descending);
// Stable sort with `champion_row_before`.
void sort_champion_rows(std::vector<ChampionStats>& rows, ChampionColumn column, bool descending);

enum class SortState : uint8_t { Ascending = 0, Descending = 1, Default = 2 };

struct ChampionOrder {
  ChampionColumn column;
  bool descending;

  bool operator==(const ChampionOrder&) const = default;
};

// The header icon of a column: the sort direction on the column of the order in force, the
// neutral chevrons elsewhere.
struct HeaderIcon {
  std::string_view name;  // "sort-descending", "sort-ascending" or "chevrons-up-down"
  std::string_view role;  // palette key of its colour

  bool operator==(const HeaderIcon&) const = default;
};

class ChampionTable {
 public:
  using Notify = std::function<void()>;

  // Called whenever the table must be drawn again.
  void on_render_needed(Notify notify) { render_needed_ = std::move(notify); }

  // Replaces the rows and the season flag and sorts the rows in the order in force; the stored
  // sort column and state stay.
  void set_champion_table_rows(std::vector<ChampionStats> rows, bool season);
  // A header click: the same column cycles descending, ascending, default order; another
  // column starts descending.
  void click_champion_column(ChampionColumn column);
  // A row click selects its champion.
  void click_champion_row(std::size_t index);

  const std::vector<ChampionStats>& rows() const { return rows_; }
  std::optional<uint32_t> selected_champion() const { return selected_; }
  bool season() const { return season_; }
  ChampionColumn sort_column() const { return sort_column_; }
  SortState sort_state() const { return sort_state_; }

  // The order the rows are in.
  ChampionOrder effective_order() const;
  HeaderIcon header_icon(ChampionColumn column) const;
  // The background role of row `index`: the selected-row fill for the selected champion, else
  // the row-hover fill under the pointer, else the stripe fill on odd rows; none otherwise.
  std::optional<std::string_view> row_background_role(std::size_t index, bool hovered) const;

 private:
  void render();

  std::vector<ChampionStats> rows_;
  std::optional<uint32_t> selected_;
  ChampionColumn sort_column_ = ChampionColumn::Games;
  SortState sort_state_ = SortState::Default;
  bool season_ = false;
  Notify render_needed_;
};

}  // namespace th
