#pragma once
// The motion of the champion-select hand: the deal (a light sweep across the window, then each
// card rising into its place), the bump of a card an ally takes, and the frozen motions the hand
// leaves with. Every value is a pure function of a few instants and the frame instant.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/card/face.h"
#include "app/card/model.h"
#include "app/card_lift/card_lift.h"
#include "app/theme/palette.h"
#include "core/util/clock.h"

namespace th {

using StageDuration = std::chrono::nanoseconds;

// The schedule of the deal.
inline constexpr StageDuration kSweepDuration = std::chrono::milliseconds(900);
inline constexpr StageDuration kEntranceDelay = std::chrono::milliseconds(380);
inline constexpr StageDuration kCardStagger = std::chrono::milliseconds(110);
inline constexpr StageDuration kCardRise = std::chrono::milliseconds(700);
// An ally's pick: the bump and the fade of the card's old face.
inline constexpr StageDuration kMarkBump = std::chrono::milliseconds(350);
inline constexpr StageDuration kMarkFade = std::chrono::milliseconds(500);
// The hand leaving: each card falls and fades, the last card of the hand first.
inline constexpr StageDuration kExitStagger = std::chrono::milliseconds(35);
inline constexpr StageDuration kExitFall = std::chrono::milliseconds(320);
inline constexpr float kExitDrop = 48;

// The y coordinate of the cubic Bézier timing curve (0,0) (x1,y1) (x2,y2) (1,1) at the point whose
// x coordinate is `x` (clamped to 0..1). x1 and x2 must lie in 0..1, so x grows with the curve's
// parameter and the point is unique.
double cubic_bezier_y(double x1, double y1, double x2, double y2, double x);
// cubic-bezier(0.2, 1.25, 0.35, 1.0): the card overshoots its place slightly before it settles.
double entrance_easing(double x);
// cubic-bezier(0, 0, 0.58, 1.0).
double ease_out(double x);

struct StageTimes {
  std::optional<MonoTime> entrance_start;
  std::optional<MonoTime> stage_start;
  friend bool operator==(const StageTimes&, const StageTimes&) = default;
};

// The deal started at `now`: the sweep at once, the cards 380 ms later (none without a card).
StageTimes deal_stage_times(MonoTime now, std::size_t card_count);

// Where card i of the hand stands in its entrance at `now`.
struct CardEntrance {
  bool over = true;      // the card rests in place (or no entrance runs)
  bool waiting = false;  // before the card's own start
  float opacity = 1;     // clamp(E, 0, 1); 0 before the card's start
  float offset = 0;      // 1 − E: the part of the drop still to rise; 0 before the start
  friend bool operator==(const CardEntrance&, const CardEntrance&) = default;
};
// Card i starts at entrance start + 380 ms + i × 110 ms and rises for 0.7 s.
MonoTime card_entrance_start(MonoTime entrance_start, std::size_t index);
// Without a stage with an entrance start: over, opacity 1, offset 0.
CardEntrance card_entrance(const StageTimes& stage, std::size_t index, MonoTime now);

// True during the sweep and while the last card of a hand of `card_count` has not settled.
bool stage_entrance_running(const StageTimes& stage, std::size_t card_count, MonoTime now);

// The eased sweep progress e while the sweep runs (s = elapsed / 0.9 s below 1), none otherwise.
std::optional<double> stage_sweep_progress(const StageTimes& stage, MonoTime now);

struct AllyPickMark {
  MonoTime start{};
  std::shared_ptr<const CardModel> card;  // the card before it showed PickedByAlly
  std::uint32_t champion_id = 0;
};

// The marks of the new hand's cards that an ally has just taken: a card badged PickedByAlly whose
// entrance is over, present in the previous hand without that badge.
std::vector<AllyPickMark> mark_ally_picks(std::span<const CardModel> new_cards,
                                          std::span<const CardModel> previous_cards,
                                          const StageTimes& stage, MonoTime now);
MarkSample sample_ally_pick_mark(const AllyPickMark& mark, MonoTime now);
// A mark's fade is over 0.5 s after its start (the page then drops it).
bool ally_pick_mark_over(const AllyPickMark& mark, MonoTime now);

struct CardMotion {
  std::shared_ptr<const CardModel> mark_card;  // none without a mark
  float mark_lift_offset = 0;
  float mark_opacity = 0;
  std::uint32_t champion_id = 0;
  float entrance_offset = 0;  // 0 at rest; slightly negative during the overshoot
  float entrance_opacity = 1;
  float lift_offset = 0;
  CardFaceParams face;
};

// One motion per card of the hand at `now`.
std::vector<CardMotion> card_motions(std::span<const CardModel> cards, const StageTimes& stage,
                                     std::span<const LiftSample> lifts, float hover,
                                     std::span<const AllyPickMark> marks, MonoTime now);

// The hand's motions frozen when the champion select ended.
struct HandExit {
  std::shared_ptr<const std::vector<CardMotion>> motions;
  MonoTime exit_start{};
};
// When the motion at position j of the frozen hand starts to fall: the last card first, each
// earlier one 35 ms after the card that follows it.
MonoTime hand_exit_leave_start(const HandExit& exit, std::size_t position);
// The fall's progress q = clamp((now − leave start) / 0.32 s, 0, 1)²: 0 until the card's own
// leave start, so a card waiting its turn stays where it was frozen.
float hand_exit_progress(MonoTime leave_start, MonoTime now);

// The sweep over the window: four bands with horizontal two-stop gradients.
struct StageBand {
  float left = 0;
  float width = 0;
  Rgba from;  // at the band's left edge
  Rgba to;    // at its right edge
  friend bool operator==(const StageBand&, const StageBand&) = default;
};
struct StageBackdropSpec {
  float width = 0;  // the window's, anchored at its origin
  float height = 0;
  float opacity = 1;
  std::array<StageBand, 4> bands{};
  friend bool operator==(const StageBackdropSpec&, const StageBackdropSpec&) = default;
};
inline constexpr Rgba kSweepWhite = rgb(0xFFFFFF, 41);  // white at opacity 0.16
// The four bands around the sweep centre g = W × (2e − 0.5), in the accent colour.
std::array<StageBand, 4> stage_layer(float e, float window_width, Rgba accent);
// The accent is the ring's progress colour of the theme mode.
StageBackdropSpec stage_backdrop(float e, float window_width, float window_height, ThemeMode mode);

}  // namespace th
