/*
 * Holds the lookups behind the segmented controls and the texts of the update group, which
 * `update_status_lines` combines into at most two lines.
 */
#include "app/settings/preferences.h"

namespace th {

size_t theme_index(ThemePreference theme) {
  for (size_t i = 0; i < theme_choices.size(); ++i)
    if (theme_choices[i].value == theme) return i;
  // A theme missing from the table falls back to index 0, "Système".
  return 0;
}

size_t channel_index(const std::optional<UpdateChannel>& channel) {
  // Index 1 is the "Bêta" entry of `channel_choices`, so an absent channel is shown as beta.
  return is_beta(channel) ? 1 : 0;
}

bool is_beta(const std::optional<UpdateChannel>& channel) {
  return !channel || *channel == UpdateChannel::Beta;
}

std::string up_to_date_line(std::string_view running_version) {
  return "Vous avez la dernière version (" + std::string(running_version) + ")";
}

std::string check_failed_line(std::string_view error) {
  return "Impossible de vérifier les mises à jour : " + std::string(error);
}

std::string update_ready_line(std::string_view version) {
  return "Mise à jour prête : version " + std::string(version);
}

std::vector<std::string> update_status_lines(bool checking,
                                             const std::optional<std::string>& status_text,
                                             const std::optional<std::string>& ready_text,
                                             std::string_view running_version,
                                             const std::optional<UpdateChannel>& channel) {
  std::vector<std::string> lines;
  if (checking) {
    lines.emplace_back(kCheckingLine);
  } else if (status_text) {
    lines.push_back(*status_text);
  }
  if (ready_text) {
    lines.push_back(*ready_text);
  } else if (running_version.find("-beta.") != std::string_view::npos && !is_beta(channel)) {
    lines.emplace_back(kBetaStaysLine);
  }
  return lines;
}

}  // namespace th
