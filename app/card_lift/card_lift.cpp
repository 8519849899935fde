/*
 * Keeps lift and hover animation tracks for cards in each grid and turns them into draw items.
 * set_card_hover retargets the grid's hover track to 1 or 0, retargets the grid's other lifted
 * champions to 0, and moves the hovered champion's lift track to the end of the list, retargeted
 * to 1. Settled tracks aiming at 0 are pruned, and settle_card_tracks ends every animation at its
 * target. paint_card_lift turns sampled lift values into shade quads for the other cards, then
 * into a background quad and one or two LiftCard items for each sampled card.
 */
#include "app/card_lift/card_lift.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

LiftTrack still_track(GridKey grid, std::uint32_t champion, MonoTime now) {
  LiftTrack t;
  t.start = now;
  t.grid = grid;
  t.champion_id = champion;
  return t;
}

template <class Track>
bool running(const Track& t, MonoTime now) {
  // A zero duration counts as not running, whatever the progress.
  return t.duration.count() > 0 && track_progress(t, now) < 1;
}

bool inside_grown(const GridRect& r, const GridRect& clip) {
  // One unit of slack on each side: bounds that overrun the clip by at most 1 draw unmasked.
  return r.x >= clip.x - 1 && r.y >= clip.y - 1 && r.x + r.width <= clip.x + clip.width + 1 &&
         r.y + r.height <= clip.y + clip.height + 1;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void CardLift::set_card_hover(GridKey grid, bool lifted, std::uint32_t champion_id, bool keep_hover,
                              MonoTime now) {
  // With keep_hover false, the grid's hover track is left as it is.
  if (keep_hover) {
    const float target = lifted ? 1.0f : 0.0f;
    auto it = std::find_if(hovers_.begin(), hovers_.end(),
                           [grid](const HoverTrack& h) { return h.grid == grid; });
    if (it != hovers_.end()) {
      if (it->to != target || std::isnan(it->to)) {
        *it = retarget_track(*it, target, kHoverNsPerUnit, now);
      }
    } else {
      HoverTrack h;
      h.grid = grid;
      h.start = now;
      hovers_.push_back(retarget_track(h, target, kHoverNsPerUnit, now));
    }
  }
  for (LiftTrack& t : lifts_) {
    // Tracks already aiming at 0 are not retargeted, so their descent is not restarted.
    if (t.grid != grid || t.to == 0) continue;
    if (lifted && t.champion_id == champion_id) continue;
    t = retarget_track(t, 0, kLiftNsPerUnit, now);
  }
  if (!lifted) return;
  auto it = std::find_if(lifts_.begin(), lifts_.end(), [&](const LiftTrack& t) {
    return t.grid == grid && t.champion_id == champion_id;
  });
  // Moved to the end, so sample_lift_values lists it last and paint_card_lift draws it over the
  // cards still sinking.
  LiftTrack track = it != lifts_.end() ? *it : still_track(grid, champion_id, now);
  if (it != lifts_.end()) lifts_.erase(it);
  // A track already aiming at 1 keeps its running animation.
  if (track.to != 1) track = retarget_track(track, 1, kLiftNsPerUnit, now);
  lifts_.push_back(track);
}

bool CardLift::card_lift_running(MonoTime now) const {
  return std::any_of(lifts_.begin(), lifts_.end(),
                     [now](const auto& t) { return running(t, now); }) ||
         std::any_of(hovers_.begin(), hovers_.end(),
                     [now](const auto& t) { return running(t, now); });
}

void CardLift::forget_card_tracks(GridKey grid) {
  std::erase_if(lifts_, [grid](const LiftTrack& t) { return t.grid == grid; });
  std::erase_if(hovers_, [grid](const HoverTrack& h) { return h.grid == grid; });
}

void CardLift::prune_settled_lift_tracks(MonoTime now) {
  // Only tracks resting at 0 go; a settled lift at 1 stays, so the card stays lifted.
  std::erase_if(lifts_, [now](const LiftTrack& t) { return track_settled(t, now) && t.to == 0; });
}

void CardLift::prune_settled_hover_tracks(MonoTime now) {
  std::erase_if(hovers_, [now](const HoverTrack& h) { return track_settled(h, now) && h.to == 0; });
}

std::vector<LiftSample> CardLift::sample_lift_values(GridKey grid, MonoTime now) const {
  std::vector<LiftSample> samples;
  for (const LiftTrack& t : lifts_) {
    if (t.grid == grid) samples.push_back({t.champion_id, track_value(t, now)});
  }
  return samples;
}

float CardLift::hover_value(GridKey grid, MonoTime now) const {
  for (const HoverTrack& h : hovers_) {
    // The first hover track of the grid answers; a grid without one reads 0.
    if (h.grid == grid) return track_value(h, now);
  }
  return 0;
}

void CardLift::settle_card_tracks(MonoTime now) {
  for (LiftTrack& t : lifts_) {
    t.from = t.to;
    t.start = now;
    // A zero duration makes running() false, and the prunes below then drop the tracks resting at
    // 0.
    t.duration = LiftDuration(0);
  }
  for (HoverTrack& h : hovers_) {
    h.from = h.to;
    h.start = now;
    h.duration = LiftDuration(0);
  }
  prune_settled_lift_tracks(now);
  prune_settled_hover_tracks(now);
}

void CardLift::clear() {
  lifts_.clear();
  hovers_.clear();
}

std::vector<LiftDrawItem> paint_card_lift(const LiftOverlayState& state, Rgba page_background) {
  std::vector<LiftDrawItem> items;
  // Without bounds or cards nothing is drawn.
  if (!state.bounds || !state.cards) return items;
  const CardBoundsMap& bounds = *state.bounds;
  const std::vector<CardModel>& cards = *state.cards;
  const auto sampled = [&state](std::int32_t champion) {
    return std::any_of(state.samples.begin(), state.samples.end(), [champion](const LiftSample& s) {
      return static_cast<std::int32_t>(s.champion_id) == champion;
    });
  };

  // Each card with no lift sample gets a shade quad whose colour follows the hover value.
  if (state.hover > 0) {
    // Drawn in card order, so the list does not depend on the map's iteration order.
    std::vector<const MeasuredCard*> dimmed;
    for (const auto& [champion, measured] : bounds) {
      if (!sampled(champion)) dimmed.push_back(&measured);
    }
    std::sort(dimmed.begin(), dimmed.end(),
              [](const MeasuredCard* a, const MeasuredCard* b) { return a->index < b->index; });
    for (const MeasuredCard* m : dimmed) {
      items.push_back(LiftQuad{m->bounds, card_shade_colour(state.hover), m->clip});
    }
  }

  const auto art_of = [&state](const std::shared_ptr<const CardModel>& card) -> CardImageHandle {
    if (!state.images || !card || !card->image) return nullptr;
    return state.images->load_card_image(*card->image).image;
  };

  for (const LiftSample& sample : state.samples) {
    auto found = bounds.find(static_cast<std::int32_t>(sample.champion_id));
    // A sample whose champion has no bounds, or whose index is past the cards, is skipped.
    if (found == bounds.end() || found->second.index >= cards.size()) continue;
    const MeasuredCard& m = found->second;
    // The aliasing constructor shares ownership of the whole cards vector while pointing at one
    // card.
    std::shared_ptr<const CardModel> model(state.cards, &cards[m.index]);

    CardFaceParams params;
    if (const auto* c = std::get_if<CelebrationEntry>(&state.extra);
        c && c->champion_id == sample.champion_id) {
      // 1.2 time units map to full progress: time 0.6 gives 0.5, and a negative time gives 0 and
      // draws the celebration's own card instead.
      params.celebration_progress = clamp01(c->time / 1.2f);
      if (c->card) {
        params.celebration_state = {c->card->played, c->card->won, c->card->validated};
        if (c->time < 0) model = c->card;
      }
    }
    // The page-coloured quad hides the card's resting spot under the lifted face.
    items.push_back(LiftQuad{m.bounds, page_background, m.clip});

    params.lift = sample.value;
    // A card lifted 0.25 under hover 0.8 is dimmed by 0.75 * 0.8 = 0.6; a fully lifted card is not
    // dimmed.
    params.dim = (1 - sample.value) * state.hover;
    params.mode = state.motion ? CardFaceMode::LiftedMoving : CardFaceMode::LiftedStill;

    float bump = 0;
    std::shared_ptr<const CardModel> mark_card;
    float mark_opacity = 0;
    if (const auto* marks = std::get_if<std::vector<MarkSample>>(&state.extra)) {
      // Only the first mark of the champion counts; one with no opacity still gives its bump but
      // no second card.
      for (const MarkSample& mark : *marks) {
        if (mark.champion_id != sample.champion_id) continue;
        bump = mark.bump;
        if (mark.opacity > 0) {
          mark_card = mark.card;
          mark_opacity = mark.opacity;
        }
        break;
      }
    }

    std::optional<GridRect> mask;
    if (!inside_grown(m.bounds, m.clip)) mask = m.clip;

    const auto push_card = [&](const std::shared_ptr<const CardModel>& card, float opacity) {
      // While moving, a card rises 10 units at full lift, or 4 with badges, so lift 0.5 gives 5;
      // the bump is subtracted in every mode.
      const float lift_offset =
          !state.motion ? 0 : (card && card->has_badges() ? 4 : 10) * sample.value;
      LiftCard item;
      item.card = card;
      item.art = art_of(card);
      item.params = params;
      item.bounds =
          GridRect{m.bounds.x, m.bounds.y - lift_offset - bump, m.bounds.width, m.bounds.height};
      item.mask = mask;
      item.opacity = opacity;
      items.push_back(std::move(item));
    };
    push_card(model, 1);
    // The mark's card is pushed after the main one, so it is drawn over it at its own opacity.
    if (mark_card) push_card(mark_card, mark_opacity);
  }
  return items;
}

}  // namespace th
