/*
 * Implements the hand's timing functions on top of cubic_bezier_y, which inverts a timing curve
 * numerically. card_entrance, stage_sweep_progress and the mark sampler turn elapsed time into
 * eased progress. card_motions folds each card's entrance, lift and mark into one CardMotion, and
 * the exit functions stagger and square a fall over those frozen motions. stage_layer turns the
 * sweep progress into gradient bands.
 */
#include "app/stage/motion.h"

#include <algorithm>
#include <cmath>

#include "app/ring/ticks/ticks.h"

namespace th {

namespace {

double seconds(StageDuration d) {
  return std::chrono::duration<double>(d).count();
}

double seconds_between(MonoTime from, MonoTime to) {
  return std::chrono::duration<double>(to - from).count();
}

float clamp01(double v) {
  return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

const AllyPickMark* find_mark(std::span<const AllyPickMark> marks, std::uint32_t champion) {
  for (const AllyPickMark& m : marks) {
    if (m.champion_id == champion) return &m;
  }
  return nullptr;
}

float lift_offset_of(const CardModel* card, float lift) {
  // A card with badges lifts 4 units per unit of lift, and any other card (or none) lifts 10: a
  // lift of 0.5 gives 2 or 5.
  return (card && card->has_badges() ? 4.0f : 10.0f) * lift;
}

}  // namespace

double cubic_bezier_y(double x1, double y1, double x2, double y2, double x) {
  x = std::clamp(x, 0.0, 1.0);
  // B(t) = 3(1−t)²t·p1 + 3(1−t)t²·p2 + t³ in each coordinate.
  const auto coord = [](double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  const auto slope = [](double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
  };
  // Newton's method from t = x, falling back to bisection where the slope vanishes; x(t) is
  // monotonic for control x coordinates in 0..1, so bisection always converges.
  double t = x;
  // Up to eight Newton steps, each clamped to 0..1; a converged step returns at once.
  for (int i = 0; i < 8; ++i) {
    const double err = coord(x1, x2, t) - x;
    if (std::abs(err) < 1e-9) return coord(y1, y2, t);
    const double d = slope(x1, x2, t);
    if (std::abs(d) < 1e-6) break;
    t = std::clamp(t - err / d, 0.0, 1.0);
  }
  double lo = 0;
  double hi = 1;
  // Bisection restarts from t = x, and 60 halvings narrow the bracket far below the 1e-9
  // tolerance.
  t = x;
  for (int i = 0; i < 60; ++i) {
    const double v = coord(x1, x2, t);
    if (std::abs(v - x) < 1e-9) break;
    if (v < x) {
      lo = t;
    } else {
      hi = t;
    }
    t = (lo + hi) / 2;
  }
  return coord(y1, y2, t);
}

double entrance_easing(double x) {
  // A y1 above 1 lets E exceed 1 midway, so the offset 1 − E goes slightly negative and the
  // opacity needs clamp01.
  return cubic_bezier_y(0.2, 1.25, 0.35, 1.0, x);
}

double ease_out(double x) {
  return cubic_bezier_y(0, 0, 0.58, 1.0, x);
}

StageTimes deal_stage_times(MonoTime now, std::size_t card_count) {
  StageTimes stage;
  stage.stage_start = now;
  if (card_count > 0) stage.entrance_start = now + kEntranceDelay;
  return stage;
}

MonoTime card_entrance_start(MonoTime entrance_start, std::size_t index) {
  // The entrance delay is added a second time here: with deal_stage_times at t0, card 2 starts at
  // t0 + 380 + 380 + 220 = t0 + 980 ms.
  return entrance_start + kEntranceDelay + kCardStagger * static_cast<std::int64_t>(index);
}

CardEntrance card_entrance(const StageTimes& stage, std::size_t index, MonoTime now) {
  if (!stage.stage_start || !stage.entrance_start) return {};
  const MonoTime start = card_entrance_start(*stage.entrance_start, index);
  if (now < start) return {false, true, 0, 0};
  // x is the elapsed fraction of the 700 ms rise: 350 ms after its start a card is at x 0.5, and
  // from x 1 it is over.
  const double x = std::min(seconds_between(start, now) / seconds(kCardRise), 1.0);
  if (x >= 1) return {};
  const double e = entrance_easing(x);
  return {false, false, clamp01(e), static_cast<float>(1 - e)};
}

bool stage_entrance_running(const StageTimes& stage, std::size_t card_count, MonoTime now) {
  // The sweep counts as running for its 900 ms even for an empty hand. After that, a hand of 5
  // cards runs until its last card, which starts at entrance start + 820 ms, has risen at + 1520
  // ms.
  if (stage.stage_start && now < *stage.stage_start + kSweepDuration) return true;
  if (card_count == 0 || !stage.entrance_start) return false;
  const MonoTime last = card_entrance_start(*stage.entrance_start, card_count - 1);
  return now < last + kCardRise;
}

std::optional<double> stage_sweep_progress(const StageTimes& stage, MonoTime now) {
  if (!stage.stage_start) return std::nullopt;
  const double s = seconds_between(*stage.stage_start, now) / seconds(kSweepDuration);
  if (s >= 1) return std::nullopt;
  return ease_out(s);
}

std::vector<AllyPickMark> mark_ally_picks(std::span<const CardModel> new_cards,
                                          std::span<const CardModel> previous_cards,
                                          const StageTimes& stage, MonoTime now) {
  std::vector<AllyPickMark> marks;
  for (std::size_t i = 0; i < new_cards.size(); ++i) {
    const CardModel& card = new_cards[i];
    if (!card.has_badge(CardBadge::PickedByAlly)) continue;
    // The badge of a card still being dealt simply shows when the card arrives.
    if (!card_entrance(stage, i, now).over) continue;
    const auto previous =
        std::find_if(previous_cards.begin(), previous_cards.end(),
                     [&card](const CardModel& p) { return p.champion_id == card.champion_id; });
    // A card absent from the previous hand, or already badged there, gets no mark; the mark keeps
    // a copy of the previous card as its old face.
    if (previous == previous_cards.end() || previous->has_badge(CardBadge::PickedByAlly)) continue;
    marks.push_back({now, std::make_shared<const CardModel>(*previous),
                     static_cast<std::uint32_t>(card.champion_id)});
  }
  return marks;
}

MarkSample sample_ally_pick_mark(const AllyPickMark& mark, MonoTime now) {
  const double el = seconds_between(mark.start, now);
  // k falls linearly from 1 to 0 over 350 ms, and the bump is 8k³: 8 units at the start, 1 at 175
  // ms, 0 from 350 ms. The opacity falls linearly to 0 at 0.5 s.
  const double k = 1 - std::min(el / seconds(kMarkBump), 1.0);
  MarkSample sample;
  sample.card = mark.card;
  sample.champion_id = mark.champion_id;
  sample.bump = static_cast<float>(8 * k * k * k);
  sample.opacity = static_cast<float>(1 - std::min(2 * el, 1.0));
  return sample;
}

bool ally_pick_mark_over(const AllyPickMark& mark, MonoTime now) {
  return now >= mark.start + kMarkFade;
}

std::vector<CardMotion> card_motions(std::span<const CardModel> cards, const StageTimes& stage,
                                     std::span<const LiftSample> lifts, float hover,
                                     std::span<const AllyPickMark> marks, MonoTime now) {
  std::vector<CardMotion> motions;
  motions.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const CardModel& card = cards[i];
    const auto champion = static_cast<std::uint32_t>(card.champion_id);
    CardMotion motion;
    motion.champion_id = champion;
    const CardEntrance entrance = card_entrance(stage, i, now);
    motion.entrance_opacity = entrance.opacity;
    motion.entrance_offset = entrance.offset;

    float t = 0;
    for (const LiftSample& s : lifts) {
      if (s.champion_id == champion) {
        t = s.value;
        break;
      }
    }
    float w = 0;
    if (const AllyPickMark* mark = find_mark(marks, champion)) {
      const MarkSample sample = sample_ally_pick_mark(*mark, now);
      w = sample.bump;
      motion.mark_card = mark->card;
      // The old face lifts by its own badges, so it can sit at a different height from the new
      // face; both add the bump w.
      motion.mark_lift_offset = lift_offset_of(mark->card.get(), t) + w;
      motion.mark_opacity = sample.opacity;
    }
    motion.lift_offset = lift_offset_of(&card, t) + w;
    motion.face.lift = t;
    // A fully lifted card is never dimmed; an unlifted one takes the whole hover dim.
    motion.face.dim = (1 - t) * hover;
    motion.face.mode = CardFaceMode::LiftedMoving;
    motions.push_back(std::move(motion));
  }
  return motions;
}

MonoTime hand_exit_leave_start(const HandExit& exit, std::size_t position) {
  const std::size_t n = exit.motions ? exit.motions->size() : 0;
  // Position j waits n − 1 − j staggers: in a hand of 5, position 1 starts 3 × 35 = 105 ms after
  // the exit start, and positions past the end wait 0.
  const std::size_t after = n > position ? n - 1 - position : 0;
  return exit.exit_start + kExitStagger * static_cast<std::int64_t>(after);
}

float hand_exit_progress(MonoTime leave_start, MonoTime now) {
  const float p = clamp01(seconds_between(leave_start, now) / seconds(kExitFall));
  // Squaring makes the fall accelerate: q is 0.25 halfway through the 320 ms.
  return p * p;
}

std::array<StageBand, 4> stage_layer(float e, float window_width, Rgba accent) {
  // g runs from −0.5W at e 0 to 1.5W at e 1, and the bands span g ± 0.42W. At e 0 they end at
  // −0.08W and at e 1 they start at 1.08W, so both ends lie off the window.
  const float g = window_width * (2 * e - 0.5f);
  const float h = 0.045f * window_width;
  const float f = 0.375f * window_width;
  Rgba clear = accent;
  clear.a = 0;
  return {StageBand{g - h - f, f, clear, accent}, StageBand{g - h, h, accent, kSweepWhite},
          StageBand{g, h, kSweepWhite, accent}, StageBand{g + h, f, accent, clear}};
}

StageBackdropSpec stage_backdrop(float e, float window_width, float window_height, ThemeMode mode) {
  StageBackdropSpec spec;
  spec.width = window_width;
  spec.height = window_height;
  spec.opacity = 1 - e;
  spec.bands = stage_layer(e, window_width, ring_progress_colour(mode));
  return spec;
}

}  // namespace th
