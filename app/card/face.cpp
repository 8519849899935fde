/*
 * Turns a card, its art and the display parameters into a CardFaceSpec, the flat description the
 * painter draws. Theme colours come from the palette by role. Small helpers scale alpha or blend
 * one colour over another, with every factor clamped to 0 through 1. Most values follow spec.a,
 * which is the lift, or 0 in Grid mode. LiftedMoving alone adds depth, moves the name, slides the
 * stat panel in and casts shadows.
 */
#include "app/card/face.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

float clamp01(float v) {
  // NaN fails v > 0 and so becomes 0.
  if (!(v > 0)) return 0;  // also NaN
  return v < 1 ? v : 1;
}

std::uint8_t to_byte(float v) {
  // Clamped before rounding, so out-of-range values saturate; 127.5 becomes 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

Rgba role(ThemeMode mode, std::string_view key) {
  // A role missing from the palette gives a default Rgba.
  return palette_color(mode, key).value_or(Rgba{});
}

}  // namespace

CardFaceTheme CardFaceTheme::of(ThemeMode mode) {
  return CardFaceTheme{role(mode, "background"), role(mode, "border"),
                       role(mode, "muted.background"), role(mode, "ring"), mode == ThemeMode::dark};
}

Rgba scale_alpha(Rgba c, float factor) {
  // Alpha 200 at factor 0.5 becomes 100; factors outside 0 to 1 are clamped first.
  c.a = to_byte(static_cast<float>(c.a) * clamp01(factor));
  return c;
}

Rgba card_shade_colour(float amount) {
  // At amount 1 the shade keeps 42% of the ink's alpha; the product is clamped to 1 inside
  // scale_alpha.
  return scale_alpha(kCardInk, 0.42f * amount);
}

Rgba mix_over(Rgba top, float factor, Rgba bottom) {
  // The blend weight is the top colour's own alpha times the factor, and the result keeps the
  // bottom alpha; opaque red 200 at factor 0.5 over 100 gives 150.
  const float t = static_cast<float>(top.a) / 255.0f * clamp01(factor);
  const auto channel = [t](std::uint8_t over, std::uint8_t under) {
    return to_byte(static_cast<float>(over) * t + static_cast<float>(under) * (1 - t));
  };
  return Rgba{channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b),
              bottom.a};
}

BadgePill card_badge(CardBadge badge) {
  // Unavailable falls through to the pill after the switch, and so does any value outside the
  // listed cases.
  switch (badge) {
    case CardBadge::Validated:
      return {badge, "Valid\u00e9", kCardGold, kCardDarkText, BadgeIcon::Crown};
    case CardBadge::Banned:
      return {badge, "Banni", kSelectBadgeFill, kSelectBadgeText, BadgeIcon::Ban};
    case CardBadge::PickedByAlly:
      return {badge, "Pris par un alli\u00e9", kSelectBadgeFill, kSelectBadgeText, BadgeIcon::User};
    case CardBadge::Unavailable:
      break;
  }
  return {CardBadge::Unavailable, "Indisponible", kSelectBadgeFill, kSelectBadgeText,
          BadgeIcon::EyeOff};
}

CardMark card_mark(std::string_view label, bool earned, float fill) {
  CardMark mark;
  mark.label = label;
  mark.earned = earned;
  mark.fill = clamp01(fill);
  mark.text = earned ? rgb(0xFFFFFF) : kMarkUnearnedText;
  mark.dot_border = earned ? kCardGold : kMarkUnearnedBorder;
  // The gold dot's alpha follows the unclamped fill, which scale_alpha clamps.
  mark.dot_fill = earned ? scale_alpha(kCardGold, fill) : rgb(0, 0);
  return mark;
}

CardFaceSpec card_face_spec(std::shared_ptr<const CardModel> card, CardImageHandle art,
                            const CardFaceParams& params, const CardFaceTheme& theme) {
  CardFaceSpec spec;
  const bool moving = params.mode == CardFaceMode::LiftedMoving;
  // Grid ignores the lift, so every lift effect below stays off.
  spec.a = params.mode == CardFaceMode::Grid ? 0 : params.lift;
  // Only while moving: at lift 1, z is 0.07 and n is 6, which moves name_bottom from 12 to 6.
  spec.z = moving ? 0.07f * params.lift : 0;
  spec.n = moving ? 6 * spec.a : 0;
  spec.surface = theme.muted;
  // The border moves from the theme border to the focus outline as a goes from 0 to 1.
  spec.border = mix_over(theme.focus_outline, spec.a, theme.border);

  const bool badged = card && card->has_badges();
  spec.art_layer = card && card->image;
  // The art handle is kept only when the card has an image; otherwise it is dropped.
  spec.art = spec.art_layer ? std::move(art) : nullptr;
  spec.grayscale = badged;
  spec.badge_veil = badged;
  if (card) {
    for (CardBadge b : card->badges) spec.badges.push_back(card_badge(b));
  }

  spec.name_block = spec.a < 1;
  spec.name_opacity = 1 - spec.a;
  spec.name_bottom = 12 - spec.n;
  const std::uint8_t first = params.celebration_state[0];
  // The first mark shows full in Grid or when the first celebration state is 1 or 2. The second
  // shows full in Grid, when the first state is 2, or when its own state is 1. Otherwise both
  // follow celebration_progress.
  const float p1 = params.mode == CardFaceMode::Grid || first == 2 || first == 1
                       ? 1
                       : params.celebration_progress;
  const float p2 =
      params.mode == CardFaceMode::Grid || first == 2 || params.celebration_state[1] == 1
          ? 1
          : params.celebration_progress;
  spec.marks = {card_mark("Jou\u00e9", card && card->played, p1),
                card_mark("Victoire", card && card->won, p2)};

  spec.stat_panel = spec.a > 0;
  // While moving, the stat panel slides from -14 at a = 0 up to 0 at a = 1.
  spec.stat_bottom = moving ? -14 * (1 - spec.a) : 0;
  spec.stat_opacity = spec.a;

  // The corner mask appears only when z is above 0, which happens only while moving with a
  // positive lift.
  spec.corner_mask = spec.z > 0;
  spec.corner_mask_colour = theme.background;

  spec.dim_veil = params.mode != CardFaceMode::Grid && params.dim > 0;
  spec.dim_colour = card_shade_colour(params.dim);

  const float v = params.lift;
  // Badged cards get one dark drop shadow. The others get a deeper drop plus a glow, gold in the
  // dark theme and a fixed warm colour in the light one. Every shadow's alpha follows the lift.
  if (moving && v != 0) {
    if (badged) {
      spec.shadows.push_back({scale_alpha(rgb(0), 0.6f * v), 0, 12, 24, -14});
    } else {
      spec.shadows.push_back({scale_alpha(rgb(0), 0.65f * v), 0, 18, 34, -14});
      spec.shadows.push_back(theme.dark
                                 ? CardShadow{scale_alpha(kCardGold, 0.55f * v), 0, 0, 28, -8}
                                 : CardShadow{scale_alpha(rgb(0xE3A21A), 0.45f * v), 0, 0, 28, -8});
    }
  }
  // Moved in last because the lines above still read the card.
  spec.card = std::move(card);
  return spec;
}

}  // namespace th
