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
  expanded_ = expanded_ == index ? std::nullopt : std::optional<std::size_t>(index);
  notify();
}

bool RecapPane::take_centre_pending() {
  return std::exchange(centre_pending_, false);
}

std::optional<std::size_t> RecapPane::local_player() const {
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
  target = std::clamp(target, -std::max(max_offset, 0.0), 0.0);
  if (std::abs(target - offset) < 0.5) return std::nullopt;
  return target;
}

std::size_t augment_fillers(std::size_t augments) {
  return augments >= kAugmentBoxes ? 0 : kAugmentBoxes - augments;
}

std::string player_row_tooltip(std::string_view champion_name) {
  return "Détails de " + std::string(champion_name);
}

}  // namespace th::recap
