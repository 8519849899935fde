/*
 * Computes the banner's sizes and per-frame values from plain inputs and a clock. home_banner_spec
 * picks the shown model and derives the reveal, the deal fade and the extra's opacity from the
 * highlight clock and the deal anchor. render_banner_art alone changes state: it starts, ends or
 * drops the BannerArt's zoom and previous image as time passes.
 */
#include "app/page/home/banner/home_banner.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace th {

namespace {

double seconds_between(MonoTime from, MonoTime to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// Max then min: if lo exceeds hi, the result is hi.
double clamp_size(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}

BannerMetrics banner_metrics(double w) {
  BannerMetrics m;
  m.narrow = w <= kBannerNarrowWidth;
  // At W = 1000: 260 height, 30 gap and padding, 160 ring, 28 title. At W = 500 every value is
  // raised to its floor: 220, 16, 16, 120, 22.
  m.min_height = clamp_size(0.26 * w, 220, 310);
  m.gap = clamp_size(0.03 * w, 16, 40);
  m.padding_x = clamp_size(0.03 * w, 16, 36);
  m.padding_y = 24;
  m.ring_size = clamp_size(0.16 * w, 120, 200);
  m.title_size = clamp_size(0.028 * w, 22, 34);
  m.text_max_fraction = m.narrow ? 0 : 0.46;
  return m;
}

double highlight_sweep_seconds(uint8_t kind, std::size_t slot, std::size_t count) {
  if (kind != 2 || count == 0) return 0;
  // Slot 2 of 4 gives 0.65 + 0.55 × 0.5 = 0.925 s, and later slots sweep longer.
  return 0.65 + 0.55 * static_cast<double>(slot) / static_cast<double>(count);
}

float highlight_elapsed(MonoTime started, MonoTime now) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - started).count();
  // Whole seconds and the nanosecond rest are converted separately, so the fraction is not folded
  // into one large integer conversion.
  const int64_t whole = ns / 1'000'000'000;
  const int64_t rest = ns % 1'000'000'000;
  return static_cast<float>(whole) + static_cast<float>(rest) / 1e9f;
}

HomeBannerSpec home_banner_spec(const BannerInputs& in) {
  HomeBannerSpec s;
  s.metrics = banner_metrics(in.window_width);

  // The highlight clock: c < 0 during the sweep, the seconds after it otherwise.
  std::optional<double> c;
  if (in.highlight) {
    const float e = highlight_elapsed(in.highlight->started, in.now);
    // With e = 0.5 and a 0.925 s sweep, c = −0.425, which is still sweeping.
    c = e -
        highlight_sweep_seconds(in.highlight->kind, in.highlight->slot, in.highlight->slot_count);
    s.ring_highlight = BannerRingHighlight{*in.highlight, e};
    s.animating = true;
  }

  static const BannerModel kEmpty;
  const BannerModel* own = in.home;
  // Kinds 3 and 4 use their own models and any other kind uses home. A null model falls back to
  // the static empty one.
  if (in.shown_kind == 3) own = in.champ_select;
  if (in.shown_kind == 4) own = in.in_game;
  // The celebration shows during a sweep, or with no highlight at all on kind 2 when
  // highlight_on_matches is set.
  const bool celebrate =
      in.celebration && ((c && *c < 0) || (!c && in.shown_kind == 2 && in.highlight_on_matches));
  s.model = celebrate ? *in.celebration : own ? *own : kEmpty;

  const bool revealing = c && in.highlight->kind == 2 && *c >= 0 && *c < kRevealSeconds;

  s.head_text = !s.model.head->empty();
  s.no_season = !in.season;
  s.statistics_link = in.shown_kind <= 2;

  s.text_block = !s.model.title.view().empty();
  if (revealing) {
    s.emphasis_alpha = 0;
    // c = 0.35 gives a reveal progress of 0.5.
    s.reveal = *c / kRevealSeconds;
  }
  if (in.deal_anchor) {
    // A future anchor clamps to 0. At f = 0.35, k = 0.5 and ease = 0.875, so the opacity is 0.875
    // and the shift is 1 px. From 0.7 s the title rests at 1 and 0.
    const double f = std::max(0.0, seconds_between(*in.deal_anchor, in.now));
    const double k = 1 - std::min(f / 0.7, 1.0);
    const double ease = 1 - k * k * k;
    s.title_opacity = ease;
    s.title_shift = (1 - ease) * 8;
    if (f < 0.7) s.animating = true;
  }
  s.detail = in.hovered ? *in.hovered : s.model.detail;
  s.extra = s.model.extra.has_value();
  // The extra fades in over 0.7 s after the sweep. It is fully opaque during the sweep or without
  // a highlight.
  s.extra_opacity = c && *c >= 0 ? std::min(*c / kRevealSeconds, 1.0) : 1.0;
  s.extra_hidden = in.hovered != nullptr;
  return s;
}

CountReveal count_reveal(double t) {
  // t = 0.5 gives alpha 0.5 and a drop of 0.125 × 10 = 1.25 px.
  t = std::clamp(t, 0.0, 1.0);
  const double k = 1 - t;
  return {t, k * k * k * 10};
}

BannerArtFrame render_banner_art(BannerArt& art, bool reduced_motion, double w, MonoTime now) {
  BannerArtFrame f;
  // Without a wanted source the images are released and the default frame, with art = false, is
  // returned.
  if (!art.set_source()) {
    release_banner_images(art);
    return f;
  }
  f.art = true;
  const bool narrow = w <= kBannerNarrowWidth;
  f.full_width = narrow;
  f.width_fraction = narrow ? 1 : 0.72;
  const double r = narrow ? kBannerRadius : 0;
  // Narrow art rounds all four corners. Wide art squares its left corners (r = 0).
  f.radii = {r, kBannerRadius, kBannerRadius, r};

  if (reduced_motion) {
    art.end_zoom();
  } else {
    const BannerZoom& zoom = art.start_armed_zoom(now);
    if (zoom.state == BannerZoom::State::started) {
      const double e = std::max(0.0, seconds_between(zoom.start, now));
      if (e / kArtZoomSeconds >= 1) {
        art.end_zoom();
      } else {
        f.animating = true;
        const double k = 1 - e / kArtZoomSeconds;
        // At e = 0.6, k = 0.5 and the zoom is 1.025. It starts at 1.1 and eases to 1 by 1.2 s.
        f.zoom = 1 + 0.1 * k * k;
        // With a previous image the new layer is opaque at once. Otherwise it fades in at 2e,
        // reaching 1 at 0.5 s.
        f.alpha = art.previous_art() ? 1.0 : std::min(2 * e, 1.0);
      }
    }
  }

  if (const std::optional<PreviousBannerArt>& previous = art.previous_art()) {
    const double e2 = std::max(0.0, seconds_between(previous->since, now));
    if (e2 >= kArtFadeSeconds || reduced_motion) {
      art.drop_previous_art();
    } else {
      f.animating = true;
      // At e2 = 0.25 the opacity is 0.5, and it reaches 0 at kArtFadeSeconds.
      f.previous_opacity = 1 - 2 * e2;
    }
  }
  return f;
}

void release_banner_images(BannerArt& art) {
  art.release_banner_art();
}

std::vector<GradientLayer> banner_gradient_layers(bool narrow) {
  std::vector<GradientLayer> out;
  // Narrow layers stack over the height: the top 25 % goes from 0 to 0.4, the next 35 % from 0.4
  // to 1, and the bottom 40 % is solid with rounded bottom corners.
  if (narrow) {
    GradientLayer top;
    top.top = 0, top.left = 0, top.right = 0, top.height = 0.25;
    top.angle = 180, top.from_alpha = 0, top.to_alpha = 0.4;
    GradientLayer middle;
    middle.top = 0.25, middle.left = 0, middle.right = 0, middle.height = 0.35;
    middle.angle = 180, middle.from_alpha = 0.4, middle.to_alpha = 1;
    GradientLayer bottom;
    bottom.bottom = 0, bottom.left = 0, bottom.right = 0, bottom.height = 0.40;
    bottom.angle = 180, bottom.from_alpha = 1, bottom.to_alpha = 1;
    bottom.radii = {0, 0, kBannerRadius, kBannerRadius};
    out = {top, middle, bottom};
  } else {
    // Wide layers: the left 25 % is solid until 11 %, then goes to 0.72. The next 39 % fades 0.72
    // to 0, and a bottom 45 % fades upward from 0.55.
    GradientLayer left;
    left.top = 0, left.bottom = 0, left.left = 0, left.width = 0.25;
    left.angle = 90, left.from_position = 0.11, left.from_alpha = 1, left.to_alpha = 0.72;
    GradientLayer next;
    next.top = 0, next.bottom = 0, next.left = 0.25, next.width = 0.39;
    next.angle = 90, next.from_alpha = 0.72, next.to_alpha = 0;
    GradientLayer bottom;
    bottom.bottom = 0, bottom.left = 0, bottom.right = 0, bottom.height = 0.45;
    bottom.angle = 0, bottom.from_alpha = 0.55, bottom.to_alpha = 0;
    bottom.radii = {0, 0, kBannerRadius, 0};
    out = {left, next, bottom};
  }
  return out;
}

}  // namespace th
