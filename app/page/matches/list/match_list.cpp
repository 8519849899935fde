/*
 * Holds the rows and the selection of the match list and reports changes through hooks.
 * set_match_rows replaces the rows from the filtering without scrolling or sending an event. Keys,
 * clicks and Enter all go through select_and_reveal, which sets the selection and a pending
 * scroll, notifies subscribers, then asks for a redraw. Every state change ends in render(), which
 * only calls the owner's render hook. Key names map to actions through a fixed binding table that
 * run_action dispatches.
 */
#include "app/page/matches/list/match_list.h"

#include <algorithm>
#include <array>

namespace th {
namespace {

// match_list_action_for_key scans this table in order, and the first entry whose key equals the
// name wins.
constexpr auto kBindings = std::to_array<MatchListKeyBinding>({
    {"up", "match_list::SelectPrevious", kMatchListKeyContext, MatchListAction::SelectPrevious},
    {"down", "match_list::SelectNext", kMatchListKeyContext, MatchListAction::SelectNext},
    {"enter", "match_list::OpenSelected", kMatchListKeyContext, MatchListAction::OpenSelected},
});

}  // namespace

std::span<const MatchListKeyBinding> match_list_key_bindings() {
  return kBindings;
}

std::optional<MatchListAction> match_list_action_for_key(std::string_view key) {
  for (const MatchListKeyBinding& binding : kBindings) {
    if (binding.key == key) return binding.value;
  }
  return std::nullopt;
}

// With 52 px rows and index 3, top is 156 and bottom is 208. At offset 200 the row is above the
// view, so the result is 156. At offset 0 with a 100 px viewport, 208 > 100, so the result is 108.
// At offset 100 with a 200 px viewport the row fits and 100 is returned.
double nearest_edge_offset(double offset, double viewport, double row_height, std::size_t index) {
  const double top = static_cast<double>(index) * row_height;
  const double bottom = top + row_height;
  if (top < offset) return top;
  if (bottom > offset + viewport) return std::max(0.0, bottom - viewport);
  return offset;
}

// Loss, and any value the switch does not name, falls through to the danger role.
std::string_view match_row_tone_role(MatchRowTone tone) {
  switch (tone) {
    case MatchRowTone::FirstPlace:
      return "link";
    case MatchRowTone::Win:
      return "success.background";
    case MatchRowTone::Loss:
      break;
  }
  return "danger.background";
}

std::optional<std::string_view> match_row_background_role(bool selected, bool hovered) {
  if (selected) return std::string_view("list.active.background");
  if (hovered) return std::string_view("list.hover.background");
  return std::nullopt;
}

std::optional<std::string_view> match_list_border_role(bool focused, bool last_input_keyboard) {
  if (focused && last_input_keyboard) return std::string_view("ring");
  return std::nullopt;
}

// The selection goes to the first row whose match_id equals the key. A key no row holds, or no
// key, leaves no selection.
void MatchList::set_match_rows(std::vector<MatchRowModel> rows, std::optional<std::string> key) {
  std::optional<std::size_t> selection;
  if (key && !rows.empty()) {
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const MatchRowModel& row) { return row.match_id == *key; });
    if (it != rows.end()) selection = static_cast<std::size_t>(it - rows.begin());
  }
  // A key with no rows clears everything, but returns early without drawing when the list is
  // already empty and unselected.
  if (key && rows.empty()) {
    if (rows_.empty() && !selected_) return;
    rows_.clear();
    selected_.reset();
    render();
    return;
  }
  // Equal rows and an equal selection skip the redraw, so refiltering to the same result costs
  // nothing.
  if (rows == rows_ && selection == selected_) return;
  rows_ = std::move(rows);
  selected_ = selection;
  render();
}

// Example: selected 0 with step -1 gives target 0, which equals i, so nothing happens. Selected 4
// of 5 rows with step +1 clamps to 4, so nothing happens. The forward sum saturates at SIZE_MAX
// instead of wrapping. With rows but no selection, row 0 is chosen.
void MatchList::move_match_selection(int step) {
  std::size_t target = 0;
  if (selected_) {
    const std::size_t i = *selected_;
    if (step < 0) {
      const auto back = static_cast<std::size_t>(-static_cast<long long>(step));
      target = i > back ? i - back : 0;
    } else {
      const auto forward = static_cast<std::size_t>(step);
      target = forward > SIZE_MAX - i ? SIZE_MAX : i + forward;
    }
    target = std::min(target, rows_.empty() ? std::size_t{0} : rows_.size() - 1);
    // The second test catches a selection left over on an empty list, where the clamp yields 0 and
    // no row exists.
    if (target == i || target >= rows_.size()) return;
  } else if (rows_.empty()) {
    return;
  }
  select_and_reveal(target, false);
}

// This guards against a selection index beyond the current rows.
void MatchList::open_selected_match() {
  if (!selected_ || *selected_ >= rows_.size()) return;
  select_and_reveal(*selected_, true);
}

void MatchList::click_match_row(std::size_t index) {
  // Focus is requested before the range check, so even a click on a missing row focuses the list.
  if (focus_requested_) focus_requested_();
  if (index >= rows_.size()) return;
  select_and_reveal(index, true);
}

void MatchList::run_action(MatchListAction action) {
  switch (action) {
    case MatchListAction::SelectPrevious:
      select_previous_match();
      return;
    case MatchListAction::SelectNext:
      select_next_match();
      return;
    case MatchListAction::OpenSelected:
      open_selected_match();
      return;
  }
}

// Only the scroll target changes. The selection stays, and no event is sent.
void MatchList::scroll_to_first_row() {
  scroll_request_ = 0;
  render();
}

// The request is cleared as it is read, so each scroll is performed once.
std::optional<std::size_t> MatchList::take_scroll_request() {
  std::optional<std::size_t> request = scroll_request_;
  scroll_request_.reset();
  return request;
}

// The selection and the scroll are set before handlers run, so subscribers reading selected() see
// the new row. Drawing comes last.
void MatchList::select_and_reveal(std::size_t index, bool open) {
  selected_ = index;
  scroll_request_ = index;
  send(MatchListEvent{rows_[index].match_id, open});
  render();
}

// Handlers run in subscription order.
void MatchList::send(const MatchListEvent& event) {
  for (const EventHandler& handler : handlers_) handler(event);
}

// Without a render hook, state changes are kept but nothing is drawn.
void MatchList::render() {
  if (render_needed_) render_needed_();
}

}  // namespace th
