#pragma once
// The preferences section's fixed parts: the two choice tables the segmented controls are drawn
// from, the update channel's beta rule, and the status lines of the update group.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config.h"

namespace th {

template <class T>
struct Choice {
  T value;
  std::string_view label;
};

inline constexpr std::array<Choice<ThemePreference>, 3> theme_choices = {{
    {ThemePreference::System, "Système"},
    {ThemePreference::Light, "Clair"},
    {ThemePreference::Dark, "Sombre"},
}};
inline constexpr std::array<Choice<UpdateChannel>, 2> channel_choices = {{
    {UpdateChannel::Stable, "Stable"},
    {UpdateChannel::Beta, "Bêta"},
}};

// The index of a value in its table.
size_t theme_index(ThemePreference theme);
size_t channel_index(const std::optional<UpdateChannel>& channel);  // absent counts as beta

// An absent channel counts as beta.
bool is_beta(const std::optional<UpdateChannel>& channel);

inline constexpr std::string_view kPreferencesSaveFailedText =
    "Impossible d’enregistrer les préférences.";
inline constexpr std::string_view kLogonUnavailableNote = "Réservé à la version installée.";
inline constexpr std::string_view kCheckingLine = "Recherche en cours…";
inline constexpr std::string_view kBetaStaysLine =
    "La bêta installée reste en place jusqu’à une version stable plus récente.";

// "Vous avez la dernière version ({version})".
std::string up_to_date_line(std::string_view running_version);
// "Impossible de vérifier les mises à jour : {error}".
std::string check_failed_line(std::string_view error);
// "Mise à jour prête : version {version}".
std::string update_ready_line(std::string_view version);

// At most two lines: "Recherche en cours…" while checking, else the status text; then the ready
// text, else the note on an installed beta kept on the stable channel.
std::vector<std::string> update_status_lines(bool checking,
                                             const std::optional<std::string>& status_text,
                                             const std::optional<std::string>& ready_text,
                                             std::string_view running_version,
                                             const std::optional<UpdateChannel>& channel);

}  // namespace th
