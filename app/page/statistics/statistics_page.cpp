/*
 * Turns Statistics into the plain state the statistics page draws: the summary cards, the chart
 * panels, the header and filter row placements, and each chart's pixel geometry and colours.
 * ChartsRow::set_chart_data keeps copies of the series and asks for a render only when they
 * change. chart_panels reads those copies into panels. chart_geometry lays one panel out in a box.
 * chart_spec pairs a panel with the colours of a theme mode.
 */
#include "app/page/statistics/statistics_page.h"

#include <algorithm>
#include <cmath>

#include "app/text/text.h"
#include "core/util/format.h"

namespace th {
namespace {

// Index i labels attempt_buckets[i]; the last bucket holds five attempts or more.
constexpr std::array<std::string_view, 5> kBucketLabels = {"1", "2", "3", "4", "5+"};

// A key missing from the palette gives a default-constructed Rgba.
Rgba role(ThemeMode mode, std::string_view key) {
  return palette_color(mode, key).value_or(Rgba{});
}

}  // namespace

std::string attempts_ratio_text(std::optional<double> attempts_per_validated) {
  if (!attempts_per_validated) return "-";
  return format_decimal(*attempts_per_validated, 2);
}

std::array<StatCard, 4> statistics_cards(const Statistics& statistics,
                                         std::optional<int32_t> official_progression) {
  // Without a season summary, a default SeasonSummary stands in, and the champion total falls back
  // to the number of rows.
  const SeasonSummary none;
  const SeasonSummary& summary = statistics.season ? *statistics.season : none;
  const uint64_t champions =
      statistics.season ? summary.champion_count : static_cast<uint64_t>(statistics.rows.size());
  std::optional<std::string> caption;
  if (official_progression) caption = fill("Progression officielle : {}", *official_progression);
  return {
      StatCard{"Champions validés", fill("{} / {}", summary.validated_count, champions), caption},
      StatCard{"Tentatives", std::to_string(summary.total_attempts), std::nullopt},
      StatCard{"Tentatives par champion validé", attempts_ratio_text(summary.average_attempts),
               std::nullopt},
      StatCard{"Du premier coup", std::to_string(summary.first_try_count), std::nullopt},
  };
}

uint64_t chart_axis_max(uint64_t last_count) {
  // Rounds up to a multiple of 4, with 4 as the least value, so the quarter ticks are whole
  // numbers. For example, 0 gives 4, 4 gives 4, 5 gives 8 and 13 gives 3 + 1 = 4 quarters, so 16.
  return 4 * std::max<uint64_t>(1, last_count / 4 + (last_count % 4 != 0 ? 1 : 0));
}

bool ChartsRow::set_chart_data(const Statistics* statistics, bool season) {
  std::vector<PlacementCount> placements;
  std::vector<ValidatedDay> completed;
  // Zero-filled, so null statistics compares equal to a held row of five zeros.
  std::array<uint64_t, 5> buckets{};
  if (statistics) {
    placements = statistics->placements;
    completed = statistics->validated_by_day;
    buckets = statistics->attempt_buckets;
  }
  // The comparison runs before the moves. Unchanged data returns false and triggers no render.
  if (placements == placements_ && completed == completed_ && buckets == buckets_ &&
      season == season_)
    return false;
  placements_ = std::move(placements);
  completed_ = std::move(completed);
  buckets_ = buckets;
  season_ = season;
  // The callback runs only after every field is updated, so the listener reads the new series.
  if (render_needed_) render_needed_();
  return true;
}

std::vector<ChartPanel> chart_panels(const ChartsRow& row) {
  std::vector<ChartPanel> panels;
  if (row.season()) {
    ChartPanel completed;
    completed.chart_id = "completed";
    completed.title = "Champions validés au fil de la Saison";
    completed.empty_text = "Aucun champion validé";
    completed.series_name = "Champions validés";
    completed.kind = ChartKind::Area;
    if (!row.completed().empty()) {
      completed.has_chart = true;
      for (const ValidatedDay& day : row.completed()) {
        // Each day's label is day/month/year, zero-padded to two, two and four digits.
        completed.points.push_back({fill("{:02}/{:02}/{:04}", static_cast<unsigned>(day.date.day),
                                         static_cast<unsigned>(day.date.month), day.date.year),
                                    day.total});
      }
      // The value axis is scaled from the last day's total.
      completed.axis_max = chart_axis_max(row.completed().back().total);
    }
    panels.push_back(std::move(completed));
  }

  ChartPanel placements;
  placements.chart_id = "placements";
  placements.title = "Répartition des Placements";
  placements.empty_text = "Aucune Partie";
  placements.series_name = "Parties";
  placements.value_labels = true;
  // With no placements, has_chart stays false and the panel shows its empty text.
  if (!row.placements().empty()) {
    placements.has_chart = true;
    uint64_t highest = 0;
    for (const PlacementCount& p : row.placements()) {
      placements.points.push_back({std::to_string(p.placement), p.matches});
      highest = std::max(highest, p.matches);
    }
    placements.axis_max = chart_axis_max(highest);
  }
  panels.push_back(std::move(placements));

  if (row.season()) {
    ChartPanel attempts;
    attempts.chart_id = "attempts";
    attempts.title = "Tentatives pour valider";
    attempts.empty_text = "Aucun champion validé";
    attempts.series_name = "Champions";
    attempts.value_labels = true;
    const auto& buckets = row.attempt_buckets();
    // Five zero buckets count as no data, so the panel shows the empty text.
    if (std::any_of(buckets.begin(), buckets.end(), [](uint64_t n) { return n != 0; })) {
      attempts.has_chart = true;
      uint64_t highest = 0;
      for (std::size_t i = 0; i < buckets.size(); ++i) {
        attempts.points.push_back({std::string(kBucketLabels[i]), buckets[i]});
        highest = std::max(highest, buckets[i]);
      }
      attempts.axis_max = chart_axis_max(highest);
    }
    panels.push_back(std::move(attempts));
  }
  return panels;
}

RowPlacement statistics_header_row(double width, ControlSize back, ControlSize title,
                                   double select_height) {
  // The back link and the title have their minimum equal to their width, so they never shrink.
  const RowItem start[] = {{back.width, back.width, back.height},
                           {title.width, title.width, title.height}};
  // Each select may shrink from 220 px down to 130 px before it moves to the next line.
  const RowItem select{kStatisticsSelectMinWidth, kStatisticsSelectWidth, select_height};
  const RowItem end[] = {select, select};
  return place_row(start, end, 12, 12, width);
}

RowPlacement statistics_filter_row(double width, ControlSize tabs, double search_height) {
  const RowItem start[] = {{tabs.width, tabs.width, tabs.height}};
  const RowItem end[] = {{kChampionSearchMinWidth, kChampionSearchWidth, search_height}};
  return place_row(start, end, 12, 12, width);
}

ChartGeometry chart_geometry(const ChartPanel& panel, double width, double height) {
  // Room for the value labels on the left, the x labels below and the bar labels above.
  constexpr double kLeft = 30, kRight = 6, kTop = 16, kBottom = 20;
  ChartGeometry g;
  // The plot is the box less the margins, clamped at zero for boxes smaller than the margins.
  g.plot = {kLeft, kTop, std::max(0.0, width - kLeft - kRight),
            std::max(0.0, height - kTop - kBottom)};
  // A floor of 1 avoids dividing by zero when axis_max is 0.
  const double max = static_cast<double>(std::max<uint64_t>(1, panel.axis_max));
  auto y_of = [&](uint64_t value) {
    // y grows downwards, so value 0 sits at the bottom of the plot and max sits at its top.
    return g.plot.y + g.plot.h - static_cast<double>(value) / max * g.plot.h;
  };
  for (int i = 0; i <= 4; ++i) {
    // Five ticks: 0, ¼, ½, ¾ and the full axis. For example, axis 8 gives 0, 2, 4, 6, 8.
    const uint64_t value = panel.axis_max * static_cast<uint64_t>(i) / 4;
    g.ticks.push_back({value, y_of(value)});
  }
  const std::size_t n = panel.points.size();
  if (n == 0) return g;
  if (panel.kind == ChartKind::Bar) {
    const double slot = g.plot.w / static_cast<double>(n);
    // Each bar is centred in an equal slot, 60 % of the slot wide and at most 56 px.
    const double bar = std::min(slot * 0.6, 56.0);
    // A label (the x value below its bar, the value above it) takes 7 px a character and 6 px
    // to the next one: on slots narrower than the longest only every `every`-th bar is labelled.
    std::size_t chars = 1;
    for (const ChartPoint& point : panel.points) {
      chars = std::max({chars, point.label.size(), std::to_string(point.value).size()});
    }
    const double label = 7.0 * static_cast<double>(chars) + 6.0;
    // For example, a longest label of 3 characters needs 27 px. On 10 px slots every = ceil(2.7) =
    // 3, so bars 0, 3, 6 … are labelled.
    const auto every =
        static_cast<std::size_t>(std::max(1.0, std::ceil(label / std::max(slot, 1.0))));
    for (std::size_t i = 0; i < n; ++i) {
      ChartGeometry::Mark mark;
      mark.show_label = i % every == 0;
      mark.x = g.plot.x + slot * (static_cast<double>(i) + 0.5);
      mark.y = y_of(panel.points[i].value);
      mark.bar = {mark.x - bar / 2, mark.y, bar, g.plot.y + g.plot.h - mark.y};
      g.marks.push_back(mark);
    }
    return g;
  }
  // Area: the points spread over the width. A date takes a box of kDate px: the first one from
  // its point rightwards, the last one leftwards, the others centred on their points; boxes keep
  // kClear px apart. The last date is always drawn, the first when it keeps clear of the last,
  // and in between every `every`-th one that keeps clear of its neighbours.
  constexpr double kDate = 80, kClear = 10;
  // A single point has no spacing and is centred below.
  const double dx = n > 1 ? g.plot.w / static_cast<double>(n - 1) : 0;
  const auto every =
      static_cast<std::size_t>(std::max(1.0, std::ceil((kDate + kClear) / std::max(dx, 1.0))));
  // The last date's box ends at the plot's right edge, so it starts kDate px before it.
  const double last_left = g.plot.x + g.plot.w - kDate;
  double drawn_right = -1e9;  // right edge of the last box drawn before the last date
  for (std::size_t i = 0; i < n; ++i) {
    ChartGeometry::Mark mark;
    mark.x = n == 1 ? g.plot.x + g.plot.w / 2 : g.plot.x + dx * static_cast<double>(i);
    mark.y = y_of(panel.points[i].value);
    if (n == 1 || i + 1 == n) {
      mark.show_label = true;
    } else {
      const double left = i == 0 ? mark.x : mark.x - kDate / 2;
      // A date is drawn only if its box starts kClear past the previous drawn box and ends kClear
      // before the last date's box.
      const bool clear = left >= drawn_right + kClear && left + kDate + kClear <= last_left;
      mark.show_label = (i == 0 || i % every == 0) && clear;
      // drawn_right moves only for drawn dates, so a skipped date does not block the next one.
      if (mark.show_label) drawn_right = left + kDate;
    }
    g.marks.push_back(mark);
  }
  return g;
}

ChartSpec chart_spec(const ChartPanel& panel, ThemeMode mode) {
  // The series, grid, text and muted colours come from palette keys of the given mode. The font
  // family is fixed.
  return ChartSpec{panel,
                   role(mode, "chart.1"),
                   role(mode, "chart.grid"),
                   role(mode, "foreground"),
                   role(mode, "muted.foreground"),
                   "Inter Variable"};
}

}  // namespace th
