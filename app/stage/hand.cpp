/*
 * Turns one snapshot of the page's state into the hand canvas's draw list for one frame. For each
 * card with measured bounds it takes the first motion source that applies: the frozen exit, then a
 * running entrance, then an ally-pick mark. That source becomes card layers offset from the card's
 * resting place, and the card also gets a cover quad over that place. Layers are culled against
 * the card's clip, and masked by it only when the bounds stray outside it.
 */
#include "app/stage/hand.h"

#include <algorithm>

namespace th {

namespace {

// Half-open overlap test: rectangles that only share an edge, such as x 0..10 and x 10..20, do not
// intersect.
bool intersects(const GridRect& a, const GridRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// True when r lies within clip grown by one unit on every side, so bounds that are off by a
// rounding unit need no mask.
bool inside_grown(const GridRect& r, const GridRect& clip) {
  return r.x >= clip.x - 1 && r.y >= clip.y - 1 && r.x + r.width <= clip.x + clip.width + 1 &&
         r.y + r.height <= clip.y + clip.height + 1;
}

// One card layer before it is checked against the clip.
struct Layer {
  std::shared_ptr<const CardModel> card;
  float offset = 0;  // added to y: positive moves down
  float opacity = 0;
  CardFaceParams params;
};

// A layer without lift is a still face: in motion mode while dimmed, as a grid card otherwise.
CardFaceParams layer_params(const CardFaceParams& params) {
  if (params.lift > 0) return params;
  CardFaceParams still;
  still.dim = params.dim;
  still.mode = params.dim > 0 ? CardFaceMode::LiftedMoving : CardFaceMode::Grid;
  return still;
}

}  // namespace

bool hand_canvas_needed(const StageTimes& stage, const std::optional<HandExit>& exit,
                        std::size_t mark_count) {
  return (stage.stage_start && stage.entrance_start) || exit.has_value() || mark_count > 0;
}

std::vector<LiftDrawItem> paint_hand(const HandCanvasState& state, Rgba page_background) {
  std::vector<LiftDrawItem> covers;
  std::vector<LiftDrawItem> layers;
  // Without measured bounds or a card list there is nothing to place, and the list is empty.
  if (!state.bounds || !state.cards) return covers;
  const CardBoundsMap& bounds = *state.bounds;
  const std::vector<CardModel>& cards = *state.cards;
  const MonoTime now = state.now;

  for (std::size_t i = 0; i < cards.size(); ++i) {
    const CardModel& card = cards[i];
    const auto found = bounds.find(card.champion_id);
    if (found == bounds.end()) continue;
    const GridRect& b = found->second.bounds;
    const GridRect& clip = found->second.clip;
    const auto champion = static_cast<std::uint32_t>(card.champion_id);
    // Shares ownership of the card list while pointing at this card, so the layer keeps the whole
    // list alive.
    const std::shared_ptr<const CardModel> model(state.cards, &card);
    // How far below its place a card starts its rise: out of the visible region, at least its
    // own height.
    const float drop = std::max(clip.y + clip.height - b.y, b.height);

    std::vector<Layer> card_layers;
    bool handled = false;
    if (state.exit) {
      handled = true;
      const std::vector<CardMotion>* motions = state.exit->motions.get();
      std::optional<std::size_t> j;
      if (motions) {
        // Fast path: the frozen motion at the same index usually belongs to this card; otherwise
        // the first motion with the same champion id is used.
        if (i < motions->size() && (*motions)[i].champion_id == champion) {
          j = i;
        } else {
          const auto it =
              std::find_if(motions->begin(), motions->end(),
                           [champion](const CardMotion& m) { return m.champion_id == champion; });
          if (it != motions->end()) j = static_cast<std::size_t>(it - motions->begin());
        }
      }
      // A card that was not part of the leaving hand stays hidden under its cover.
      if (j) {
        const CardMotion& motion = (*motions)[*j];
        const float q = hand_exit_progress(hand_exit_leave_start(*state.exit, *j), now);
        // A card caught mid-deal keeps its frozen entrance offset, and the fall adds up to 48
        // units as q reaches 1. For example, a clip bottom 50 below the card's top and a card 100
        // high give a drop of 100; with offset 0.2 and q 0.5 that is 20 + 24 = 44.
        const float d = drop * motion.entrance_offset + kExitDrop * q;
        const float fade = (1 - q) * state.page_visibility;
        // The lift offset is subtracted because positive offsets move down, so a lifted card stays
        // raised while it falls.
        card_layers.push_back(
            {model, d - motion.lift_offset, motion.entrance_opacity * fade, motion.face});
        if (motion.mark_card) {
          card_layers.push_back({motion.mark_card, d - motion.mark_lift_offset,
                                 motion.mark_opacity * fade, motion.face});
        }
      }
    } else if (const CardEntrance entrance = card_entrance(state.stage, i, now); !entrance.over) {
      handled = true;
      // Before its start the card waits a whole drop below, invisible.
      const float offset = entrance.waiting ? 1 : entrance.offset;
      card_layers.push_back({model, drop * offset, entrance.opacity, CardFaceParams{}});
    } else {
      const auto mark =
          std::find_if(state.marks.begin(), state.marks.end(),
                       [champion](const AllyPickMark& m) { return m.champion_id == champion; });
      const bool lifted = std::find(state.lift_track_ids.begin(), state.lift_track_ids.end(),
                                    champion) != state.lift_track_ids.end();
      // A mark on a card that has a lift track in the hand grid is not drawn here.
      if (mark != state.marks.end() && !lifted) {
        handled = true;
        const MarkSample sample = sample_ally_pick_mark(*mark, now);
        // The current face rises by the bump at full opacity, while the old face above it fades
        // out.
        card_layers.push_back({model, -sample.bump, 1, CardFaceParams{}});
        card_layers.push_back({mark->card, -sample.bump, sample.opacity, CardFaceParams{}});
      }
    }
    // A card at rest without a mark is left to the grid: it gets no cover and no layer.
    if (!handled) continue;

    if (intersects(b, clip)) covers.push_back(LiftQuad{b, page_background, clip});
    const std::optional<GridRect> mask =
        inside_grown(b, clip) ? std::nullopt : std::optional<GridRect>(clip);
    for (Layer& layer : card_layers) {
      const GridRect moved{b.x, b.y + layer.offset, b.width, b.height};
      // Invisible layers, and layers moved wholly outside the clip, are dropped; !(x > 0) also
      // drops a NaN opacity.
      if (!(layer.opacity > 0) || !intersects(moved, clip)) continue;
      LiftCard item;
      item.params = layer_params(layer.params);
      if (state.images && layer.card && layer.card->image) {
        item.art = state.images->load_card_image(*layer.card->image).image;
      }
      item.card = std::move(layer.card);
      item.bounds = moved;
      item.mask = mask;
      item.opacity = layer.opacity;
      layers.push_back(std::move(item));
    }
  }
  // Covers come first, so no cover can paint over the layer of a neighbouring card that has moved
  // into its place.
  covers.insert(covers.end(), std::make_move_iterator(layers.begin()),
                std::make_move_iterator(layers.end()));
  return covers;
}

}  // namespace th
