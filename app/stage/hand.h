#pragma once
// The hand canvas: what the champion-select hand draws over its grid while it is dealt, while an
// ally's pick bumps a card, and while the hand leaves. Its draw list is in window coordinates and
// is executed like the lift overlay's; it keeps nothing between frames.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/card_grid/card_grid.h"
#include "app/card_images/card_images.h"
#include "app/card_lift/card_lift.h"
#include "app/stage/motion.h"
#include "app/theme/palette.h"

namespace th {

struct HandCanvasState {
  std::vector<AllyPickMark> marks;
  std::vector<std::uint32_t> lift_track_ids;  // champions with a lift track in the hand grid
  MonoTime now{};
  StageTimes stage;
  std::optional<HandExit> exit;
  std::shared_ptr<const CardBoundsMap> bounds;
  CardList cards;
  CardImages* images = nullptr;  // the hand grid's cache, when it has one
  float page_visibility = 1;     // 1 − the tab transition's fade
};

// Whether the page builds the canvas at all: a stage with an entrance start, a frozen exit or a
// mark exists.
bool hand_canvas_needed(const StageTimes& stage, const std::optional<HandExit>& exit,
                        std::size_t mark_count);

// The draw list: every cover quad (in the page background, hiding the grid's still drawing of a
// card the canvas moves), then every card layer.
std::vector<LiftDrawItem> paint_hand(const HandCanvasState& state, Rgba page_background);

}  // namespace th
