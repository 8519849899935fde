#pragma once
// The program's colours: the palette of both modes, keyed by colour role, and the "#rrggbb[aa]"
// colour text the palette is written in (alpha last, unlike Qt's "#aarrggbb").
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace th {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// "#rrggbb" or "#rrggbbaa", hexadecimal digits of either case; anything else is refused.
std::optional<Rgba> parse_rgba(std::string_view text);
// Six lower-case digits, two more when the colour is not opaque.
std::string format_rgba(Rgba color);
// 0xRRGGBB with an alpha byte.
constexpr Rgba rgb(std::uint32_t value, std::uint8_t alpha = 255) {
  return Rgba{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value), alpha};
}

enum class ThemeMode : std::uint8_t { light, dark };

// One colour role of the palette. A role without value in a mode is cleared: the widget kit
// derives it (the primary colour's hover and active shades).
struct PaletteEntry {
  std::string_view key;
  std::optional<Rgba> light;
  std::optional<Rgba> dark;
};

// Every role the program sets, in a fixed order.
std::span<const PaletteEntry> palette_entries();

// The role's colour in `mode`; nothing for a cleared or an unknown role.
std::optional<Rgba> palette_color(ThemeMode mode, std::string_view key);

}  // namespace th
