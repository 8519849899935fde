/*
 * Holds the recap pane's plain state and the pure layout rules its view uses. Each state change
 * stores its value, then calls the render callback if one is set: a new model, a centring request,
 * or a toggled row. The render reads the state back and clears the centring request through
 * take_centre_pending. Players are addressed by one flat index that runs over every team's players
 * in model order, and expanded_, toggling and local_player all share it. The free functions work
 * on numbers alone: row_line_places assigns each part a line, x and width, then row_line_tops
 * stacks those lines.
 */
#include "app/page/matches/recap/recap_pane.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace th::recap {

RecapPane::RecapPane(RecapModel model, bool centre)
    : model_(std::move(model)), centre_pending_(centre) {}

void RecapPane::replace_model(RecapModel model, std::optional<std::size_t> expanded) {
  model_ = std::move(model);
  expanded_ = expanded;
  notify();
}

void RecapPane::centre_again() {
  centre_pending_ = true;
  notify();
}

void RecapPane::toggle_recap_player(std::size_t index) {
  // Clicking the expanded row collapses it, and any other index replaces it, so at most one row is
  // expanded: with 3 expanded, clicking 3 gives none and clicking 5 gives 5.
  expanded_ = expanded_ == index ? std::nullopt : std::optional<std::size_t>(index);
  notify();
}

bool RecapPane::take_centre_pending() {
  // Returns the flag and clears it in one step, so only the first render after a request centres
  // the row.
  return std::exchange(centre_pending_, false);
}

std::optional<std::size_t> RecapPane::local_player() const {
  // Counts across all teams in order: with two teams of five, the second team's first player has
  // index 5.
  std::size_t index = 0;
  for (const RecapTeamModel& team : model_.teams) {
    for (const RecapPlayerModel& player : team.players) {
      if (player.is_local) return index;
      ++index;
    }
  }
  return std::nullopt;
}

void RecapPane::notify() {
  if (notify_) notify_();
}

std::optional<double> centring_target(double offset, double viewport_top, double viewport_height,
                                      double line_top, double line_height, double max_offset) {
  double target = offset + (viewport_top + viewport_height / 2) - (line_top + line_height / 2);
  // A negative max_offset counts as 0, so the range is never inverted; with max_offset 100 the
  // -320 above becomes -100.
  target = std::clamp(target, -std::max(max_offset, 0.0), 0.0);
  // A move under half a pixel returns none, so rounding never nudges the view.
  if (std::abs(target - offset) < 0.5) return std::nullopt;
  return target;
}

std::array<RowLinePlace, kRowLineParts> row_line_places(double width, double chevron_width) {
  // The width each part asks for on its line: the identity block its minimum, the others their
  // own.
  const std::array<double, kRowLineParts> sizes = {kIdentityMinWidth, 72, 120, 180, chevron_width};
  std::array<RowLinePlace, kRowLineParts> places{};
  std::size_t line = 0;
  double used = 0;  // on the current line, gaps included
  bool line_empty = true;
  for (std::size_t i = 0; i < kRowLineParts; ++i) {
    // The first part on a line takes no gap before it.
    const double needed = line_empty ? sizes[i] : used + kRowLineGap + sizes[i];
    if (!line_empty && needed > width) {
      ++line;
      used = sizes[i];
    } else {
      used = needed;
    }
    line_empty = false;
    places[i] = {line, 0, sizes[i]};
  }
  // The identity block grows into what its line leaves; then each line is laid from its start.
  for (std::size_t l = 0; l <= line; ++l) {
    double taken = 0;
    bool first = true;
    for (const RowLinePlace& p : places) {
      if (p.line != l) continue;
      taken += (first ? 0 : kRowLineGap) + p.width;
      first = false;
    }
    if (places[0].line == l) places[0].width += std::max(0.0, width - taken);
    double x = 0;
    for (RowLinePlace& p : places) {
      if (p.line != l) continue;
      p.x = x;
      x += p.width + kRowLineGap;
    }
  }
  return places;
}

RowLineTops row_line_tops(const std::array<RowLinePlace, kRowLineParts>& places,
                          const std::array<double, kRowLineParts>& heights) {
  RowLineTops out;
  // The line count comes from the last part, which relies on lines never decreasing with index, as
  // row_line_places produces.
  const std::size_t lines = places.back().line + 1;
  double top = 0;
  for (std::size_t l = 0; l < lines; ++l) {
    double tallest = 0;
    for (std::size_t i = 0; i < kRowLineParts; ++i) {
      if (places[i].line == l) tallest = std::max(tallest, heights[i]);
    }
    for (std::size_t i = 0; i < kRowLineParts; ++i) {
      if (places[i].line == l) out.tops[i] = top + (tallest - heights[i]) / 2;
    }
    // The line gap goes only between lines, not after the last one.
    top += tallest + (l + 1 < lines ? kRowLineLineGap : 0);
  }
  out.height = top;
  return out;
}

std::size_t augment_fillers(std::size_t augments) {
  // The comparison comes first so the unsigned subtraction cannot wrap: 4 augments give 2 fillers,
  // and 6 or more give 0.
  return augments >= kAugmentBoxes ? 0 : kAugmentBoxes - augments;
}

std::string player_row_tooltip(std::string_view champion_name) {
  return "Détails de " + std::string(champion_name);
}

}  // namespace th::recap
