#pragma once
// The match list of the matches screen: the rows of the stored matches that pass the filters,
// newest first, with one selected row moved by the arrow keys and opened by Enter or a click.
// The list reports every selection and opening to its owner as a MatchListEvent; it never
// decides which recap is shown. Plain state: the Qt side only draws it and forwards input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/worker/worker_message.h"

namespace th {

// The colour of a row's placement text.
enum class MatchRowTone : uint8_t {
  FirstPlace = 0,  // link colour
  Win = 1,         // success colour
  Loss = 2,        // danger colour
};

// The display model of one visible row.
struct MatchRowModel {
  std::string match_id;  // the row's key
  std::optional<std::filesystem::path> portrait;
  std::string champion_name;
  std::string date_text;
  std::string placement_text;
  bool provisional = false;
  MatchRowTone tone = MatchRowTone::Loss;

  bool operator==(const MatchRowModel&) const = default;
};

// What the list tells its owner: the selection moved (open false) or the user asked to open the
// match (open true).
struct MatchListEvent {
  std::string match_id;
  bool open = false;

  bool operator==(const MatchListEvent&) const = default;
};

// The actions of the list's key context.
enum class MatchListAction : uint8_t { SelectPrevious, SelectNext, OpenSelected };

struct MatchListKeyBinding {
  std::string_view key;
  std::string_view action;
  std::string_view context;
  MatchListAction value;
};

inline constexpr std::string_view kMatchListKeyContext = "MatchList";
inline constexpr double kMatchRowHeight = 52.0;
// The mark of a provisional match, under its placement.
inline constexpr std::string_view kProvisionalMark = "Provisoire";

// The key bindings of the list, registered once at launch: "up", "down" and "enter".
std::span<const MatchListKeyBinding> match_list_key_bindings();
// The action bound to a key name in the list's context, if any.
std::optional<MatchListAction> match_list_action_for_key(std::string_view key);

// The scroll offset that brings row `index` into a viewport of `viewport` px showing the list
// from `offset` (rows of `row_height` px): a row above the view is aligned with its top edge, a
// row below it with its bottom edge, and a wholly visible row leaves the offset as it is.
double nearest_edge_offset(double offset, double viewport, double row_height, std::size_t index);

// The palette key of a tone's placement colour.
std::string_view match_row_tone_role(MatchRowTone tone);

// The background role of a row: the selected-row fill for the selected row, the row-hover fill
// for another row under the pointer, none (transparent) otherwise.
std::optional<std::string_view> match_row_background_role(bool selected, bool hovered);

// The list's border colour role: the focus outline while the list holds the keyboard focus and
// the last input came from the keyboard (a click that focuses the list does not colour it);
// none (transparent) otherwise.
std::optional<std::string_view> match_list_border_role(bool focused, bool last_input_keyboard);

class MatchList {
 public:
  using EventHandler = std::function<void(const MatchListEvent&)>;
  using Notify = std::function<void()>;

  MatchList() = default;

  // The owner's subscription to the list's events.
  void subscribe(EventHandler handler) { handlers_.push_back(std::move(handler)); }
  // Called whenever the list must be drawn again.
  void on_render_needed(Notify notify) { render_needed_ = std::move(notify); }
  // Called when a click asks for the keyboard focus.
  void on_focus_requested(Notify focus) { focus_requested_ = std::move(focus); }

  // Replaces the rows and puts the selection on the row whose match id is `key`. An equal list
  // with the same resulting selection changes nothing and draws nothing. Never scrolls and emits
  // no event.
  void set_match_rows(std::vector<MatchRowModel> rows, std::optional<std::string> key);

  // Moves the selection by -1 or +1; without a selection the first row is selected whatever the
  // step.
  void move_match_selection(int step);
  void select_previous_match() { move_match_selection(-1); }
  void select_next_match() { move_match_selection(1); }
  void open_selected_match();
  void click_match_row(std::size_t index);
  void run_action(MatchListAction action);

  const std::vector<MatchRowModel>& rows() const { return rows_; }
  std::optional<std::size_t> selected() const { return selected_; }

  // Scrolls back to the first row at the next layout; the selection stays.
  void scroll_to_first_row();

  // The row to bring into view at the next layout, taken once.
  std::optional<std::size_t> take_scroll_request();
  std::optional<std::size_t> scroll_request() const { return scroll_request_; }

 private:
  void select_and_reveal(std::size_t index, bool open);
  void send(const MatchListEvent& event);
  void render();

  std::optional<std::size_t> selected_;
  std::vector<MatchRowModel> rows_;
  std::optional<std::size_t> scroll_request_;
  std::vector<EventHandler> handlers_;
  Notify render_needed_;
  Notify focus_requested_;
};

}  // namespace th
