/*
 * Checks the theme colour table without any UI: the text form of a colour, the colour each role
 * has in light and dark mode, and that the table names each role only once. parse_rgba and
 * format_rgba are tested as a pair, palette_color is queried once per mode for each case, and
 * palette_entries is walked as a whole.
 */
#include "app/theme/palette.h"

#include <gtest/gtest.h>

#include <set>

namespace th {
namespace {

TEST(ColourText, ParsesWithAlphaLastAndRefusesEverythingElse) {
  EXPECT_EQ(parse_rgba("#e3a21a"), rgb(0xe3a21a));
  // Upper-case digits are accepted, and the last two digits are alpha: "#E3A21A38" gives colour
  // 0xe3a21a with alpha 0x38, while six digits give the colour with no alpha argument.
  EXPECT_EQ(parse_rgba("#E3A21A38"), rgb(0xe3a21a, 0x38));
  // Refused in turn: empty text, a lone hash, no hash, five, seven or nine digits, and the non-hex
  // digit "g".
  for (const char* bad : {"", "#", "e3a21a", "#e3a21", "#e3a21a3", "#e3a21g", "#e3a21a380"}) {
    EXPECT_EQ(parse_rgba(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(format_rgba(rgb(0x0a0b0c)), "#0a0b0c");
  EXPECT_EQ(format_rgba(rgb(0xf5b83d, 0x33)), "#f5b83d33");
}

TEST(Palette, BothModesOfTheTable) {
  struct Case {
    const char* key;
    std::optional<Rgba> light, dark;
  } cases[] = {
      {"background", rgb(0xeef0f7), rgb(0x11152a)},
      {"list.head.background", rgb(0xe5e8f3), rgb(0x151a33)},
      {"table.even.background", rgb(0xffffff), rgb(0x181e38)},
      {"tab_bar.segmented.background", rgb(0xe4e8f4), rgb(0x20274a)},
      {"chart.grid", rgb(0xd2d7e9), rgb(0x283053)},
      {"secondary.foreground", rgb(0x161b2e), rgb(0xedeaf7)},
      {"scrollbar.thumb.hover.background", rgb(0x596082), rgb(0x8b91b1)},
      {"switch.background", rgb(0xc5cbe0), rgb(0x3a4166)},
      {"chart.5", rgb(0xe3a21a), rgb(0xf5b83d)},
      {"table.active.border", rgb(0x8f5d00), rgb(0xf5b83d)},
      {"danger.background", rgb(0xc62f2f), rgb(0xff7a7a)},
      {"info.background", rgb(0x11667b), rgb(0x67e8f9)},
      {"success.background", rgb(0x196638), rgb(0x4ade80)},
      {"primary.foreground", rgb(0x161b2e), rgb(0x161b2e)},
      {"tab.active.foreground", rgb(0x161b2e), rgb(0x161b2e)},
      {"selection.background", rgb(0xe3a21a, 0x38), rgb(0xf5b83d, 0x38)},
      {"list.active.background", rgb(0xe3a21a, 0x33), rgb(0xf5b83d, 0x33)},
      {"table.active.background", rgb(0xe3a21a, 0x33), rgb(0xf5b83d, 0x33)},
      {"primary.hover.background", std::nullopt, std::nullopt},
      {"no.such.role", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A role missing from the table gives std::nullopt, and the streamed key names the failing
    // case.
    EXPECT_EQ(palette_color(ThemeMode::light, c.key), c.light) << c.key;
    EXPECT_EQ(palette_color(ThemeMode::dark, c.key), c.dark) << c.key;
  }
}

TEST(Palette, EveryRoleOnce) {
  std::set<std::string_view> keys;
  for (const PaletteEntry& entry : palette_entries()) {
    // insert reports false for a key it already holds, so a duplicate role fails here with its
    // name.
    EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
  }
  // With no duplicates, 65 distinct keys means 65 entries.
  EXPECT_EQ(keys.size(), 65u);
}

}  // namespace
}  // namespace th
