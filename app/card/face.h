#pragma once
// How one champion card is drawn in one frame: the face parameters and every value derived from
// them (which layers exist, the art zoom, the border mix, badge pills, marks, shadows). The
// painter (app/card/paint) only executes this spec.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/card/model.h"
#include "app/card_images/card_images.h"
#include "app/theme/palette.h"

namespace th {

// Mode of a face: lifted under reduced motion, lifted with motion, still card of a grid.
enum class CardFaceMode : std::uint8_t { LiftedStill = 0, LiftedMoving = 1, Grid = 2 };

struct CardFaceParams {
  float celebration_progress = 0;
  // played, won, validated of the celebrated card; the first byte is 2 when none runs.
  std::array<std::uint8_t, 3> celebration_state{2, 0, 0};
  float lift = 0;
  float dim = 0;
  CardFaceMode mode = CardFaceMode::Grid;
  friend bool operator==(const CardFaceParams&, const CardFaceParams&) = default;
};

// The theme colours a face reads, taken from the palette of one mode.
struct CardFaceTheme {
  Rgba background;
  Rgba border;
  Rgba muted;
  Rgba focus_outline;
  bool dark = false;
  static CardFaceTheme of(ThemeMode mode);
  friend bool operator==(const CardFaceTheme&, const CardFaceTheme&) = default;
};

// Fixed colours of the card.
inline constexpr Rgba kCardInk = rgb(0x090B18);
inline constexpr Rgba kCardGold = rgb(0xF5B83D);
inline constexpr Rgba kCardDarkText = rgb(0x161B2E);
inline constexpr Rgba kCardPanelInk = rgb(0x0D1021);
inline constexpr Rgba kCardPanelText = rgb(0xC5CBE0);
inline constexpr Rgba kSelectBadgeFill = rgb(0x11152A, 0xEE);
inline constexpr Rgba kSelectBadgeText = rgb(0xFFA0A0);
inline constexpr Rgba kMarkUnearnedText = rgb(0xD3D4DB);
inline constexpr Rgba kMarkUnearnedBorder = rgb(0xBFC1CD);

// Sizes of the face, in px.
inline constexpr float kCardRadius = 10;
inline constexpr float kCardInnerRadius = 9;
inline constexpr float kCardAspect = 0.68f;  // width / height

// #090B18 with its alpha scaled by 0.42 × amount (factor clamped to 0..1).
Rgba card_shade_colour(float amount);
// `top` with its alpha scaled by `factor` (clamped), composited over the opaque `bottom`.
Rgba mix_over(Rgba top, float factor, Rgba bottom);
// `c` with its alpha multiplied by `factor` (clamped to 0..1), rounded.
Rgba scale_alpha(Rgba c, float factor);

enum class BadgeIcon : std::uint8_t { Crown, Ban, User, EyeOff };

struct BadgePill {
  CardBadge badge;
  std::string_view label;
  Rgba fill;
  Rgba ink;  // text and icon
  BadgeIcon icon;
  friend bool operator==(const BadgePill&, const BadgePill&) = default;
};
BadgePill card_badge(CardBadge badge);

struct CardMark {
  std::string_view label;
  bool earned = false;
  float fill = 1;
  Rgba text;
  Rgba dot_border;
  Rgba dot_fill;  // transparent when not earned
  friend bool operator==(const CardMark&, const CardMark&) = default;
};
CardMark card_mark(std::string_view label, bool earned, float fill);

struct CardShadow {
  Rgba colour;
  float dx = 0;
  float dy = 0;
  float blur = 0;
  float spread = 0;
  friend bool operator==(const CardShadow&, const CardShadow&) = default;
};

// The layers of a face, in painting order, with the values they are drawn with.
struct CardFaceSpec {
  std::shared_ptr<const CardModel> card;
  CardImageHandle art;  // the decoded art when the card has an image and it is loaded
  float a = 0;          // lift value seen by the face (0 in grid mode)
  float z = 0;          // art zoom
  float n = 0;          // name block sink
  Rgba surface;         // theme muted colour
  Rgba border;          // focus outline × a over the border colour
  // 1. art
  bool art_layer = false;  // the card has an image (drawn when it is loaded)
  bool grayscale = false;
  // 2. badge veil
  bool badge_veil = false;
  Rgba badge_veil_colour = rgb(0x000000, 71);  // black at 0.28
  // 3. bottom shade: always
  // 4. badge row
  std::vector<BadgePill> badges;
  // 5. name block
  bool name_block = false;
  float name_opacity = 0;
  float name_bottom = 12;
  std::array<CardMark, 2> marks{};
  // 6. stat panel
  bool stat_panel = false;
  float stat_bottom = 0;
  float stat_opacity = 0;
  // 7. corner mask
  bool corner_mask = false;
  Rgba corner_mask_colour;
  // 8. dim veil
  bool dim_veil = false;
  Rgba dim_colour;
  // drop shadows of a raised card, in painting order (empty unless lifted with motion)
  std::vector<CardShadow> shadows;
};

CardFaceSpec card_face_spec(std::shared_ptr<const CardModel> card, CardImageHandle art,
                            const CardFaceParams& params, const CardFaceTheme& theme);

}  // namespace th
