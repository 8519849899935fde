/*
 * Checks, without Qt, the window buttons the title bar lists for each window state and the close
 * button's colours.
 */
#include "app/title_bar/title_bar.h"

#include <gtest/gtest.h>

namespace th {
namespace {

TEST(TitleBar, WindowButtonsFollowTheWindowState) {
  std::array<TitleButton, 3> normal{TitleButton{"minimize", "Réduire", "window-minimize"},
                                    TitleButton{"maximize", "Agrandir", "window-maximize"},
                                    TitleButton{"close", "Fermer", "window-close"}};
  EXPECT_EQ(window_buttons(false), normal);
  std::array<TitleButton, 3> maximized = normal;
  // Maximised changes only the middle button, to a restore tooltip and icon.
  maximized[1] = TitleButton{"maximize", "Restaurer", "window-restore"};
  EXPECT_EQ(window_buttons(true), maximized);
}

TEST(TitleBar, CloseButtonColoursWithAlphaLast) {
  EXPECT_EQ(format_rgba(kCloseHoverBackground), "#c42b1c");
  // The pressed colour adds alpha e6 as its last two digits.
  EXPECT_EQ(format_rgba(kClosePressedBackground), "#c42b1ce6");
}

}  // namespace
}  // namespace th
