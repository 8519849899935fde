/*
 * These tests cover the home banner's pure layout and timing functions. banner_metrics maps a
 * window width to sizes, and highlight_sweep_seconds and highlight_elapsed time a celebration.
 * home_banner_spec chooses which model, link, reveal and fades a set of BannerInputs yields at a
 * given `now`. BannerArt is driven by a loader whose loads the test completes and by a manual
 * clock, and render_banner_art turns its state into zoom, alpha and cross-fade frames.
 * banner_gradient_layers is checked for both the narrow and wide layouts.
 */
#include "app/page/home/banner/home_banner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace th {
namespace {

using namespace std::chrono_literals;

// At 680 and below the banner is narrow with no text fraction. In the expected values, gap and
// horizontal padding equal 0.03 × width at 680, 681 and 1000. They hold at 16 at 400, and at 2000
// they are 40 and 36.
TEST(BannerMetrics, ClampWithTheWindowWidthAndSwitchToAColumnAt680) {
  const struct {
    double width;
    bool narrow;
    double min_height, ring, title, gap, padding;
  } cases[] = {
      {400, true, 220, 120, 22, 16, 16},        {680, true, 220, 120, 22, 20.4, 20.4},
      {681, false, 220, 120, 22, 20.43, 20.43}, {1000, false, 260, 160, 28, 30, 30},
      {2000, false, 310, 200, 34, 40, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const BannerMetrics m = banner_metrics(c.width);
    EXPECT_EQ(m.narrow, c.narrow);
    EXPECT_NEAR(m.min_height, c.min_height, 1e-9);
    EXPECT_NEAR(m.ring_size, c.ring, 1e-9);
    EXPECT_NEAR(m.title_size, c.title, 1e-9);
    EXPECT_NEAR(m.gap, c.gap, 1e-9);
    EXPECT_NEAR(m.padding_x, c.padding, 1e-9);
    EXPECT_EQ(m.padding_y, 24);
    EXPECT_EQ(m.text_max_fraction, c.narrow ? 0 : 0.46);
  }
}

// Only a highlight of kind 2 with a non-zero total sweeps. A kind of 1, or a total of 0, gives 0
// seconds. Elapsed is returned in seconds, so 1500 ms gives 1.5.
TEST(HighlightClock, SweepsTowardTheSlotOnlyForANewlyValidatedChampion) {
  EXPECT_DOUBLE_EQ(highlight_sweep_seconds(2, 10, 40), 0.7875);
  EXPECT_DOUBLE_EQ(highlight_sweep_seconds(2, 0, 40), 0.65);
  EXPECT_EQ(highlight_sweep_seconds(1, 10, 40), 0);
  EXPECT_EQ(highlight_sweep_seconds(2, 0, 0), 0);
  const MonoTime t0{};
  EXPECT_FLOAT_EQ(highlight_elapsed(t0, t0 + 1500ms), 1.5f);
}

// The title emphasises "12" before the given text. Each model's distinct detail shows which model
// a spec picked. The extra line is set only when `extra` is not empty.
BannerModel model(std::string title, std::string detail, std::string extra = {}) {
  BannerModel m;
  m.head = make_shared_text("SAISON 1 \u00b7 2025");
  m.title = compose_emphasized_text("", "12", title);
  m.detail = compose_plain_text(detail);
  if (!extra.empty()) m.extra = compose_plain_text(extra);
  return m;
}

// The inputs point at these member models, so a Banner must outlive every BannerInputs built from
// it.
struct Banner {
  BannerModel home = model(" / 172 champions valid\u00e9s", "home", "home extra");
  BannerModel champ_select = model(" / 172", "champ select");
  BannerModel in_game = model(" / 172", "in game");
  BannerModel celebration = model(" / 172 before", "before");
  MonoTime start = MonoTime{} + 10s;

  // A plain view of the given kind at width 1000, with `now` at the start and no celebration or
  // highlight.
  BannerInputs inputs(uint8_t kind) const {
    BannerInputs in;
    in.shown_kind = kind;
    in.home = &home;
    in.champ_select = &champ_select;
    in.in_game = &in_game;
    in.window_width = 1000;
    in.now = start;
    return in;
  }
  // A celebration of slot 10 of 40, `after` after its start.
  BannerInputs celebrating(std::chrono::milliseconds after, uint8_t kind = 2) const {
    BannerInputs in = inputs(0);
    in.celebration = &celebration;
    // The highlight starts at `start` on slot 10 of 40, and its own kind, 2 by default, decides
    // whether it sweeps; the shown kind stays 0.
    in.highlight = BannerHighlight{start, 10, 40, 7, kind, 0};
    in.now = start + after;
    return in;
  }
};

// Kinds 0 to 2 all show the home model and the statistics link; kinds 3 and 4 show their own
// models without the link.
TEST(HomeBannerSpec, EachKindShowsItsOwnModelAndOnlyKinds0To2TheStatisticsLink) {
  const Banner b;
  const struct {
    uint8_t kind;
    std::string detail;
    bool link;
  } cases[] = {{0, "home", true},
               {1, "home", true},
               {2, "home", true},
               {3, "champ select", false},
               {4, "in game", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const HomeBannerSpec s = home_banner_spec(b.inputs(c.kind));
    EXPECT_EQ(s.detail.view(), c.detail);
    EXPECT_EQ(s.statistics_link, c.link);
    EXPECT_TRUE(s.head_text);
    EXPECT_TRUE(s.text_block);
    EXPECT_FALSE(s.no_season);
    EXPECT_FALSE(s.animating);
  }
}

TEST(HomeBannerSpec, WithoutASeasonTheHeadSaysSoAndNoTextBlockIsDrawn) {
  Banner b;
  // With no season and no statistics, the spec reports no_season and draws no text block, yet it
  // keeps the statistics link.
  b.home = home_banner_model(std::nullopt, nullptr);
  BannerInputs in = b.inputs(0);
  in.season = false;
  const HomeBannerSpec s = home_banner_spec(in);
  EXPECT_TRUE(s.no_season);
  EXPECT_FALSE(s.text_block);
  EXPECT_TRUE(s.statistics_link);
}

// The detail switches from "before" to "home" between 787 and 788 ms, when the 0.7875 s sweep
// ends. At 788 ms the reveal is 0.5 ms into its 0.7 s. At 1137 ms it is halfway and the extra line
// is at 0.5. By 1488 ms (787.5 + 700 = 1487.5) it is over. The emphasis stays hidden while the
// reveal runs, and the ring's elapsed time counts from the celebration's start.
TEST(HomeBannerSpec, ACelebrationSweepsRevealsTheCountAndFadesTheExtraLineIn) {
  const Banner b;
  // Sweep of 0.7875 s, then the reveal for 0.7 s.
  const struct {
    std::chrono::milliseconds after;
    std::string detail;
    std::optional<double> reveal;
    double extra_opacity;
  } cases[] = {
      {0ms, "before", std::nullopt, 1},
      {787ms, "before", std::nullopt, 1},
      {788ms, "home", 0.0005 / 0.7, 0.0005 / 0.7},
      {1137ms, "home", 0.35 / 0.7, 0.5},
      {1488ms, "home", std::nullopt, 1},
      {1900ms, "home", std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.count());
    const HomeBannerSpec s = home_banner_spec(b.celebrating(c.after));
    EXPECT_EQ(s.detail.view(), c.detail);
    ASSERT_EQ(s.reveal.has_value(), c.reveal.has_value());
    if (c.reveal) {
      EXPECT_NEAR(*s.reveal, *c.reveal, 1e-3);
      EXPECT_EQ(s.emphasis_alpha, 0);
    } else {
      EXPECT_EQ(s.emphasis_alpha, 1);
    }
    EXPECT_NEAR(s.extra_opacity, c.extra_opacity, 1e-3);
    ASSERT_TRUE(s.ring_highlight);
    EXPECT_NEAR(s.ring_highlight->elapsed, c.after.count() / 1000.0, 1e-4);
    EXPECT_TRUE(s.animating);
  }
}

// A kind-1 highlight sweeps for 0 s, so the home model shows at once. At 350 ms its extra line is
// at 0.5, half of the 0.7 s fade seen above.
TEST(HomeBannerSpec, AnotherHighlightHasNoSweepNoRevealAndFadesTheExtraLineAtOnce) {
  const Banner b;
  const HomeBannerSpec s = home_banner_spec(b.celebrating(350ms, 1));
  EXPECT_EQ(s.detail.view(), "home");
  EXPECT_FALSE(s.reveal);
  EXPECT_NEAR(s.extra_opacity, 0.5, 1e-3);
}

// The pending celebration's model is shown only on kind 2 with highlight_on_matches set; without
// the flag, or on kind 0, the home model shows.
TEST(HomeBannerSpec, TheMatchesScreenShowsThePendingCelebrationsModelBeforeItStarts) {
  const Banner b;
  BannerInputs in = b.inputs(2);
  in.celebration = &b.celebration;
  in.highlight_on_matches = true;
  EXPECT_EQ(home_banner_spec(in).detail.view(), "before");
  in.highlight_on_matches = false;
  EXPECT_EQ(home_banner_spec(in).detail.view(), "home");
  in.shown_kind = 0;
  in.highlight_on_matches = true;
  EXPECT_EQ(home_banner_spec(in).detail.view(), "home");
}

// The hovered text replaces the detail. The extra line still exists but is flagged hidden, and
// only while something is hovered.
TEST(HomeBannerSpec, AHoveredTickReplacesTheDetailAndHidesTheExtraLineInItsPlace) {
  const Banner b;
  const EmphasizedText hovered =
      compose_emphasized_text("", "Ahri", " \u00b7 valid\u00e9 le 5 mars \u00b7 du premier coup");
  BannerInputs in = b.inputs(0);
  in.hovered = &hovered;
  const HomeBannerSpec s = home_banner_spec(in);
  EXPECT_EQ(s.detail, hovered);
  EXPECT_TRUE(s.extra);
  EXPECT_TRUE(s.extra_hidden);
  in.hovered = nullptr;
  EXPECT_FALSE(home_banner_spec(in).extra_hidden);
}

// Halfway through the 700 ms fade, the opacity is 0.875 = 1 − 0.5³ and the shift is 1 = 8 × 0.5³.
// From 700 ms on, the title is still and no longer animating.
TEST(HomeBannerSpec, TheDealFadesTheTitleInFromEightPixelsBelow) {
  const Banner b;
  BannerInputs in = b.inputs(3);
  in.deal_anchor = b.start;
  const struct {
    std::chrono::milliseconds after;
    double opacity, shift;
    bool animating;
  } cases[] = {{0ms, 0, 8, true}, {350ms, 0.875, 1, true}, {700ms, 1, 0, false}, {2s, 1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.count());
    in.now = b.start + c.after;
    const HomeBannerSpec s = home_banner_spec(in);
    EXPECT_NEAR(s.title_opacity, c.opacity, 1e-9);
    EXPECT_NEAR(s.title_shift, c.shift, 1e-9);
    EXPECT_EQ(s.animating, c.animating);
  }
}

// At 0.5 the drop is 10 × 0.5³ = 1.25 pixels.
TEST(CountReveal, RisesTenPixelsEasingOutWhileItsAlphaGrows) {
  EXPECT_EQ(count_reveal(0).drop, 10);
  EXPECT_EQ(count_reveal(0).alpha, 0);
  EXPECT_NEAR(count_reveal(0.5).drop, 1.25, 1e-12);
  EXPECT_EQ(count_reveal(1).drop, 0);
  EXPECT_EQ(count_reveal(1).alpha, 1);
}

// Loads finished by the test.
class ManualLoader final : public BannerArtLoader {
 public:
  struct Handle final : BannerArtLoad {};
  // Starting a load only records its callback; nothing completes until finish_all.
  std::unique_ptr<BannerArtLoad> start(std::string, BannerDecodeSize,
                                       std::function<void(SharedBannerImage)> done) override {
    pending.push_back(std::move(done));
    return std::make_unique<Handle>();
  }
  void finish_all() {
    // The pending list is moved out before any callback runs, so a load started from inside a
    // callback waits for the next finish_all instead of running in this pass.
    auto taken = std::move(pending);
    pending.clear();
    for (auto& done : taken) {
      auto image = std::make_shared<BannerImage>();
      image->id = next_banner_image_id();
      // Each completed load receives a 1 × 1 opaque black image with a fresh id.
      image->width = image->height = 1;
      image->pixels = {0, 0, 0, 255};
      done(image);
    }
  }
  std::vector<std::function<void(SharedBannerImage)>> pending;
};

SharedBannerSource splash(std::string path) {
  return std::make_shared<const BannerSource>(BannerSource{std::move(path)});
}

struct ArtFixture {
  ManualLoader loader;
  ManualClock clock;
  // The art keeps the loader and the clock, which are declared before it and so are built first.
  BannerArt art{loader, clock, [] { return true; }};

  // Sets the source, lets its load run and finish.
  void show(std::string path) {
    art.set_banner_source(splash(std::move(path)), true);
    art.banner_art_layer(false, 1);
    loader.finish_all();
  }
};

// Zoom eases from 1.1 over 1.2 s with a squared falloff. At 600 ms that is 1 + 0.1 × 0.5² = 1.025.
// Alpha reaches 1 by 500 ms, being 0.5 at 250 ms. At width 1000 the art takes 0.72 of the width,
// with its left corners square.
TEST(RenderBannerArt, AFirstArtZoomsFrom1Point1AndFadesInOverHalfASecond) {
  ArtFixture f;
  f.show("a.jpg");
  const MonoTime t0 = f.clock.monotonic();
  const struct {
    std::chrono::milliseconds at;
    double zoom, alpha;
    bool animating;
  } cases[] = {{0ms, 1.1, 0, true},
               {250ms, 1 + 0.1 * (1 - 0.25 / 1.2) * (1 - 0.25 / 1.2), 0.5, true},
               {600ms, 1.025, 1, true},
               {1200ms, 1, 1, false},
               {1300ms, 1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.count());
    const BannerArtFrame frame = render_banner_art(f.art, false, 1000, t0 + c.at);
    EXPECT_TRUE(frame.art);
    EXPECT_NEAR(frame.zoom, c.zoom, 1e-9);
    EXPECT_NEAR(frame.alpha, c.alpha, 1e-9);
    EXPECT_EQ(frame.animating, c.animating);
    EXPECT_FALSE(frame.full_width);
    EXPECT_EQ(frame.width_fraction, 0.72);
    EXPECT_EQ(frame.radii, (std::array<double, 4>{0, 16, 16, 0}));
  }
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::none);
}

TEST(RenderBannerArt, ANewArtCrossFadesOverTheOldOneAtFullAlpha) {
  ArtFixture f;
  f.show("a.jpg");
  render_banner_art(f.art, false, 1000, f.clock.monotonic());
  f.clock.advance(std::chrono::milliseconds(300));  // the first one is still zooming
  f.show("b.jpg");
  const MonoTime t0 = f.clock.monotonic();
  BannerArtFrame frame = render_banner_art(f.art, false, 600, t0 + 100ms);
  ASSERT_TRUE(frame.previous_opacity);
  EXPECT_NEAR(*frame.previous_opacity, 0.8, 1e-9);
  EXPECT_EQ(frame.alpha, 1);
  EXPECT_TRUE(frame.full_width);
  EXPECT_EQ(frame.radii, (std::array<double, 4>{16, 16, 16, 16}));
  frame = render_banner_art(f.art, false, 600, t0 + 500ms);
  EXPECT_FALSE(frame.previous_opacity);
  EXPECT_FALSE(f.art.previous_art());
}

TEST(RenderBannerArt, ReducedMotionShowsTheArtAtOnceAndWithoutASourceEverythingGoes) {
  ArtFixture f;
  f.show("a.jpg");
  f.show("b.jpg");
  // With reduced motion, the new art shows at full alpha and zoom 1 straight away, with no
  // cross-fade.
  BannerArtFrame frame = render_banner_art(f.art, true, 1000, f.clock.monotonic());
  EXPECT_EQ(frame.zoom, 1);
  EXPECT_EQ(frame.alpha, 1);
  EXPECT_FALSE(frame.previous_opacity);
  EXPECT_FALSE(frame.animating);

  // Clearing the source removes both the drawn art and the shown image.
  f.art.set_banner_source(nullptr);
  frame = render_banner_art(f.art, false, 1000, f.clock.monotonic());
  EXPECT_FALSE(frame.art);
  EXPECT_FALSE(f.art.shown_image());
}

TEST(BannerGradients, BlendTheArtIntoTheSurfaceBelowOrBesideTheTexts) {
  // The narrow layout has three layers. The first covers the top quarter, the second starts there,
  // and the last is fully opaque with its bottom corners rounded. The wide layout runs its first
  // layer horizontally and its last vertically, with only one corner rounded.
  const std::vector<GradientLayer> narrow = banner_gradient_layers(true);
  ASSERT_EQ(narrow.size(), 3u);
  EXPECT_EQ(narrow[0].height, 0.25);
  EXPECT_EQ(narrow[1].top, 0.25);
  EXPECT_EQ(narrow[2].from_alpha, 1);
  EXPECT_EQ(narrow[2].to_alpha, 1);
  EXPECT_EQ(narrow[2].radii, (std::array<double, 4>{0, 0, 16, 16}));
  const std::vector<GradientLayer> wide = banner_gradient_layers(false);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[0].angle, 90);
  EXPECT_EQ(wide[0].from_position, 0.11);
  EXPECT_EQ(wide[1].left, 0.25);
  EXPECT_EQ(wide[1].width, 0.39);
  EXPECT_EQ(wide[2].angle, 0);
  EXPECT_EQ(wide[2].radii, (std::array<double, 4>{0, 0, 16, 0}));
}

}  // namespace
}  // namespace th
