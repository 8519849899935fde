#pragma once
// The statistics page: its header, the four summary cards, the row of up to three charts
// (ChartsRow, a view of its own that keeps plain copies of the series it draws), the state
// filter tabs and the search above the champion table; and the status text of the pages that
// wait for statistics. Plain state and texts: the Qt side only draws them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/page/status_text/status_text.h"
#include "app/theme/palette.h"
#include "app/view_kit/fit/line_fit.h"
#include "core/statistics/statistics.h"

namespace th {

inline constexpr std::string_view kBackToChallengeId = "back-to-challenge";
inline constexpr std::string_view kBackToChallengeLabel = "‹ Défi";
inline constexpr std::string_view kStatisticsTitle = "Statistiques";
inline constexpr std::string_view kChampionSearchPlaceholder = "Rechercher";

struct StatCard {
  std::string title;
  std::string value;
  std::optional<std::string> caption;

  bool operator==(const StatCard&) const = default;
};

// "2,50" for 2.5, "-" without a validated champion.
std::string attempts_ratio_text(std::optional<double> attempts_per_validated);

// The four cards: "Champions validés" (with the official progression as its caption when one
// is given), "Tentatives", "Tentatives par champion validé" and "Du premier coup". Statistics
// without a season count no validation and no attempt.
std::array<StatCard, 4> statistics_cards(const Statistics& statistics,
                                         std::optional<int32_t> official_progression);

// The value axis maximum of the completed chart: 4 × max(1, ⌈n / 4⌉) for the last count n.
uint64_t chart_axis_max(uint64_t last_count);

// The summary cards and the chart panels each share a row while every box keeps its minimum
// width; on a narrower page they go onto as few lines as hold them at that width, spread evenly
// (the first lines the fuller), and the boxes of a line share its width.
inline constexpr double kStatCardMinWidth = 150.0;
inline constexpr double kChartPanelMinWidth = 200.0;
inline constexpr double kBoxGap = 12.0;

// The header row, `width` px wide: the back link and the title at its start, the season and the
// format selects (220 px, 130 px at least) at its end, 12 px apart; too short for the selects at
// their minimum, they go on the line below. Items: back, title, season, format.
inline constexpr double kStatisticsSelectWidth = 220;
inline constexpr double kStatisticsSelectMinWidth = 130;
RowPlacement statistics_header_row(double width, ControlSize back, ControlSize title,
                                   double select_height);

// The filter row: the state filter tabs at its start, the champion search (260 px, 150 px at
// least) at its end, 12 px apart; too short for the search at its minimum, it goes on the line
// below. Items: tabs, search.
inline constexpr double kChampionSearchWidth = 260;
inline constexpr double kChampionSearchMinWidth = 150;
RowPlacement statistics_filter_row(double width, ControlSize tabs, double search_height);

// The charts row: plain copies of the three series and the season flag.
class ChartsRow {
 public:
  using Notify = std::function<void()>;

  void on_render_needed(Notify notify) { render_needed_ = std::move(notify); }

  // Copies the series of `statistics` (empty lists and five zeros without); nothing changes
  // and nothing is drawn when they equal the held ones with the same season flag. True when the
  // row changed.
  bool set_chart_data(const Statistics* statistics, bool season);

  const std::vector<PlacementCount>& placements() const { return placements_; }
  const std::vector<ValidatedDay>& completed() const { return completed_; }
  const std::array<uint64_t, 5>& attempt_buckets() const { return buckets_; }
  bool season() const { return season_; }

 private:
  std::vector<PlacementCount> placements_;
  std::vector<ValidatedDay> completed_;
  std::array<uint64_t, 5> buckets_{};
  bool season_ = false;
  Notify render_needed_;
};

enum class ChartKind : uint8_t { Area, Bar };

struct ChartPoint {
  std::string label;  // x value
  uint64_t value;     // y value

  bool operator==(const ChartPoint&) const = default;
};

// One panel of the charts row: its title and either a chart or the empty text.
struct ChartPanel {
  std::string chart_id;  // element id of the chart: "completed", "placements", "attempts"
  std::string title;
  bool has_chart = false;
  ChartKind kind = ChartKind::Bar;
  std::vector<ChartPoint> points;
  std::string series_name;
  uint64_t axis_max = 4;
  bool value_labels = false;  // bars labelled with their values
  std::string empty_text;

  bool operator==(const ChartPanel&) const = default;
};

// The panels in order: the completed chart (season only), the placements, the attempts (season
// only).
std::vector<ChartPanel> chart_panels(const ChartsRow& row);

// Where a chart's parts go in a box of w × h px: the plot area, the value-axis ticks, and per
// point its bar (bar chart) or its vertex (area chart) and its label anchor.
struct ChartGeometry {
  struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
  };
  struct Tick {
    uint64_t value;
    double y;
  };
  struct Mark {
    Rect bar;                // bar charts
    double x = 0;            // centre of the point
    double y = 0;            // top of the bar, or the vertex
    bool show_label = true;  // labels drawn (thinned out where they would crowd)
  };
  Rect plot;
  std::vector<Tick> ticks;
  std::vector<Mark> marks;
};

ChartGeometry chart_geometry(const ChartPanel& panel, double width, double height);

// What a chart is painted with, in the colours of one mode.
struct ChartSpec {
  ChartPanel panel;
  Rgba series;
  Rgba grid;
  Rgba text;
  Rgba muted;
  std::string font_family;
};

ChartSpec chart_spec(const ChartPanel& panel, ThemeMode mode);

}  // namespace th
