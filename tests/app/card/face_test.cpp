/*
 * Checks card_face_spec, which turns a card model, a face parameter set and a theme into a drawing
 * spec: which layers show, their opacities and offsets, the border, badges, celebration marks and
 * shadows. Every test builds the same card through card() and varies only the parameters, the
 * badges or the theme, so differences in the spec come from those inputs alone. Smaller helpers
 * are tested beside it: mix_over for colour blending, card_mark for one mark's colours and
 * card_shade_colour for the shade's alpha.
 */
#include "app/card/face.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// Played and won are both 1 here, which the celebration cases rely on; passing image false leaves
// image null, and the spec then drops its art layer.
std::shared_ptr<const CardModel> card(std::vector<CardBadge> badges, bool image = true) {
  auto c = std::make_shared<CardModel>();
  c->badges = std::move(badges);
  c->name = std::make_shared<const std::string>("Ahri");
  if (image) c->image = std::make_shared<const std::filesystem::path>("/cards/Ahri.jpg");
  c->champion_id = 103;
  c->played = 1;
  c->won = 1;
  return c;
}

// Built once so the expectations can compare spec colours against the theme's own fields, such as
// border, focus_outline and muted.
const CardFaceTheme kDark = CardFaceTheme::of(ThemeMode::dark);
const CardFaceTheme kLight = CardFaceTheme::of(ThemeMode::light);

TEST(CardFaceSpec, Layers) {
  struct Case {
    const char* name;
    CardFaceParams params;
    bool name_block, stat_panel, corner_mask, dim_veil;
    float z, name_opacity, stat_bottom, stat_opacity;
    std::size_t shadows;
  };
  // Sets only lift, mode and dim; every other parameter keeps its default, so each case differs
  // from the others in these three fields only.
  const auto params = [](float lift, CardFaceMode mode, float dim = 0) {
    CardFaceParams p;
    p.lift = lift;
    p.mode = mode;
    p.dim = dim;
    return p;
  };
  using M = CardFaceMode;
  // In moving lifted mode the expected values scale with the lift: lift 1 gives z 0.07 and
  // stat_bottom 0, lift 0.5 gives z 0.035 and stat_bottom -7, lift 0 gives stat_bottom -14. Grid
  // mode keeps the rest look at lift 0.8, and its dim of 0.5 shows no veil.
  const std::vector<Case> cases = {
      {"grid card ignores the lift", params(0.8f, M::Grid, 0.5f), true, false, false, false, 0, 1,
       0, 0, 0},
      {"full lift with motion", params(1, M::LiftedMoving), false, true, true, false, 0.07f, 0, 0,
       1, 2},
      {"half lift without motion", params(0.5f, M::LiftedStill), true, true, false, false, 0, 0.5f,
       0, 0.5f, 0},
      {"rest with motion", params(0, M::LiftedMoving, 0.4f), true, false, false, true, 0, 1, -14, 0,
       0},
      {"rising with motion", params(0.5f, M::LiftedMoving), true, true, true, false, 0.035f, 0.5f,
       -7, 0.5f, 2},
  };
  for (const Case& c : cases) {
    const CardFaceSpec s = card_face_spec(card({}), nullptr, c.params, kDark);
    EXPECT_EQ(s.name_block, c.name_block) << c.name;
    EXPECT_EQ(s.stat_panel, c.stat_panel) << c.name;
    EXPECT_EQ(s.corner_mask, c.corner_mask) << c.name;
    EXPECT_EQ(s.dim_veil, c.dim_veil) << c.name;
    EXPECT_FLOAT_EQ(s.z, c.z) << c.name;
    EXPECT_FLOAT_EQ(s.name_opacity, c.name_opacity) << c.name;
    EXPECT_FLOAT_EQ(s.stat_bottom, c.stat_bottom) << c.name;
    EXPECT_FLOAT_EQ(s.stat_opacity, c.stat_opacity) << c.name;
    EXPECT_EQ(s.shadows.size(), c.shadows) << c.name;
    EXPECT_TRUE(s.art_layer) << c.name;
    EXPECT_FALSE(s.grayscale) << c.name;
  }
  // At full lift the name block sits at a bottom of 6.
  CardFaceParams p = params(1, M::LiftedMoving);
  EXPECT_FLOAT_EQ(card_face_spec(card({}), nullptr, p, kDark).name_bottom, 6);
}

// At lift 0 the border is the theme's plain border and at lift 1 it is the focus outline; a grid
// card keeps the plain border even at lift 1.
TEST(CardFaceSpec, BorderMixesTheFocusOutline) {
  CardFaceParams rest;
  rest.mode = CardFaceMode::LiftedMoving;
  EXPECT_EQ(card_face_spec(card({}), nullptr, rest, kLight).border, kLight.border);
  CardFaceParams full = rest;
  full.lift = 1;
  EXPECT_EQ(card_face_spec(card({}), nullptr, full, kLight).border, kLight.focus_outline);
  CardFaceParams grid;
  grid.lift = 1;
  EXPECT_EQ(card_face_spec(card({}), nullptr, grid, kDark).border, kDark.border);
  // Half way: each channel half way between the two colours.
  EXPECT_EQ(mix_over(rgb(0xFF0000), 0.5f, rgb(0x0000FF)), rgb(0x800080));
}

// A badged card is greyed and veiled, and it gets a single shadow where an unbadged lifted card
// gets two. The second shadow's colour follows the theme.
TEST(CardFaceSpec, BadgesVeilGrayscaleAndShadows) {
  CardFaceParams lifted;
  lifted.lift = 1;
  lifted.mode = CardFaceMode::LiftedMoving;
  const CardFaceSpec badged =
      card_face_spec(card({CardBadge::Validated, CardBadge::Banned}), nullptr, lifted, kDark);
  EXPECT_TRUE(badged.grayscale);
  EXPECT_TRUE(badged.badge_veil);
  EXPECT_EQ(badged.badge_veil_colour, rgb(0, 71));
  ASSERT_EQ(badged.badges.size(), 2u);
  EXPECT_EQ(badged.badges[0].label, "Validé");
  EXPECT_EQ(badged.badges[0].fill, rgb(0xF5B83D));
  EXPECT_EQ(badged.badges[0].ink, rgb(0x161B2E));
  EXPECT_EQ(badged.badges[1].label, "Banni");
  EXPECT_EQ(badged.badges[1].fill, rgb(0x11152A, 0xEE));
  ASSERT_EQ(badged.shadows.size(), 1u);
  EXPECT_EQ(badged.shadows[0], (CardShadow{rgb(0, 153), 0, 12, 24, -14}));

  const CardFaceSpec dark = card_face_spec(card({}), nullptr, lifted, kDark);
  ASSERT_EQ(dark.shadows.size(), 2u);
  EXPECT_EQ(dark.shadows[0], (CardShadow{rgb(0, 166), 0, 18, 34, -14}));
  EXPECT_EQ(dark.shadows[1], (CardShadow{rgb(0xF5B83D, 140), 0, 0, 28, -8}));
  const CardFaceSpec light = card_face_spec(card({}), nullptr, lifted, kLight);
  EXPECT_EQ(light.shadows[1], (CardShadow{rgb(0xE3A21A, 115), 0, 0, 28, -8}));

  // Without an image the art layer goes and the surface takes the theme's muted colour.
  const CardFaceSpec no_art = card_face_spec(card({}, false), nullptr, lifted, kDark);
  EXPECT_FALSE(no_art.art_layer);
  EXPECT_EQ(no_art.surface, kDark.muted);
  EXPECT_EQ(card_badge(CardBadge::PickedByAlly).label, "Pris par un allié");
  EXPECT_EQ(card_badge(CardBadge::Unavailable).label, "Indisponible");
}

// With progress 0.3, state {2,0,0} fills both marks, {1,0,0} fills the first and leaves the second
// at 0.3, and {0,0,0} leaves both at 0.3. A grid card fills both marks whatever the state.
TEST(CardFaceSpec, MarksFillWithTheCelebration) {
  struct Case {
    const char* name;
    std::array<uint8_t, 3> state;
    CardFaceMode mode;
    float p1, p2;
  };
  const std::vector<Case> cases = {
      {"no celebration", {2, 0, 0}, CardFaceMode::LiftedMoving, 1, 1},
      {"played, not won", {1, 0, 0}, CardFaceMode::LiftedMoving, 1, 0.3f},
      {"neither", {0, 0, 0}, CardFaceMode::LiftedMoving, 0.3f, 0.3f},
      {"grid card", {0, 0, 0}, CardFaceMode::Grid, 1, 1},
  };
  for (const Case& c : cases) {
    CardFaceParams p;
    p.mode = c.mode;
    p.celebration_progress = 0.3f;
    p.celebration_state = c.state;
    const CardFaceSpec s = card_face_spec(card({}), nullptr, p, kDark);
    EXPECT_FLOAT_EQ(s.marks[0].fill, c.p1) << c.name;
    EXPECT_FLOAT_EQ(s.marks[1].fill, c.p2) << c.name;
    EXPECT_EQ(s.marks[0].label, "Joué");
    EXPECT_EQ(s.marks[1].label, "Victoire");
  }
  const CardMark earned = card_mark("Joué", true, 0.3f);
  EXPECT_EQ(earned.text, rgb(0xFFFFFF));
  EXPECT_EQ(earned.dot_border, rgb(0xF5B83D));
  EXPECT_EQ(earned.dot_fill, rgb(0xF5B83D, 77));
  // An unearned mark keeps a fully transparent dot fill, even at progress 1.
  const CardMark unearned = card_mark("Victoire", false, 1);
  EXPECT_EQ(unearned.text, rgb(0xD3D4DB));
  EXPECT_EQ(unearned.dot_border, rgb(0xBFC1CD));
  EXPECT_EQ(unearned.dot_fill.a, 0);
}

// The alpha is 0.42 times the argument, clamped to 0..1, times 255 and rounded: 1 gives 107.1, so
// 107; 0.5 gives 53.55, so 54.
TEST(CardShadeColour, ScalesAndClamps) {
  EXPECT_EQ(card_shade_colour(1), rgb(0x090B18, 107));
  EXPECT_EQ(card_shade_colour(0.5f), rgb(0x090B18, 54));
  EXPECT_EQ(card_shade_colour(0), rgb(0x090B18, 0));
  EXPECT_EQ(card_shade_colour(5), rgb(0x090B18, 255));  // 0.42 × 5 is clamped to 1
  EXPECT_EQ(card_shade_colour(-1), rgb(0x090B18, 0));
}

}  // namespace
}  // namespace th
