#pragma once
// The banner at the top of the home, matches, champion-select and in-game pages: its sizes at a
// window width, which texts it shows in a frame (the celebration's model during the sweep, the
// hovered tick's progress in place of the detail), the count reveal after a celebration, the
// title's fade-in during the champion-select deal, and the banner art's zoom, cross-fade and
// gradient layers. Plain values; the Qt view lays them out and paints them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/banner_art/state/banner_art.h"
#include "app/text/banner_texts.h"
#include "core/util/clock.h"

namespace th {

// Window widths up to this one lay the banner out as a column.
inline constexpr double kBannerNarrowWidth = 680;
inline constexpr double kBannerRadius = 16;
inline constexpr double kRemPx = 16;

// v raised to lo, then lowered to hi.
double clamp_size(double v, double lo, double hi);

// The banner's sizes at window width W (px).
struct BannerMetrics {
  bool narrow = false;    // W <= 680: a column, the art under every text
  double min_height = 0;  // clamp(0.26 W, 220, 310)
  double gap = 0;         // clamp(0.03 W, 16, 40), both ways
  double padding_x = 0;   // clamp(0.03 W, 16, 36)
  double padding_y = 24;
  double ring_size = 0;          // clamp(0.16 W, 120, 200), width and height
  double title_size = 0;         // clamp(0.028 W, 22, 34)
  double text_max_fraction = 0;  // share of the banner width the texts may take; 0: no limit
  bool operator==(const BannerMetrics&) const = default;
};
BannerMetrics banner_metrics(double window_width);

// The ring highlight as the page keeps it.
struct BannerHighlight {
  MonoTime started{};
  std::size_t slot = 0;
  std::size_t slot_count = 0;
  uint32_t champion = 0;
  uint8_t kind = 0;       // 2: a champion newly validated, with the sweep
  uint8_t tick_kind = 0;  // the ring tick's kind
};

// Seconds of the sweep toward the tick: 0.65 + 0.55 i / n for kind 2, else 0.
double highlight_sweep_seconds(uint8_t kind, std::size_t slot, std::size_t count);
// Seconds since the start as a 32-bit float (whole seconds plus nanoseconds / 1e9).
float highlight_elapsed(MonoTime started, MonoTime now);

// Seconds the highlight lasts after its sweep.
inline constexpr double kHighlightAfterSweep = 1.2;
// Seconds of the count's reveal after the sweep.
inline constexpr double kRevealSeconds = 0.7;

// What the banner of the shown page reads of the page.
struct BannerInputs {
  uint8_t shown_kind = 0;
  bool season = true;  // a season is in force
  const BannerModel* home = nullptr;
  const BannerModel* champ_select = nullptr;
  const BannerModel* in_game = nullptr;
  const BannerModel* celebration = nullptr;
  bool highlight_on_matches = false;
  std::optional<BannerHighlight> highlight;
  const EmphasizedText* hovered = nullptr;  // the hovered tick's progress line
  std::optional<MonoTime> deal_anchor;      // the champion-select deal's anchor instant
  MonoTime now{};
  double window_width = 0;
};

// The celebration canvas over the ring in this frame.
struct BannerRingHighlight {
  BannerHighlight record;
  float elapsed = 0;
};

struct HomeBannerSpec {
  BannerMetrics metrics;
  BannerModel model;             // the model shown
  bool head_text = false;        // the model's head line
  bool no_season = false;        // "Aucune Saison en cours"
  bool statistics_link = false;  // "Statistiques ›" (kinds 0 to 2), in one row with the others
  bool text_block = false;       // title, detail and extra
  double emphasis_alpha = 1;     // of the title's emphasised range
  std::optional<double> reveal;  // the count reveal's progress t, while revealing
  double title_opacity = 1;      // the deal's fade-in
  double title_shift = 0;        // px downwards
  EmphasizedText detail;         // the hovered tick's line or the model's detail
  bool extra = false;
  double extra_opacity = 1;
  bool extra_hidden = false;  // hidden while a tick is hovered, keeping its place
  std::optional<BannerRingHighlight> ring_highlight;
  bool animating = false;  // a later frame differs (reveal, fade, sweep)
};

inline constexpr const char* kNoSeasonText = "Aucune Saison en cours";
inline constexpr const char* kStatisticsLinkLabel = "Statistiques \u203a";

HomeBannerSpec home_banner_spec(const BannerInputs& in);

// The count reveal at progress t: the emphasised substring drawn at alpha t, (1 − t)³ × 10 px
// below its place.
struct CountReveal {
  double alpha = 0;
  double drop = 0;
};
CountReveal count_reveal(double t);

// --- Banner art ---

// One frame of the banner art: the shown layer's zoom and alpha, where the art lies, its corner
// radii, and the fading previous layer.
struct BannerArtFrame {
  bool art = false;  // false: no wanted source, an empty element
  double zoom = 1;
  double alpha = 1;
  bool full_width = false;  // W <= 680: the whole banner; otherwise the right 72 %
  double width_fraction = 1;
  std::array<double, 4> radii{};           // top-left, top-right, bottom-right, bottom-left
  std::optional<double> previous_opacity;  // the previous image's layer, while it fades
  bool animating = false;                  // a frame is due for the zoom or the fade
};

inline constexpr double kArtZoomSeconds = 1.2;
inline constexpr double kArtFadeSeconds = 0.5;

// Runs the art's zoom and fade for this frame: starts an armed zoom, ends a finished one, drops
// a previous image whose fade is over (at once under reduced motion), releases everything
// without a wanted source.
BannerArtFrame render_banner_art(BannerArt& art, bool reduced_motion, double window_width,
                                 MonoTime now);
// Drops every image the view holds.
void release_banner_images(BannerArt& art);

// One gradient box over the art: its place (fractions of the art's box; absent sides are free),
// a CSS angle (0° bottom to top, 90° left to right, 180° top to bottom), two stops of the banner
// surface colour (position, alpha) and its corner radii.
struct GradientLayer {
  std::optional<double> top, left, right, bottom, width, height;
  double angle = 180;
  double from_position = 0, from_alpha = 0;
  double to_position = 1, to_alpha = 0;
  std::array<double, 4> radii{};  // top-left, top-right, bottom-right, bottom-left
  bool operator==(const GradientLayer&) const = default;
};
std::vector<GradientLayer> banner_gradient_layers(bool narrow);

}  // namespace th
