/*
 * Pure theme decisions with no Qt involvement: the mode a preference yields, whether a font
 * resolved exactly, and the family used for headings.
 */
#include "app/theme/theme_choice.h"

namespace th {

ThemeMode wanted_theme_mode(ThemePreference preference, Appearance desktop) {
  switch (preference) {
    case ThemePreference::Dark:
      return ThemeMode::dark;
    case ThemePreference::Light:
      return ThemeMode::light;
    case ThemePreference::System:
      break;
  }
  // Only `System` reaches this line, and it maps dark to dark and everything else to light.
  return desktop == Appearance::dark ? ThemeMode::dark : ThemeMode::light;
}

bool font_usable(const FontDescription& asked, const FontDescription& resolved) {
  // The defaulted `==` compares family, weight and italic, so one differing field makes the font
  // unusable.
  return asked == resolved;
}

std::string display_font_family(const std::optional<DisplayFont>& display,
                                std::string_view theme_family) {
  // An empty family counts as absent, so it falls back to the theme family.
  if (display && !display->family.empty()) return display->family;
  return std::string(theme_family);
}

}  // namespace th
