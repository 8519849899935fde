#pragma once
// The window's own title bar: its size, the three window buttons with their ids, tooltips and
// icons (the maximise button follows the real window state), and the close button's colours.
#include <array>
#include <string_view>

#include "app/theme/palette.h"

namespace th {

inline constexpr int kTitleBarHeight = 32;
inline constexpr int kTitleButtonWidth = 46;
inline constexpr std::string_view kWindowTitle = "Tallyhorn";

struct TitleButton {
  std::string_view id;       // the element id (objectName)
  std::string_view tooltip;  // French, shown on hover
  std::string_view icon;     // name in the icon set

  bool operator==(const TitleButton&) const = default;
};

// "minimize", "maximize" (its tooltip and icon for the given state), "close", left to right.
std::array<TitleButton, 3> window_buttons(bool maximized);
TitleButton maximize_button(bool maximized);

// The close button's own colours (white icon on red) in place of the theme's.
inline constexpr Rgba kCloseHoverBackground = rgb(0xc42b1c);
inline constexpr Rgba kClosePressedBackground = rgb(0xc42b1c, 0xe6);
inline constexpr Rgba kCloseActiveIcon = rgb(0xffffff);

// The root views' own buttons.
inline constexpr TitleButton kRefreshButton{"refresh", "Actualiser", "refresh-cw"};
inline constexpr TitleButton kSettingsButton{"settings", "Paramètres", "settings"};
inline constexpr TitleButton kUpdateButton{"update", "Mise à jour prête", "arrow-up"};

}  // namespace th
