/*
 * Tests MatchList alone, outside the filters. Keys are turned into actions with
 * match_list_action_for_key and run one by one. Clicks, replacing the rows with set_match_rows and
 * a selection key, nearest-edge scrolling, key bindings and colour roles are covered as well.
 * Recorder subscribes to the list's events, render requests and focus requests, so each test can
 * count exactly what a call produced.
 */
#include "app/page/matches/list/match_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace th {
namespace {

// Rows differ only by id, so equality checks isolate the single field a test changes.
MatchRowModel row(std::string id) {
  MatchRowModel model;
  model.match_id = std::move(id);
  model.champion_name = "Ahri";
  model.date_text = "5 mars 2025 · 9:07";
  model.placement_text = "3ᵉ";
  return model;
}

std::vector<MatchRowModel> rows(std::initializer_list<const char*> ids) {
  std::vector<MatchRowModel> out;
  for (const char* id : ids) out.push_back(row(id));
  return out;
}

// A list with its events, renders and focus requests recorded.
struct Recorder {
  MatchList list;
  std::vector<MatchListEvent> events;
  int renders = 0;
  int focus_requests = 0;

  Recorder() {
    list.subscribe([this](const MatchListEvent& e) { events.push_back(e); });
    list.on_render_needed([this] { ++renders; });
    list.on_focus_requested([this] { ++focus_requests; });
  }
  // Focus requests are not cleared here. The click test's count of 3 therefore also shows that
  // set_match_rows requests no focus.
  void reset_counts() {
    events.clear();
    renders = 0;
  }
};

struct KeyCase {
  const char* name;
  std::size_t row_count;
  std::optional<std::size_t> selected;
  std::vector<const char*> keys;
  std::optional<std::size_t> want_selected;
  std::vector<MatchListEvent> want_events;
};

class MatchListKeys : public testing::TestWithParam<KeyCase> {};

// The initial selection is given as the id "M" plus its index. Each key's events are checked in
// order. Whenever an event is emitted, the scroll request must be the final selection, and taking
// it once must clear it.
TEST_P(MatchListKeys, MovesAndOpensTheSelection) {
  const KeyCase& c = GetParam();
  Recorder r;
  std::vector<MatchRowModel> list_rows;
  for (std::size_t i = 0; i < c.row_count; ++i) list_rows.push_back(row("M" + std::to_string(i)));
  std::optional<std::string> key;
  if (c.selected) key = "M" + std::to_string(*c.selected);
  r.list.set_match_rows(list_rows, key);
  ASSERT_EQ(r.list.selected(), c.selected);
  r.reset_counts();

  for (const char* key_name : c.keys) {
    auto action = match_list_action_for_key(key_name);
    ASSERT_TRUE(action) << key_name;
    r.list.run_action(*action);
  }
  EXPECT_EQ(r.list.selected(), c.want_selected);
  EXPECT_EQ(r.events, c.want_events);
  // Every event comes with one render and a scroll request for its row; nothing else draws.
  EXPECT_EQ(r.renders, static_cast<int>(c.want_events.size()));
  if (c.want_events.empty()) {
    EXPECT_FALSE(r.list.scroll_request());
  } else {
    EXPECT_EQ(r.list.take_scroll_request(), c.want_selected);
    EXPECT_FALSE(r.list.take_scroll_request());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchListKeys,
    testing::Values(
        KeyCase{
            "EmptyListIgnoresEveryKey", 0, std::nullopt, {"down", "up", "enter"}, std::nullopt, {}},
        KeyCase{
            "UpWithoutSelectionSelectsTheNewestRow", 3, std::nullopt, {"up"}, 0, {{"M0", false}}},
        KeyCase{"DownWithoutSelectionSelectsTheNewestRow",
                3,
                std::nullopt,
                {"down"},
                0,
                {{"M0", false}}},
        KeyCase{"EnterWithoutSelectionDoesNothing", 3, std::nullopt, {"enter"}, std::nullopt, {}},
        KeyCase{"DownOnTheLastRowDoesNothing", 3, 2, {"down"}, 2, {}},
        KeyCase{"UpOnTheFirstRowDoesNothing", 3, 0, {"up"}, 0, {}},
        KeyCase{"DownThenEnterOpensTheNextRow",
                3,
                0,
                {"down", "enter"},
                1,
                {{"M1", false}, {"M1", true}}},
        KeyCase{"UpMovesBack", 3, 2, {"up", "up", "up"}, 0, {{"M1", false}, {"M0", false}}},
        KeyCase{
            "EnterReopensTheSameRow", 2, 1, {"enter", "enter"}, 1, {{"M1", true}, {"M1", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Clicking the already selected row still opens it. An index past the rows only takes focus: no
// event, no render, no change of selection.
TEST(MatchList, ClickTakesFocusSelectsAndOpensEvenTheSelectedRow) {
  Recorder r;
  r.list.set_match_rows(rows({"A", "B", "C"}), std::string("B"));
  r.reset_counts();

  r.list.click_match_row(1);
  r.list.click_match_row(2);
  r.list.click_match_row(3);  // beyond the rows: focus only
  EXPECT_EQ(r.focus_requests, 3);
  EXPECT_EQ(r.events, (std::vector<MatchListEvent>{{"B", true}, {"C", true}}));
  EXPECT_EQ(r.renders, 2);
  EXPECT_EQ(r.list.selected(), 2u);
  EXPECT_EQ(r.list.take_scroll_request(), 2u);
}

struct ReplaceCase {
  const char* name;
  std::vector<const char*> before;
  std::optional<std::string> before_key;
  std::vector<const char*> after;
  std::optional<std::string> after_key;
  std::optional<std::size_t> want_selected;
  bool want_render;
};

class MatchListReplace : public testing::TestWithParam<ReplaceCase> {};

// Replacing rows never emits events or scroll requests. It renders only when the rows or the
// resolved selection change, and the selection follows the key's id to its new index or is cleared
// when the id is absent.
TEST_P(MatchListReplace, KeepsMovesOrClearsTheSelection) {
  const ReplaceCase& c = GetParam();
  Recorder r;
  auto make = [](const std::vector<const char*>& ids) {
    std::vector<MatchRowModel> out;
    for (const char* id : ids) out.push_back(row(id));
    return out;
  };
  r.list.set_match_rows(make(c.before), c.before_key);
  r.reset_counts();

  r.list.set_match_rows(make(c.after), c.after_key);
  EXPECT_EQ(r.list.selected(), c.want_selected);
  EXPECT_EQ(r.renders, c.want_render ? 1 : 0);
  EXPECT_EQ(r.list.rows(), make(c.after));
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(r.list.scroll_request());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchListReplace,
    testing::Values(
        ReplaceCase{"EqualRowsSameKeyDrawNothing", {"A", "B"}, "B", {"A", "B"}, "B", 1, false},
        ReplaceCase{"EqualRowsMissingKeyClearAndDraw",
                    {"A", "B"},
                    "B",
                    {"A", "B"},
                    "Z",
                    std::nullopt,
                    true},
        ReplaceCase{"EqualRowsWithoutKeyClearAndDraw",
                    {"A", "B"},
                    "A",
                    {"A", "B"},
                    std::nullopt,
                    std::nullopt,
                    true},
        ReplaceCase{"MovedMatchKeepsItsSelectionAtItsNewIndex",
                    {"A", "B", "C"},
                    "C",
                    {"N", "A", "B", "C"},
                    "C",
                    3,
                    true},
        ReplaceCase{"NoRowsWithAKeyEmptyTheList", {"A"}, "A", {}, "A", std::nullopt, true},
        ReplaceCase{"NoRowsWithAKeyOnAnEmptyListDrawNothing",
                    {},
                    std::nullopt,
                    {},
                    "A",
                    std::nullopt,
                    false},
        ReplaceCase{"NoRowsWithoutKeyOnAnEmptyListDrawNothing",
                    {},
                    std::nullopt,
                    {},
                    std::nullopt,
                    std::nullopt,
                    false},
        ReplaceCase{
            "FirstOfTwoEqualIdsIsSelected", {}, std::nullopt, {"A", "B", "B"}, "B", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Equality covers every field, provisional and portrait included, so each single change renders
// once. Passing identical rows again does not.
TEST(MatchList, ARowThatDiffersInOneFieldIsNotEqual) {
  Recorder r;
  r.list.set_match_rows(rows({"A", "B"}), std::string("A"));
  r.reset_counts();
  auto changed = rows({"A", "B"});
  changed[1].provisional = true;
  r.list.set_match_rows(changed, std::string("A"));
  EXPECT_EQ(r.renders, 1);
  changed[1].portrait = std::filesystem::path("/p/Ahri.png");
  r.list.set_match_rows(changed, std::string("A"));
  EXPECT_EQ(r.renders, 2);
  r.list.set_match_rows(changed, std::string("A"));
  EXPECT_EQ(r.renders, 2);
}

// Worked example: for index 5 at offset 0, the row's bottom is 6 * 52 = 312, which is past 260, so
// the offset becomes 312 - 260 = 52. For index 14 at offset 500, the bottom is 780, giving 520.
// For index 3 at offset 520, the top is 156, so the view aligns with that top edge.
TEST(MatchList, NearestEdgeScrolling) {
  struct Case {
    double offset;
    double viewport;
    std::size_t index;
    double want;
  };
  // Rows of 52 px in a 260 px viewport (five rows).
  const Case cases[] = {
      {0, 260, 0, 0},       // visible: stays
      {0, 260, 4, 0},       // last wholly visible row: stays
      {0, 260, 5, 52},      // just below: aligned with the bottom edge
      {0, 260, 99, 4940},   // far below
      {520, 260, 11, 520},  // visible in the middle
      {520, 260, 3, 156},   // above: aligned with the top edge
      {530, 260, 10, 520},  // partly hidden at the top: top edge
      {500, 260, 14, 520},  // partly hidden at the bottom: bottom edge
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(nearest_edge_offset(c.offset, c.viewport, kMatchRowHeight, c.index), c.want)
        << c.offset << " " << c.index;
  }
}

// All three bindings belong to the "MatchList" context and the first one selects the previous row.
// The row background needs the second flag: with it alone the hover role is used, and with both
// flags the active role. The list border shows only when both flags are set.
TEST(MatchList, KeyBindingsAndColours) {
  ASSERT_EQ(match_list_key_bindings().size(), 3u);
  for (const MatchListKeyBinding& b : match_list_key_bindings()) EXPECT_EQ(b.context, "MatchList");
  EXPECT_EQ(match_list_key_bindings()[0].action, "match_list::SelectPrevious");
  EXPECT_FALSE(match_list_action_for_key("left"));

  EXPECT_EQ(match_row_tone_role(MatchRowTone::FirstPlace), "link");
  EXPECT_EQ(match_row_tone_role(MatchRowTone::Win), "success.background");
  EXPECT_EQ(match_row_tone_role(MatchRowTone::Loss), "danger.background");

  EXPECT_EQ(match_row_background_role(true, true), "list.active.background");
  EXPECT_EQ(match_row_background_role(false, true), "list.hover.background");
  EXPECT_FALSE(match_row_background_role(false, false));

  EXPECT_EQ(match_list_border_role(true, true), "ring");
  EXPECT_FALSE(match_list_border_role(true, false));  // focused by a click
  EXPECT_FALSE(match_list_border_role(false, true));
}

}  // namespace
}  // namespace th
