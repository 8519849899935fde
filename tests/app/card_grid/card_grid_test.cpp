/*
 * Tests the grid's layout arithmetic and the CardGrid state object without any window. Each state
 * test builds a grid through the Recorder, gives it cards and a display order, and checks the
 * CardGridEvent values and render requests it sends back, along with lifted(), focus entries, rows
 * and the bounds map. Focus entries and the image cache exist only after a render, so the tests
 * set cards, then an order, then render. Own-list grids scroll through list_scroll(). Grids made
 * with new_card_grid take an OuterScroll and a shared origin, and ask for reveals instead of
 * scrolling.
 */
#include "app/card_grid/card_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace th {
namespace {

TEST(CardGridLayout, WindowWidths) {
  struct Case {
    float width;
    int columns;
    float gap, card_width, card_height, pitch;
  };
  const std::vector<Case> cases = {
      {1400, 6, 14, 196.333f, 288.725f, 302.725f},
      {1000.5f, 6, 14, 148.417f, 218.260f, 232.260f},
      {1000, 4, 14, 229.5f, 337.5f, 351.5f},
      {721, 4, 14, 159.75f, 234.926f, 248.926f},
      {720, 3, 10, 220, 323.529f, 333.529f},
      {481, 3, 10, 140.333f, 206.373f, 216.373f},
      {480, 2, 10, 215, 316.176f, 326.176f},
      {40, 2, 10, -5, 0, 10},  // U = 0: the card width is not clamped, the height is
  };
  for (const Case& c : cases) {
    const CardGridLayout l = card_grid_layout(c.width);
    EXPECT_EQ(l.columns, c.columns) << c.width;
    EXPECT_FLOAT_EQ(l.gap, c.gap) << c.width;
    EXPECT_NEAR(l.width, c.card_width, 0.01) << c.width;
    EXPECT_NEAR(l.height, c.card_height, 0.01) << c.width;
    EXPECT_NEAR(l.pitch, c.pitch, 0.01) << c.width;
  }
  // 1400 already lands on the cap: below it the usable width is the window width less 40, for
  // example 960 at 1000.
  EXPECT_FLOAT_EQ(card_grid_layout(1400).usable, 1248);
  EXPECT_FLOAT_EQ(card_grid_layout(3000).usable, 1248);  // capped at 1264 − 16
}

// Only the id, a shared name and the badges are set; every other CardModel field keeps its
// default.
CardModel card(int32_t id, std::vector<CardBadge> badges = {}) {
  CardModel c;
  c.champion_id = id;
  c.name = std::make_shared<const std::string>("champion " + std::to_string(id));
  c.badges = std::move(badges);
  return c;
}

// Ids run from first_id, so cards(3, 2) holds champions 2, 3 and 4. Each call allocates new
// storage, which the setter test uses to show that equal contents in other storage count as
// unchanged.
CardList cards(int n, int32_t first_id = 1) {
  auto list = std::make_shared<std::vector<CardModel>>();
  for (int i = 0; i < n; ++i) list->push_back(card(first_id + i));
  return list;
}

// The identity display order, which shows every card in list order.
std::vector<std::size_t> iota(std::size_t n) {
  std::vector<std::size_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = i;
  return v;
}

// A grid with its events and render requests recorded.
struct Recorder {
  // Both callbacks capture this, so the Recorder must stay where it was built for as long as the
  // grid can call them.
  explicit Recorder(std::unique_ptr<CardGrid> g) : grid(std::move(g)) {
    grid->set_event_sink([this](const CardGridEvent& e) { events.push_back(e); });
    grid->set_render_request([this] { ++renders; });
  }
  // Clears what the setup produced, so a case sees only the events and renders of its own action.
  void reset() {
    events.clear();
    renders = 0;
  }
  std::unique_ptr<CardGrid> grid;
  std::vector<CardGridEvent> events;
  int renders = 0;
};

using Events = std::vector<CardGridEvent>;
// A drop is a lift change with no card and the second field false; CardsMoved carries no data, so
// every CardsMoved compares equal to kMoved.
const CardGridEvent kDropped = CardLiftChanged{std::nullopt, false};
const CardGridEvent kMoved = CardsMoved{};

// Every case starts from five cards in list order with champion 3 lifted by hover, then applies
// one action. A change that still shows champion 3 keeps the lift silently and requests one
// render. A change that hides it sends the drop and then CardsMoved. Equal cards or an equal order
// send nothing and request no render.
TEST(CardGrid, SettersGiveTheirEventSequences) {
  struct Case {
    const char* name;
    std::function<void(CardGrid&)> act;
    Events events;
    int renders;
    std::optional<int32_t> lifted;
  };
  const std::vector<Case> cases = {
      {"equal cards (other storage) do nothing",
       [](CardGrid& g) { g.set_card_grid_cards(cards(5)); },
       {},
       0,
       3},
      {"equal order does nothing", [](CardGrid& g) { g.set_card_grid_order(iota(5)); }, {}, 0, 3},
      {"new cards still showing the lifted one",
       [](CardGrid& g) {
         // Copies the five models into new storage and appends champion 6, so the list differs but
         // still holds champion 3.
         auto more = std::make_shared<std::vector<CardModel>>(*cards(5));
         more->push_back(card(6));
         g.set_card_grid_cards(more);
       },
       {},
       1,
       3},
      {"new cards without the lifted one",
       [](CardGrid& g) { g.set_card_grid_cards(cards(5, 10)); },
       {kDropped, kMoved},
       1,
       std::nullopt},
      {"order hiding the lifted card",
       [](CardGrid& g) {
         // Index 2, which is champion 3, is left out of the order.
         g.set_card_grid_order({0, 1, 3, 4});
       },
       {kDropped, kMoved},
       1,
       std::nullopt},
      {"order keeping the lifted card",
       [](CardGrid& g) {
         // Index 2 is still shown, now first; the order changed, so one render is requested with
         // no event.
         g.set_card_grid_order({2, 0});
       },
       {},
       1,
       3},
      {"order naming the lifted card only beyond the cards",
       [](CardGrid& g) {
         // The order still lists indices up to 4, but with two cards index 2 points past the end,
         // so champion 3 is no longer shown.
         g.set_card_grid_cards(cards(2));  // champion 3 is gone with its card
       },
       {kDropped, kMoved},
       1,
       std::nullopt},
      {"images changed",
       [](CardGrid& g) { g.card_grid_images_changed(); },
       {kDropped, kMoved},
       0,
       std::nullopt},
  };
  // A fresh grid per case keeps one case's lift and events out of the next.
  for (const Case& c : cases) {
    Recorder r(CardGrid::new_card_grid_state());
    r.grid->set_card_grid_cards(cards(5));
    r.grid->set_card_grid_order(iota(5));
    // Hover needs no render: the lift is set from the cards and the order alone.
    r.grid->on_card_hover(3, true);
    r.reset();
    c.act(*r.grid);
    EXPECT_EQ(r.events, c.events) << c.name;
    EXPECT_EQ(r.renders, c.renders) << c.name;
    EXPECT_EQ(r.grid->lifted(), c.lifted) << c.name;
  }
}

// With nothing lifted, only CardsMoved goes out. No render is requested even though the bounds map
// held an entry, and that map is emptied.
TEST(CardGrid, ImagesChangedWithoutLiftAndTheCacheAnswer) {
  Recorder r(CardGrid::new_card_grid_state());
  r.grid->set_card_grid_cards(cards(3));
  r.grid->set_card_grid_order(iota(3));
  r.grid->render_card_grid(1400, 900);
  // Puts one measured card into the bounds map, so the test can see that the images change clears
  // it.
  r.grid->measure_grid_card(1, 0, {0, 0, 10, 10}, {0, 0, 100, 100});
  r.reset();
  r.grid->card_grid_images_changed();
  EXPECT_EQ(r.events, Events{kMoved});
  EXPECT_EQ(r.renders, 0);  // the cache held nothing
  EXPECT_TRUE(r.grid->bounds()->empty());
}

// Hover lifts the card most recently entered, and leaving a card that is not lifted changes
// nothing. Focus lifts only when its flag is true, and a blur drops only the lifted card.
TEST(CardGrid, LiftRulesOfHoverFocusAndWheel) {
  Recorder r(CardGrid::new_card_grid_state());
  r.grid->set_card_grid_cards(cards(8));
  r.grid->set_card_grid_order(iota(8));
  r.grid->render_card_grid(1400, 900);
  r.reset();
  CardGrid& g = *r.grid;
  g.on_card_hover(2, true);
  g.on_card_hover(2, true);             // already lifted: nothing
  g.on_card_hover(4, true);             // a newer card
  g.on_card_hover(2, false);            // leaving the older card keeps the newer lift
  g.lift_focused_card(5, false, 1400);  // focus by mouse lifts nothing
  g.lift_focused_card(5, true, 1400);
  // Card 5 is lifted now, so the blur of card 4 sends nothing; the next blur drops card 5.
  g.drop_blurred_card(4);
  g.drop_blurred_card(5);
  EXPECT_EQ(r.events, (Events{CardLiftChanged{2, false}, CardLiftChanged{4, false},
                              CardLiftChanged{5, true}, kDropped}));
  EXPECT_EQ(g.lifted(), std::nullopt);

  // Wheel over an own list that did not move: the lift stays, CardsMoved still goes out.
  r.reset();
  g.on_card_hover(1, true);
  // With max_offset 0 the offset −50 clamps to 0, which equals the stored last offset, so the list
  // counts as not moved.
  g.list_scroll().max_offset = 0;
  g.list_scroll().offset_y = -50;  // clamped to the last offset, 0
  g.on_card_grid_scrolled();
  EXPECT_EQ(r.events, (Events{CardLiftChanged{1, false}, kMoved}));
  r.reset();
  // Now −50 stands, which differs from the stored 0, so this wheel counts as a move and drops the
  // lift.
  g.list_scroll().max_offset = 400;  // now it moved
  g.on_card_grid_scrolled();
  g.on_card_grid_scrolled();  // nothing lifted any more: only CardsMoved
  EXPECT_EQ(r.events, (Events{kDropped, kMoved, kMoved}));
  EXPECT_EQ(g.last_offset(), 0);  // only a render stores the offset
  // The render stores the clamped current offset, −50.
  g.render_card_grid(1400, 900);
  EXPECT_EQ(g.last_offset(), -50);

  // In the other modes every wheel drops the lift.
  Recorder hand(CardGrid::new_card_grid_state());
  hand.grid->set_whole_rows(true);
  hand.grid->set_card_grid_cards(cards(3));
  hand.grid->set_card_grid_order(iota(3));
  hand.grid->on_card_hover(1, true);
  hand.reset();
  hand.grid->on_card_grid_scrolled();
  EXPECT_EQ(hand.events, (Events{kDropped, kMoved}));
}

// The display order puts champion 6 at position 0 and champion 1 at position 5. Tab and shift+tab
// walk display positions, not list indices. The move is not consumed at either end, or when the
// focused champion is absent or not shown.
TEST(CardGrid, TabMovesInDisplayOrderAndLeavesAtBothEnds) {
  Recorder r(CardGrid::new_card_grid_state());
  CardGrid& g = *r.grid;
  g.set_card_grid_cards(cards(30));
  std::vector<std::size_t> order = iota(30);
  std::swap(order[0], order[5]);  // display order differs from the card list
  g.set_card_grid_order(order);
  // Before the first render there are no focus entries: the key is passed on.
  EXPECT_FALSE(g.move_card_focus(1, 6, 1400).consumed);
  // Five rows of 302.725 give 1513.6 px of content over a 700 px view, so the maximum offset is
  // 813.6 and rows 3 and 4 start below the view.
  g.list_scroll().viewport_height = 700;
  g.list_scroll().max_offset = 5 * 302.725f - 700;
  g.render_card_grid(1400, 900);
  // One entry for each shown card.
  EXPECT_EQ(g.focus_entries().size(), 30u);

  struct Case {
    const char* name;
    int step;
    std::optional<int32_t> focused;
    bool consumed;
    int32_t target;
  };
  // With six columns, positions 0 to 5 fill row 0, so every consumed move here stays in row 0.
  const std::vector<Case> cases = {
      {"tab from the first shown card", 1, 6, true, 2},
      {"shift+tab from the first card leaves", -1, 6, false, 0},
      {"tab from the last card leaves", 1, 30, false, 0},
      {"shift+tab goes back in display order", -1, 2, true, 6},
      {"tab to the card swapped to the end of row 0", 1, 5, true, 1},
      {"no focused card of this grid", 1, std::nullopt, false, 0},
      {"a champion the grid does not show", 1, 99, false, 0},
  };
  for (const Case& c : cases) {
    const CardFocusMove m = g.move_card_focus(c.step, c.focused, 1400);
    EXPECT_EQ(m.consumed, c.consumed) << c.name;
    if (c.consumed) {
      EXPECT_EQ(m.target, c.target) << c.name;
      EXPECT_FALSE(m.scrolled) << c.name;  // all in row 0, which is in view
    }
  }
  EXPECT_TRUE(r.events.empty());  // moving the focus is the view's part; the lift follows it

  // Tab into row 3 scrolls the own list just enough; back into row 2 does not scroll again.
  const CardFocusMove down = g.move_card_focus(1, 18, 1400);  // position 17 → 18, row 3
  ASSERT_TRUE(down.consumed);
  EXPECT_EQ(down.row, 3u);
  EXPECT_TRUE(down.scrolled);
  // Row 3's lower edge, 4 · 302.725 = 1210.9, is brought to the view's bottom, so the offset
  // becomes −(1210.9 − 700) = −510.9.
  EXPECT_NEAR(g.list_scroll().offset_y, -(4 * 302.725f - 700), 0.01);
  // Champion 19 is at position 18; going back to position 17 lands in row 2. Row 2 spans 605.5 to
  // 908.2, which lies inside the view from 510.9 to 1210.9, so nothing scrolls.
  EXPECT_FALSE(g.move_card_focus(-1, 19, 1400).scrolled);
  // Up to row 0 aligns its top with the view's top.
  EXPECT_TRUE(g.move_card_focus(-1, 7, 1400).scrolled);
  EXPECT_EQ(g.list_scroll().offset_y, 0);
}

// Focus entries follow the card list and not the order: three exist here with no order set. They
// are rebuilt only at a render, a champion that stays keeps its handle, and a handle maps back to
// its champion.
TEST(CardGrid, FocusEntriesFollowTheCards) {
  Recorder r(CardGrid::new_card_grid_state());
  CardGrid& g = *r.grid;
  g.set_card_grid_cards(cards(3));
  g.render_card_grid(1400, 900);
  // The handle of champion 1, which the next card list drops.
  const FocusHandle first = g.focus_entries().at(1).handle;
  g.set_card_grid_cards(cards(3, 2));       // 2, 3, 4
  EXPECT_EQ(g.focus_entries().size(), 3u);  // rebuilt only at the next render
  g.render_card_grid(1400, 900);
  EXPECT_FALSE(g.focus_entries().contains(1));
  EXPECT_TRUE(g.focus_entries().contains(4));
  const FocusHandle kept = g.focus_entries().at(2).handle;
  g.set_card_grid_order({0});  // an order change keeps the entries
  g.render_card_grid(1400, 900);
  EXPECT_EQ(g.focus_entries().at(2).handle, kept);
  EXPECT_NE(kept, first);
  EXPECT_EQ(g.champion_of_handle(kept), 2);
}

// With 4 columns the 13 order slots make 4 rows. The slot holding 40 becomes a filler in row 0
// instead of pulling later cards forward, so row 3 keeps one card and three fillers. An own-list
// row is padded right by the 16 px kept out of the usable width.
TEST(CardGrid, RowsAndFillers) {
  Recorder r(CardGrid::new_card_grid_state());
  CardGrid& g = *r.grid;
  auto list = std::make_shared<std::vector<CardModel>>(*cards(13));
  (*list)[4].badges = {CardBadge::PickedByAlly};
  g.set_card_grid_cards(list);
  std::vector<std::size_t> order = iota(13);
  order[1] = 40;  // beyond the cards: skipped wherever it occurs
  g.set_card_grid_order(order);
  const CardGridFrame frame = g.render_card_grid(1000, 900);
  // 13 slots over 4 columns: ceil(13 / 4) = 4 rows.
  EXPECT_EQ(frame.rows, 4u);
  const CardGridRow last = g.card_grid_row(3, frame.layout);
  ASSERT_EQ(last.cells.size(), 4u);
  EXPECT_FALSE(last.cells[0].filler);
  EXPECT_TRUE(last.cells[1].filler && last.cells[2].filler && last.cells[3].filler);
  EXPECT_EQ(last.right_padding, 16);
  EXPECT_TRUE(g.card_grid_row(0, frame.layout).cells[1].filler);
  EXPECT_EQ(g.card_grid_row(1, frame.layout).cells[0].top_offset, 0);  // not in a hand

  // A whole-rows grid builds every row in one frame: first is 0 and last is 4, one past the end.
  // Its rows have no right padding, and the card at index 4 (champion 5, row 1, column 0), which
  // carries PickedByAlly, sits 8 px lower.
  Recorder hand(CardGrid::new_card_grid_state());
  hand.grid->set_whole_rows(true);
  hand.grid->set_card_grid_cards(list);
  hand.grid->set_card_grid_order(iota(13));
  const CardGridFrame all = hand.grid->render_card_grid(1000, 900);
  EXPECT_EQ(all.first, 0u);
  EXPECT_EQ(all.last, 4u);
  const CardGridRow second = hand.grid->card_grid_row(1, all.layout);
  EXPECT_EQ(second.cells[0].champion_id, 5);
  EXPECT_EQ(second.cells[0].top_offset, 8);  // an ally's pick sits lower in the hand
  EXPECT_EQ(second.right_padding, 0);

  // An empty order gives an empty frame and a height of (false, 0).
  g.set_card_grid_order({});
  EXPECT_TRUE(g.render_card_grid(1000, 900).empty);
  EXPECT_EQ(g.card_grid_height(1000), (std::pair<bool, float>{false, 0}));
  g.set_card_grid_order(iota(13));
  // 13 slots at 1000 px make 4 rows of pitch 351.5.
  EXPECT_NEAR(g.card_grid_height(1000).second, 4 * 351.5f, 0.01);
  // At 40 px the two columns of pitch 10 give ceil(13 / 2) = 7 rows, 70 px.
  EXPECT_FLOAT_EQ(g.card_grid_height(40).second, 7 * 10);
}

// Worked case "scrolled into the grid": the view's top lies 1000 − 300 = 700 px into the grid, in
// row 2 (700 / 302.725 = 2.3), and its bottom at 1500 px falls in row 4, so last is 5, one past. A
// zero viewport falls back to the window height, which reaches row 5. Past the grid, both ends
// clamp to 10. With no origin, rows count from the grid's top whatever the offset.
TEST(CardGrid, OuterScrollerBuildsTheVisibleRows) {
  struct Case {
    const char* name;
    float offset_y, viewport;
    std::optional<float> origin;
    std::size_t first, last;
  };
  // 1400 px: pitch 302.725; 60 cards in 10 rows.
  const std::vector<Case> cases = {
      {"grid entirely below the view", 0, 800, 1200, 0, 1},
      {"origin not measured: rows from the grid's top", -500, 800, std::nullopt, 0, 3},
      {"grid starts inside the view", 0, 800, 300, 0, 2},
      {"scrolled into the grid", -1000, 800, 300, 2, 5},
      {"scrolled past the grid", -5000, 800, 300, 10, 10},
      {"viewport from the window height", -1000, 0, 300, 2, 6},
  };
  for (const Case& c : cases) {
    auto outer = std::make_shared<OuterScroll>();
    outer->offset_y = c.offset_y;
    outer->bounds = {0, 50, 1400, c.viewport};
    // The origin is shared with the grid; nullopt means it has not been measured.
    auto origin = std::make_shared<std::optional<float>>(c.origin);
    Recorder r(CardGrid::new_card_grid(outer, origin));
    r.grid->set_card_grid_cards(cards(60));
    r.grid->set_card_grid_order(iota(60));
    const CardGridFrame frame = r.grid->render_card_grid(1400, 1100);
    EXPECT_EQ(frame.first, c.first) << c.name;
    EXPECT_EQ(frame.last, c.last) << c.name;
    // The rows above the first built one are replaced by padding of one pitch each.
    EXPECT_NEAR(frame.top_padding, 302.725f * static_cast<float>(c.first), 0.01) << c.name;
  }
}

// In the outer mode, a keyboard lift and a focus move ask for the card's row as a grid-coordinate
// range, from row · pitch to row · pitch + height, instead of scrolling anything.
// track_card_grid_origin turns a scene y into the grid's place in the scrolled content, and
// reports a change only beyond half a pixel.
TEST(CardGrid, OuterScrollerRevealsAndTracksItsOrigin) {
  auto outer = std::make_shared<OuterScroll>();
  outer->bounds = {0, 40, 1400, 800};
  outer->offset_y = -100;
  auto origin = std::make_shared<std::optional<float>>();
  Recorder r(CardGrid::new_card_grid(outer, origin));
  CardGrid& g = *r.grid;
  g.set_card_grid_cards(cards(20));
  g.set_card_grid_order(iota(20));
  g.render_card_grid(1400, 900);
  r.reset();
  g.lift_focused_card(9, true, 1400);  // position 8: row 1
  const CardGridLayout l = card_grid_layout(1400);
  EXPECT_EQ(r.events,
            (Events{CardLiftChanged{9, true}, RevealCardRange{l.pitch, l.pitch + l.height}}));
  r.reset();
  ASSERT_TRUE(g.move_card_focus(1, 12, 1400).consumed);  // position 11 → 12: row 2
  EXPECT_EQ(r.events, (Events{RevealCardRange{2 * l.pitch, 2 * l.pitch + l.height}}));

  EXPECT_FALSE(g.track_card_grid_origin(std::nullopt));
  EXPECT_TRUE(g.track_card_grid_origin(400));  // 400 − 40 − (−100)
  EXPECT_FLOAT_EQ(origin->value(), 460);
  EXPECT_FALSE(g.track_card_grid_origin(400.5f));  // within half a pixel
  EXPECT_TRUE(g.track_card_grid_origin(401));
  EXPECT_FLOAT_EQ(origin->value(), 461);
}

// The image cache is created at the first render. Each later render empties the bounds map and
// advances the cache's frame counter by one.
TEST(CardGrid, RenderEmptiesTheBoundsMapAndStartsAnImageFrame) {
  Recorder r(CardGrid::new_card_grid_state());
  CardGrid& g = *r.grid;
  g.set_card_grid_cards(cards(2));
  g.set_card_grid_order(iota(2));
  EXPECT_EQ(g.images(), nullptr);  // made at the first render
  g.render_card_grid(1400, 900);
  ASSERT_NE(g.images(), nullptr);
  const std::uint64_t frame = g.images()->frame();
  // Bounds entries are keyed by champion id.
  g.measure_grid_card(1, 0, {1, 2, 3, 4}, {0, 0, 10, 10});
  g.measure_grid_card(1, 0, {5, 6, 7, 8}, {0, 0, 10, 10});  // replaces the earlier entry
  EXPECT_EQ(g.bounds()->at(1).bounds, (GridRect{5, 6, 7, 8}));
  g.render_card_grid(1400, 900);
  EXPECT_TRUE(g.bounds()->empty());
  EXPECT_EQ(g.images()->frame(), frame + 1);
}

}  // namespace
}  // namespace th
