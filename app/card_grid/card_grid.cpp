/*
 * Decides the layout and the built rows of a responsive champion-card grid, and tracks the lifted
 * card, keyboard focus and the places of drawn cards. card_grid_layout turns the window width into
 * columns, card size and row pitch. render_card_grid uses that pitch and the mode to choose the
 * row range [first, last); the view then asks card_grid_row for each row and reports each placed
 * card through measure_grid_card. Every lift change goes through set_lifted, which emits
 * CardLiftChanged, and focus entries are rebuilt lazily at the first render after the card list
 * changes.
 */
#include "app/card_grid/card_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace th {

namespace {

// Saturating float-to-count conversion: negative or NaN gives 0.
std::size_t to_count(double v) {
  // Written as !(v > 0) so that NaN, for which every comparison is false, gives 0 along with zero
  // and negatives.
  if (!(v > 0)) return 0;
  // Values too large for size_t saturate, since casting them would be undefined behaviour.
  if (v >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(v);
}

// Ceiling division: 13 cards in 6 columns give (13 + 5) / 6 = 3 rows, and 0 cards give 0. columns
// must be positive; card_grid_layout gives 2 to 6.
std::size_t row_count(std::size_t cards, int columns) {
  const auto c = static_cast<std::size_t>(columns);
  return (cards + c - 1) / c;
}

}  // namespace

// Example: width 800 gives 4 columns with gap 14, usable = min(776, 1264) − 16 = 760, width = (760
// − 3·14) / 4 = 179.5, height ≈ 263.97 and pitch ≈ 277.97.
CardGridLayout card_grid_layout(float window_width) {
  CardGridLayout layout;
  if (window_width > 1000) {
    layout.columns = 6;
    layout.gap = 14;
  } else if (window_width > 720) {
    layout.columns = 4;
    layout.gap = 14;
  } else if (window_width > 480) {
    layout.columns = 3;
    layout.gap = 10;
  } else {
    layout.columns = 2;
    layout.gap = 10;
  }
  // The usable width stops growing once the window is wider than 1288 px.
  layout.usable = std::min(window_width - 24, 1264.0f) - 16;
  layout.width = (layout.usable - static_cast<float>(layout.columns - 1) * layout.gap) /
                 static_cast<float>(layout.columns);
  // The card keeps a width-to-height ratio of 0.68. In a very narrow window the width can go
  // negative; only the height is clamped to 0.
  layout.height = std::max(layout.width / 0.68f, 0.0f);
  layout.pitch = layout.gap + layout.height;
  return layout;
}

// Example: item_height 100, viewport 250, offset 0, item 3: top 300, bottom 400 > 250, so the
// offset becomes −150. The final clamp keeps the offset in [−max_offset, 0], and a negative
// max_offset counts as 0.
void ListScroll::scroll_to_item(std::size_t item) {
  const float top = static_cast<float>(item) * item_height;
  const float bottom = top + item_height;
  const float view_top = -offset_y;
  if (top < view_top) {
    offset_y = -top;
  } else if (bottom > view_top + viewport_height) {
    offset_y = -(bottom - viewport_height);
  }
  offset_y = std::clamp(offset_y, -std::max(max_offset, 0.0f), 0.0f);
}

std::unique_ptr<CardGrid> CardGrid::new_card_grid_state(std::shared_ptr<CardImageLoader> loader) {
  std::unique_ptr<CardGrid> grid(new CardGrid());
  grid->loader_ = std::move(loader);
  return grid;
}

std::unique_ptr<CardGrid> CardGrid::new_card_grid(std::shared_ptr<const OuterScroll> outer,
                                                  std::shared_ptr<std::optional<float>> origin,
                                                  std::shared_ptr<CardImageLoader> loader) {
  std::unique_ptr<CardGrid> grid = new_card_grid_state(std::move(loader));
  // Null arguments become fresh defaults, so outer_ is never null here and mode() reports
  // OuterScroller; only new_card_grid_state leaves outer_ null.
  grid->outer_ = outer ? std::move(outer) : std::make_shared<const OuterScroll>();
  grid->origin_ = origin ? std::move(origin) : std::make_shared<std::optional<float>>();
  return grid;
}

CardGridMode CardGrid::mode() const {
  // An outer scroller takes precedence over the whole-rows flag.
  if (outer_) return CardGridMode::OuterScroller;
  return whole_rows_ ? CardGridMode::WholeRows : CardGridMode::OwnList;
}

void CardGrid::emit_event(const CardGridEvent& event) {
  if (sink_) sink_(event);
}

void CardGrid::request_render() {
  if (render_request_) render_request_();
}

void CardGrid::set_lifted(std::optional<std::int32_t> card, bool by_focus) {
  lifted_ = card;
  emit_event(CardLiftChanged{card, by_focus});
}

// Order entries that point past the card list are not counted as shown.
bool CardGrid::shows(std::int32_t champion_id) const {
  const std::vector<CardModel>& cards = *cards_;
  return std::any_of(order_.begin(), order_.end(), [&](std::size_t index) {
    return index < cards.size() && cards[index].champion_id == champion_id;
  });
}

void CardGrid::drop_lift_if_hidden() {
  if (!lifted_ || shows(*lifted_)) return;
  set_lifted(std::nullopt, false);
  emit_event(CardsMoved{});
}

void CardGrid::set_card_grid_cards(CardList cards) {
  if (!cards) cards = std::make_shared<const std::vector<CardModel>>();
  // A null list becomes an empty one, and cards_ starts as an empty list, so both dereferences are
  // valid. The pointer check avoids a deep comparison when the same list is passed again.
  if (cards == cards_ || *cards == *cards_) return;
  cards_ = std::move(cards);
  // The handles are rebuilt at the next render_card_grid, not here.
  focus_entries_stale_ = true;
  drop_lift_if_hidden();
  request_render();
}

void CardGrid::set_card_grid_order(std::vector<std::size_t> order) {
  if (order == order_) return;
  order_ = std::move(order);
  drop_lift_if_hidden();
  request_render();
}

// Cached bounds are dropped along with the lift. A redraw is asked only when the image cache
// reports that it released something.
void CardGrid::card_grid_images_changed() {
  if (lifted_) set_lifted(std::nullopt, false);
  emit_event(CardsMoved{});
  bounds_->clear();
  if (images_ && images_->release_all_images()) request_render();
}

void CardGrid::drop_lifted_card() {
  if (lifted_) set_lifted(std::nullopt, false);
}

std::pair<bool, float> CardGrid::card_grid_height(float window_width) const {
  const CardGridLayout layout = card_grid_layout(window_width);
  const std::size_t rows = row_count(order_.size(), layout.columns);
  // Because pitch = gap + height, the gap below the last row is included: 3 rows at pitch 278 give
  // 834.
  return {rows > 0, static_cast<float>(rows) * layout.pitch};
}

float CardGrid::clamped_list_offset() const {
  return std::clamp(list_scroll_.offset_y, -std::max(list_scroll_.max_offset, 0.0f), 0.0f);
}

std::pair<std::size_t, std::size_t> CardGrid::outer_rows(const CardGridLayout& layout,
                                                         std::size_t rows,
                                                         float window_height) const {
  // s is the outer scroll distance, positive when scrolled down. Without a known origin, origin
  // equals s, so top is 0. A viewport of unknown height falls back to the window height.
  const float s = -outer_->offset_y;
  const float viewport = outer_->bounds.height > 0 ? outer_->bounds.height : window_height;
  const float origin = origin_->value_or(s);
  const float top = s - origin;
  const float bottom = viewport + top;
  // When the grid lies wholly below the view, the range [0, 1) is returned if there are any rows.
  if (bottom <= 0) return {0, rows > 0 ? 1 : 0};
  // The divisor is at least 1, so a zero pitch never divides by zero. Example: pitch 278, top 600,
  // bottom 1400 give first = 2 and last = 6, each capped at rows.
  const double q = std::max(layout.pitch, 1.0f);
  const std::size_t first = std::min(to_count(std::floor(std::max(top, 0.0f) / q)), rows);
  const std::size_t last =
      std::max(first, std::min(to_count(std::ceil(std::max(bottom, 0.0f) / q)), rows));
  return {first, last};
}

CardGridFrame CardGrid::render_card_grid(float window_width, float window_height) {
  // Champions that stay keep their handle, new champions get fresh ones, and champions that are
  // gone lose their entries. A duplicated champion id gets a single entry. next_handle_ only
  // grows, so handles are never reused.
  if (focus_entries_stale_) {
    focus_entries_stale_ = false;
    std::unordered_map<std::int32_t, CardFocusEntry> rebuilt;
    for (const CardModel& card : *cards_) {
      if (rebuilt.contains(card.champion_id)) continue;
      auto old = focus_entries_.find(card.champion_id);
      rebuilt[card.champion_id] =
          old != focus_entries_.end() ? old->second : CardFocusEntry{next_handle_++};
    }
    focus_entries_ = std::move(rebuilt);
  }
  // on_card_grid_scrolled compares against this value to decide whether the list actually moved.
  last_offset_ = clamped_list_offset();
  // The view refills the bounds during this frame through measure_grid_card.
  bounds_->clear();
  // The image cache is created on the first render, and its callback asks for a redraw.
  if (!images_) images_ = std::make_unique<CardImages>(loader_, [this] { request_render(); });
  images_->start_image_frame();

  CardGridFrame frame;
  frame.layout = card_grid_layout(window_width);
  // This keeps scroll_to_item in step with the current pitch.
  list_scroll_.item_height = frame.layout.pitch;
  if (order_.empty()) {
    frame.empty = true;
    return frame;
  }
  frame.rows = row_count(order_.size(), frame.layout.columns);
  switch (mode()) {
    case CardGridMode::WholeRows:
      frame.first = 0;
      frame.last = frame.rows;
      break;
    case CardGridMode::OuterScroller:
      std::tie(frame.first, frame.last) = outer_rows(frame.layout, frame.rows, window_height);
      frame.top_padding = frame.layout.pitch * static_cast<float>(frame.first);
      break;
    case CardGridMode::OwnList: {
      // The virtual list builds the rows that its view shows.
      const double q = std::max(frame.layout.pitch, 1.0f);
      // The offset is 0 or negative, so top is the distance scrolled. Example: offset −600, pitch
      // 278, viewport 500 give rows [2, 4).
      const float top = -last_offset_;
      frame.first = std::min(to_count(std::floor(top / q)), frame.rows);
      frame.last = std::max(
          frame.first,
          std::min(to_count(std::ceil((top + list_scroll_.viewport_height) / q)), frame.rows));
      break;
    }
  }
  return frame;
}

CardGridRow CardGrid::card_grid_row(std::size_t row, const CardGridLayout& layout) const {
  CardGridRow out;
  out.row = row;
  out.height = layout.pitch;
  out.bottom_padding = layout.gap;
  out.gap = layout.gap;
  // The 16 px right padding exists only in own-list mode.
  out.right_padding = mode() == CardGridMode::OwnList ? 16 : 0;
  const std::vector<CardModel>& cards = *cards_;
  const auto columns = static_cast<std::size_t>(layout.columns);
  out.cells.resize(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    const std::size_t i = row * columns + c;
    // Cells past the end of the order, or pointing outside the card list, stay fillers, so the
    // last row always has one cell per column.
    if (i >= order_.size() || order_[i] >= cards.size()) continue;
    const CardModel& card = cards[order_[i]];
    CardGridCell& cell = out.cells[c];
    cell.filler = false;
    cell.card_index = order_[i];
    cell.champion_id = card.champion_id;
    if (auto it = focus_entries_.find(card.champion_id); it != focus_entries_.end()) {
      cell.focus = it->second.handle;
    }
    // The 8 px top offset applies only in whole-rows mode, and only to cards picked by an ally.
    if (whole_rows_ && card.has_badge(CardBadge::PickedByAlly)) cell.top_offset = 8;
  }
  return out;
}

void CardGrid::measure_grid_card(std::int32_t champion_id, std::size_t card_index, GridRect bounds,
                                 GridRect clip) {
  (*bounds_)[champion_id] = MeasuredCard{bounds, clip, card_index};
}

// Leaving a card that is not the lifted one changes nothing, and hovering the lifted card again
// emits nothing.
void CardGrid::on_card_hover(std::int32_t champion_id, bool hovered) {
  if (hovered) {
    if (lifted_ != champion_id) set_lifted(champion_id, false);
  } else if (lifted_ == champion_id) {
    set_lifted(std::nullopt, false);
  }
}

// Only keyboard focus lifts a card, and it is marked by_focus. In outer-scroller mode the page is
// asked to reveal the card's row, from its top to the card's bottom with the gap left out, using
// the first position of that champion in the order.
void CardGrid::lift_focused_card(std::int32_t champion_id, bool by_keyboard, float window_width) {
  if (!by_keyboard) return;
  if (lifted_ != champion_id) set_lifted(champion_id, true);
  if (mode() != CardGridMode::OuterScroller) return;
  const CardGridLayout layout = card_grid_layout(window_width);
  const std::vector<CardModel>& cards = *cards_;
  for (std::size_t k = 0; k < order_.size(); ++k) {
    if (order_[k] < cards.size() && cards[order_[k]].champion_id == champion_id) {
      const float top =
          layout.pitch * static_cast<float>(k / static_cast<std::size_t>(layout.columns));
      emit_event(RevealCardRange{top, top + layout.height});
      return;
    }
  }
}

void CardGrid::drop_blurred_card(std::int32_t champion_id) {
  if (lifted_ == champion_id) set_lifted(std::nullopt, false);
}

void CardGrid::on_card_grid_scrolled() {
  // In own-list mode a scroll counts as a move only when the clamped offset differs from the one
  // of the last render; in the other modes every scroll counts. CardsMoved is emitted either way.
  const bool moved = mode() != CardGridMode::OwnList || clamped_list_offset() != last_offset_;
  if (moved && lifted_) set_lifted(std::nullopt, false);
  emit_event(CardsMoved{});
}

CardFocusMove CardGrid::move_card_focus(int step, std::optional<std::int32_t> focused,
                                        float window_width) {
  CardFocusMove move;
  // An unconsumed move lets the key pass on. That happens with an empty order, focus entries not
  // yet built, no focused card, or a step past either end.
  if (order_.empty() || focus_entries_.empty() || !focused) return move;
  const std::vector<CardModel>& cards = *cards_;
  std::optional<std::size_t> k;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] < cards.size() && cards[order_[i]].champion_id == *focused) {
      k = i;
      break;
    }
  }
  if (!k) return move;
  const long long t = static_cast<long long>(*k) + step;
  if (t < 0 || t >= static_cast<long long>(order_.size())) return move;
  const std::size_t target = order_[static_cast<std::size_t>(t)];
  // The target must have a focus entry, and entries exist only for cards present at the last
  // render.
  if (target >= cards.size() || !focus_entries_.contains(cards[target].champion_id)) return move;

  const CardGridLayout layout = card_grid_layout(window_width);
  // Example: 4 columns, focus at position 5, step +1: t = 6, so row 1 and top = one pitch.
  const std::size_t row = static_cast<std::size_t>(t) / static_cast<std::size_t>(layout.columns);
  const float top = layout.pitch * static_cast<float>(row);
  switch (mode()) {
    case CardGridMode::OuterScroller:
      emit_event(RevealCardRange{top, top + layout.height});
      break;
    case CardGridMode::OwnList: {
      const float before = list_scroll_.offset_y;
      list_scroll_.item_height = layout.pitch;
      list_scroll_.scroll_to_item(row);
      move.scrolled = list_scroll_.offset_y != before;
      break;
    }
    case CardGridMode::WholeRows:
      break;
  }
  move.consumed = true;
  move.target = cards[target].champion_id;
  move.row = row;
  return move;
}

bool CardGrid::track_card_grid_origin(std::optional<float> first_child_top) {
  if (!first_child_top || !outer_) return false;
  // The origin is the grid's top in scrolled-content coordinates. Example: child top 500, viewport
  // y 100, offset −300 give 700.
  const float result = *first_child_top - outer_->bounds.y - outer_->offset_y;
  // A change of 0.5 px or less is ignored and reported as no change.
  if (origin_->has_value() && std::fabs(**origin_ - result) <= 0.5f) return false;
  *origin_ = result;
  return true;
}

std::optional<std::int32_t> CardGrid::champion_of_handle(FocusHandle handle) const {
  // This is a linear scan. Handles are unique because next_handle_ only increases.
  for (const auto& [champion, entry] : focus_entries_) {
    if (entry.handle == handle) return champion;
  }
  return std::nullopt;
}

}  // namespace th
