#pragma once
// Decisions of the theme that need no window: which mode a preference asks for, whether a
// registered font resolved to the font that was asked for, and which family headings use.
#include <optional>
#include <string>
#include <string_view>

#include "app/theme/palette.h"
#include "core/config/config.h"

namespace th {

// The desktop's appearance as the system reports it (an unreadable setting counts as light).
enum class Appearance : std::uint8_t { light, dark };

// `dark` and `light` choose their mode; `system` follows the desktop's appearance.
ThemeMode wanted_theme_mode(ThemePreference preference, Appearance desktop);

// A font as asked for and as the text system resolved it.
struct FontDescription {
  std::string family;
  int weight = 400;  // CSS weights: 400 regular, 600 semibold
  bool italic = false;
  bool operator==(const FontDescription&) const = default;
};

// A registered font is usable only when it resolves to exactly what was asked for: the same
// family, weight and style (a font that falls back to another family is not usable).
bool font_usable(const FontDescription& asked, const FontDescription& resolved);

// The family of headings: the display font when it was registered, else the family the theme
// had before the program set its own text font.
struct DisplayFont {
  std::string family;
};
std::string display_font_family(const std::optional<DisplayFont>& display,
                                std::string_view theme_family);

// The fonts the program carries: the text family in four weights and the display family.
inline constexpr std::string_view kTextFamily = "Inter Variable";
inline constexpr std::string_view kDisplayFamily = "Unbounded";
inline constexpr int kTextWeight = 400;
inline constexpr int kDisplayWeight = 600;

}  // namespace th
