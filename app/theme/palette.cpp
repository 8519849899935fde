/*
 * Converts between colours and "#rrggbb[aa]" text, and keeps the palette as one fixed table.
 * palette_entries hands out the table in its written order, and palette_color scans it linearly by
 * key, giving the light or dark value.
 */
#include "app/theme/palette.h"

#include <array>

namespace th {
namespace {

// Gives -1 for any character that is not a hexadecimal digit, so the caller can refuse the whole
// text.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The order of this table is the order palette_entries returns. palette_color stops at the first
// matching key, so a repeated key would make later entries unreachable. The optional second
// argument of rgb is the alpha byte, so the selection and active rows are translucent forms of the
// primary colour. The last two roles have no value in either mode.
const auto kEntries = std::to_array<PaletteEntry>({
    {"background", rgb(0xeef0f7), rgb(0x11152a)},
    {"title_bar.background", rgb(0xe5e8f3), rgb(0x151a33)},
    {"table.head.background", rgb(0xe5e8f3), rgb(0x151a33)},
    {"list.head.background", rgb(0xe5e8f3), rgb(0x151a33)},
    {"table.background", rgb(0xffffff), rgb(0x181e38)},
    {"list.background", rgb(0xffffff), rgb(0x181e38)},
    {"popover.background", rgb(0xffffff), rgb(0x181e38)},
    {"muted.background", rgb(0xffffff), rgb(0x181e38)},
    {"button.background", rgb(0xffffff), rgb(0x181e38)},
    {"list.even.background", rgb(0xffffff), rgb(0x181e38)},
    {"table.even.background", rgb(0xffffff), rgb(0x181e38)},
    {"secondary.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"secondary.hover.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"accent.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"button.hover.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"table.hover.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"list.hover.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"tab_bar.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"tab_bar.segmented.background", rgb(0xe4e8f4), rgb(0x20274a)},
    {"border", rgb(0xd2d7e9), rgb(0x283053)},
    {"input.border", rgb(0xd2d7e9), rgb(0x283053)},
    {"title_bar.border", rgb(0xd2d7e9), rgb(0x283053)},
    {"window.border", rgb(0xd2d7e9), rgb(0x283053)},
    {"table.row.border", rgb(0xd2d7e9), rgb(0x283053)},
    {"chart.grid", rgb(0xd2d7e9), rgb(0x283053)},
    {"secondary.active.background", rgb(0xd2d7e9), rgb(0x283053)},
    {"button.active.background", rgb(0xd2d7e9), rgb(0x283053)},
    {"foreground", rgb(0x161b2e), rgb(0xedeaf7)},
    {"popover.foreground", rgb(0x161b2e), rgb(0xedeaf7)},
    {"accent.foreground", rgb(0x161b2e), rgb(0xedeaf7)},
    {"secondary.foreground", rgb(0x161b2e), rgb(0xedeaf7)},
    {"muted.foreground", rgb(0x596082), rgb(0x8b91b1)},
    {"tab.foreground", rgb(0x596082), rgb(0x8b91b1)},
    {"table.head.foreground", rgb(0x596082), rgb(0x8b91b1)},
    {"scrollbar.thumb.hover.background", rgb(0x596082), rgb(0x8b91b1)},
    {"switch.background", rgb(0xc5cbe0), rgb(0x3a4166)},
    {"scrollbar.thumb.background", rgb(0xc5cbe0), rgb(0x3a4166)},
    {"primary.background", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"tab.active.background", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"chart.1", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"chart.2", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"chart.3", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"chart.4", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"chart.5", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"slider.background", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"progress.bar.background", rgb(0xe3a21a), rgb(0xf5b83d)},
    {"link", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"link.hover", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"link.active", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"caret", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"warning.background", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"ring", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"drag.border", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"list.active.border", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"table.active.border", rgb(0x8f5d00), rgb(0xf5b83d)},
    {"danger.background", rgb(0xc62f2f), rgb(0xff7a7a)},
    {"info.background", rgb(0x11667b), rgb(0x67e8f9)},
    {"success.background", rgb(0x196638), rgb(0x4ade80)},
    {"primary.foreground", rgb(0x161b2e), rgb(0x161b2e)},
    {"tab.active.foreground", rgb(0x161b2e), rgb(0x161b2e)},
    {"selection.background", rgb(0xe3a21a, 0x38), rgb(0xf5b83d, 0x38)},
    {"list.active.background", rgb(0xe3a21a, 0x33), rgb(0xf5b83d, 0x33)},
    {"table.active.background", rgb(0xe3a21a, 0x33), rgb(0xf5b83d, 0x33)},
    {"primary.active.background", std::nullopt, std::nullopt},
    {"primary.hover.background", std::nullopt, std::nullopt},
});

}  // namespace

// Only lengths 7 and 9 pass, and both are odd, so text[i + 1] stays in range for every i the loop
// visits. For example, "#11667b" fills bytes 0 to 2 from the pairs at 1, 3 and 5, and alpha keeps
// its default of 255.
std::optional<Rgba> parse_rgba(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 1; i < text.size(); i += 2) {
    int hi = hex_digit(text[i]);
    int lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // (i - 1) / 2 maps the pair starting at 1, 3, 5 or 7 to red, green, blue or alpha.
    bytes[(i - 1) / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// The digits are written in lower case, with the high nibble first. For example, rgb(0xe3a21a,
// 0x38) becomes "#e3a21a38", and parse_rgba reads that text back to the same colour.
std::string format_rgba(Rgba color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  auto put = [&](std::uint8_t byte) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  };
  put(color.r);
  put(color.g);
  put(color.b);
  // An opaque colour drops its alpha pair, which gives the seven-character form that parse_rgba
  // reads back as alpha 255.
  if (color.a != 255) put(color.a);
  return text;
}

std::span<const PaletteEntry> palette_entries() {
  return kEntries;
}

// A key that is absent and a role cleared in this mode both give nullopt.
std::optional<Rgba> palette_color(ThemeMode mode, std::string_view key) {
  for (const PaletteEntry& entry : kEntries) {
    if (entry.key == key) return mode == ThemeMode::dark ? entry.dark : entry.light;
  }
  return std::nullopt;
}

}  // namespace th
