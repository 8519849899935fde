#pragma once
// The responsive grid of champion cards: its layout rule, its three fixed modes (own list, whole
// rows, outer scroller), which rows are built, the lifted card and the events it reports, the
// keyboard focus moving from card to card, and the bounds of every card drawn in a frame. The Qt
// view (app/card_grid/view) lays out and draws what this state decides.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/card/model.h"
#include "app/card_images/card_images.h"

namespace th {

struct CardGridLayout {
  int columns = 2;
  float gap = 10;
  float usable = 0;  // U
  float width = 0;   // card width w (not clamped)
  float height = 0;  // card height h
  float pitch = 0;   // row pitch p = gap + h
  friend bool operator==(const CardGridLayout&, const CardGridLayout&) = default;
};

// A pure function of the window width (every mode uses the window's width, not the grid's).
CardGridLayout card_grid_layout(float window_width);

enum class CardGridMode : std::uint8_t { OwnList, WholeRows, OuterScroller };

struct GridRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

// Where a drawn card lies (window coordinates), the visible region of the grid around it, and its
// index in the grid's card list.
struct MeasuredCard {
  GridRect bounds;
  GridRect clip;
  std::size_t index = 0;
  friend bool operator==(const MeasuredCard&, const MeasuredCard&) = default;
};
using CardBoundsMap = std::unordered_map<std::int32_t, MeasuredCard>;

struct CardLiftChanged {
  std::optional<std::int32_t> card;
  bool by_focus = false;
  friend bool operator==(const CardLiftChanged&, const CardLiftChanged&) = default;
};
struct CardsMoved {
  friend bool operator==(const CardsMoved&, const CardsMoved&) = default;
};
struct RevealCardRange {
  float top = 0;
  float bottom = 0;
  friend bool operator==(const RevealCardRange&, const RevealCardRange&) = default;
};
using CardGridEvent = std::variant<CardLiftChanged, CardsMoved, RevealCardRange>;

// The scroll handle of the grid's own virtual list: offset y (0 at the top, negative when
// scrolled down), the largest distance it can scroll, and the height of its view. The view keeps
// it current; the grid moves it for keyboard focus.
struct ListScroll {
  float offset_y = 0;
  float max_offset = 0;
  float viewport_height = 0;
  float item_height = 0;
  // Nearest-edge rule: a row above the view is aligned with its top, a row below with its bottom,
  // a visible row leaves the offset as it is.
  void scroll_to_item(std::size_t item);
};

// The page's scroll container, shared with the page: offset y (≤ 0 when scrolled down) and the
// bounds of its viewport in window coordinates.
struct OuterScroll {
  float offset_y = 0;
  GridRect bounds;
};

using FocusHandle = std::uint64_t;
// One keyboard focus target per card; the view binds its focus-in and focus-out to the grid's
// lift_focused_card and drop_blurred_card for this champion.
struct CardFocusEntry {
  FocusHandle handle = 0;
};

// One cell of a built row: the card at that position or a filler.
struct CardGridCell {
  bool filler = true;
  std::size_t card_index = 0;
  std::int32_t champion_id = 0;
  FocusHandle focus = 0;
  float top_offset = 0;  // 8 px for an ally's pick in the whole-rows hand
};

struct CardGridRow {
  std::size_t row = 0;
  float height = 0;  // the pitch
  float bottom_padding = 0;
  float right_padding = 0;  // room for the own list's scrollbar
  float gap = 0;
  std::vector<CardGridCell> cells;  // one per column
};

// What one render builds.
struct CardGridFrame {
  bool empty = false;  // only the "Aucun champion trouvé" block
  CardGridLayout layout;
  std::size_t rows = 0;
  std::size_t first = 0;  // rows built: [first, last)
  std::size_t last = 0;
  float top_padding = 0;  // outer scroller: the rows above `first`
};

inline constexpr std::string_view kNoChampionFound = "Aucun champion trouv\u00e9";

// What a focus move asks of the view.
struct CardFocusMove {
  bool consumed = false;  // false: the key goes on to the bindings outside the grid
  std::int32_t target = 0;
  std::size_t row = 0;
  bool scrolled = false;  // the own list's offset changed
};

class CardGrid {
 public:
  using EventSink = std::function<void(const CardGridEvent&)>;

  // Own-list mode; `loader` is what the grid's image cache loads with.
  static std::unique_ptr<CardGrid> new_card_grid_state(
      std::shared_ptr<CardImageLoader> loader = {});
  // Outer-scroller mode, bound to the page's scroll container and origin cell.
  static std::unique_ptr<CardGrid> new_card_grid(std::shared_ptr<const OuterScroll> outer,
                                                 std::shared_ptr<std::optional<float>> origin,
                                                 std::shared_ptr<CardImageLoader> loader = {});

  CardGridMode mode() const;
  void set_whole_rows(bool whole_rows) { whole_rows_ = whole_rows; }
  bool whole_rows() const { return whole_rows_; }

  // Subscriptions of the owner; the render request asks the view to draw again.
  void set_event_sink(EventSink sink) { sink_ = std::move(sink); }
  void set_render_request(std::function<void()> request) { render_request_ = std::move(request); }

  // Setters of the owner: equal data changes nothing and draws nothing.
  void set_card_grid_cards(CardList cards);
  void set_card_grid_order(std::vector<std::size_t> order);
  void card_grid_images_changed();
  // Drops the lifted card, if any, announcing it.
  void drop_lifted_card();

  // (has rows, height): every row of the order, gap below the last one included.
  std::pair<bool, float> card_grid_height(float window_width) const;

  // The start of a render and which rows it builds.
  CardGridFrame render_card_grid(float window_width, float window_height);
  CardGridRow card_grid_row(std::size_t row, const CardGridLayout& layout) const;
  // A laid-out card of a row: stored under its champion id, replacing an earlier entry.
  void measure_grid_card(std::int32_t champion_id, std::size_t card_index, GridRect bounds,
                         GridRect clip);

  // Input from the view.
  void on_card_hover(std::int32_t champion_id, bool hovered);
  void lift_focused_card(std::int32_t champion_id, bool by_keyboard, float window_width);
  void drop_blurred_card(std::int32_t champion_id);
  void on_card_grid_scrolled();
  // Tab (+1) and Shift+Tab (−1); `focused` is the card whose focus handle holds the window's focus.
  CardFocusMove move_card_focus(int step, std::optional<std::int32_t> focused, float window_width);

  // The box around the outer-scroller grid was laid out: its first child's top in window
  // coordinates, none when it has no child. True when the origin changed (a new render is due).
  bool track_card_grid_origin(std::optional<float> first_child_top);

  const std::vector<std::size_t>& order() const { return order_; }
  const CardList& cards() const { return cards_; }
  std::optional<std::int32_t> lifted() const { return lifted_; }
  const std::shared_ptr<CardBoundsMap>& bounds() const { return bounds_; }
  const std::unordered_map<std::int32_t, CardFocusEntry>& focus_entries() const {
    return focus_entries_;
  }
  ListScroll& list_scroll() { return list_scroll_; }
  float last_offset() const { return last_offset_; }
  CardImages* images() { return images_.get(); }
  const std::shared_ptr<std::optional<float>>& origin() const { return origin_; }
  // The focus-entry champion whose handle this is; none for a handle of no entry.
  std::optional<std::int32_t> champion_of_handle(FocusHandle handle) const;

 private:
  CardGrid() = default;
  void emit_event(const CardGridEvent& event);
  void request_render();
  void set_lifted(std::optional<std::int32_t> card, bool by_focus);
  void drop_lift_if_hidden();
  bool shows(std::int32_t champion_id) const;
  float clamped_list_offset() const;
  std::pair<std::size_t, std::size_t> outer_rows(const CardGridLayout& layout, std::size_t rows,
                                                 float window_height) const;

  std::vector<std::size_t> order_;
  std::optional<std::int32_t> lifted_;
  CardList cards_ = std::make_shared<const std::vector<CardModel>>();
  ListScroll list_scroll_;
  std::shared_ptr<CardBoundsMap> bounds_ = std::make_shared<CardBoundsMap>();
  std::unordered_map<std::int32_t, CardFocusEntry> focus_entries_;
  std::shared_ptr<const OuterScroll> outer_;
  std::shared_ptr<std::optional<float>> origin_;
  std::shared_ptr<CardImageLoader> loader_;
  std::unique_ptr<CardImages> images_;
  float last_offset_ = 0;
  bool focus_entries_stale_ = false;
  bool whole_rows_ = false;
  FocusHandle next_handle_ = 1;
  EventSink sink_;
  std::function<void()> render_request_;
};

}  // namespace th
