#pragma once
// The rise and fall of lifted cards: one track per rising or sinking card and one hover track per
// grid, each a pure function of its instants and the frame instant, and the draw list of the
// overlay that draws the lifted cards above their grid.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/card/face.h"
#include "app/card/model.h"
#include "app/card_grid/card_grid.h"
#include "app/card_images/card_images.h"
#include "app/theme/palette.h"
#include "core/util/clock.h"

namespace th {

using LiftDuration = std::chrono::nanoseconds;
// The identity of one card grid.
using GridKey = std::uint64_t;

inline constexpr double kLiftNsPerUnit = 350'000'000;
inline constexpr double kHoverNsPerUnit = 300'000'000;

struct LiftTrack {
  MonoTime start{};
  LiftDuration duration{0};
  float from = 0;
  float to = 0;
  GridKey grid = 0;
  std::uint32_t champion_id = 0;
  friend bool operator==(const LiftTrack&, const LiftTrack&) = default;
};

struct HoverTrack {
  GridKey grid = 0;
  MonoTime start{};
  LiftDuration duration{0};
  float from = 0;
  float to = 0;
  friend bool operator==(const HoverTrack&, const HoverTrack&) = default;
};

// Progress min(elapsed / duration, 1), 1 for a zero duration; eased out (cubic).
template <class Track>
float track_progress(const Track& track, MonoTime now) {
  if (track.duration.count() <= 0) return 1;
  const double elapsed = std::chrono::duration<double>(now - track.start).count();
  const double total = std::chrono::duration<double>(track.duration).count();
  const double p = elapsed / total;
  return p >= 1 ? 1.0f : static_cast<float>(p > 0 ? p : 0);
}
template <class Track>
float track_value(const Track& track, MonoTime now) {
  const float p = track_progress(track, now);
  const float q = 1 - p;
  return track.from + (track.to - track.from) * (1 - q * q * q);
}
template <class Track>
bool track_settled(const Track& track, MonoTime now) {
  return track_progress(track, now) >= 1;
}
// Restarted toward `target` from its value at now, for a duration proportional to the distance.
template <class Track>
Track retarget_track(Track track, float target, double ns_per_unit, MonoTime now) {
  track.from = track_value(track, now);
  track.to = target;
  track.start = now;
  const double ns = ns_per_unit * std::abs(static_cast<double>(target) - track.from);
  track.duration = LiftDuration(std::llround(ns));
  return track;
}

struct LiftSample {
  std::uint32_t champion_id = 0;
  float value = 0;
  friend bool operator==(const LiftSample&, const LiftSample&) = default;
};

class CardLift {
 public:
  void set_card_hover(GridKey grid, bool lifted, std::uint32_t champion_id, bool keep_hover,
                      MonoTime now);
  bool card_lift_running(MonoTime now) const;
  void forget_card_tracks(GridKey grid);
  void prune_settled_lift_tracks(MonoTime now);
  void prune_settled_hover_tracks(MonoTime now);
  std::vector<LiftSample> sample_lift_values(GridKey grid, MonoTime now) const;
  // The grid's hover value; 0 without a hover track.
  float hover_value(GridKey grid, MonoTime now) const;
  void settle_card_tracks(MonoTime now);
  void clear();

  const std::vector<LiftTrack>& lift_tracks() const { return lifts_; }
  const std::vector<HoverTrack>& hover_tracks() const { return hovers_; }

 private:
  std::vector<LiftTrack> lifts_;
  std::vector<HoverTrack> hovers_;
};

// An ally's pick mark drawn over its card in the champion-select hand.
struct MarkSample {
  std::shared_ptr<const CardModel> card;
  std::uint32_t champion_id = 0;
  float bump = 0;  // px upwards
  float opacity = 0;
};

// The card that lands in the celebration of a newly validated champion; the time is negative
// until it lands.
struct CelebrationEntry {
  std::shared_ptr<const CardModel> card;
  std::uint32_t champion_id = 0;
  float time = 0;
};

struct LiftOverlayState {
  std::vector<LiftSample> samples;
  std::variant<std::monostate, CelebrationEntry, std::vector<MarkSample>> extra;
  std::shared_ptr<const CardBoundsMap> bounds;
  CardList cards;
  CardImages* images = nullptr;  // the grid's cache, when it has one
  float hover = 0;
  bool motion = true;
};

// A quad with 10 px corners and no border.
struct LiftQuad {
  GridRect bounds;
  Rgba fill;
  GridRect mask;
  friend bool operator==(const LiftQuad&, const LiftQuad&) = default;
};

// A raised card (drawn with its glow) at an absolute place.
struct LiftCard {
  std::shared_ptr<const CardModel> card;
  CardImageHandle art;
  CardFaceParams params;
  GridRect bounds;
  std::optional<GridRect> mask;
  float opacity = 1;
};

using LiftDrawItem = std::variant<LiftQuad, LiftCard>;

// The overlay's draw list: dim quads over every card not lifted, then for each lift sample a cover
// quad in the page background and the raised card (and its ally mark). Art is requested through
// the grid's cache, which stamps it for this frame.
std::vector<LiftDrawItem> paint_card_lift(const LiftOverlayState& state, Rgba page_background);

}  // namespace th
