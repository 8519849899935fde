#pragma once
// The recap pane's state: the model it draws, the expanded player (by flat index) and the
// one-time centring of the local player's row; plus the small layout rules the pane's view
// follows. The pane reads no store and formats no numbers: everything comes from the model.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/page/matches/recap/recap_model.h"

namespace th::recap {

inline constexpr std::string_view kProvisionalPill = "Provisoire";
inline constexpr std::string_view kItemsLabel = "Objets";
inline constexpr std::string_view kAugmentsLabel = "Améliorations";
// The augments strip is filled with empty boxes up to this count.
inline constexpr std::size_t kAugmentBoxes = 6;

class RecapPane {
 public:
  using Notify = std::function<void()>;

  // `centre`: the first render centres the local player's row (the match was opened from the
  // list while its recap loaded).
  RecapPane(RecapModel model, bool centre);

  // Called whenever the pane must be drawn again.
  void on_render_needed(Notify notify) { notify_ = std::move(notify); }

  const RecapModel& model() const { return model_; }
  std::optional<std::size_t> expanded() const { return expanded_; }

  // A new model: `expanded` is kept for a rebuild of the same recap, or set to what
  // `find_recap_player` found for a new recap of the same match.
  void replace_model(RecapModel model, std::optional<std::size_t> expanded);
  void replace_model(RecapModel model) { replace_model(std::move(model), expanded_); }

  // The user opened the shown match again: centre the local player's row once more.
  void centre_again();

  // Click on a player row: expands it, or collapses it when it is the expanded one.
  void toggle_recap_player(std::size_t index);

  // Read and cleared by each render: true when this render centres the local row.
  bool take_centre_pending();
  bool centre_pending() const { return centre_pending_; }

  // Flat index of the local player, if the model has one.
  std::optional<std::size_t> local_player() const;

 private:
  void notify();

  RecapModel model_;
  std::optional<std::size_t> expanded_;
  bool centre_pending_ = false;
  Notify notify_;
};

// Where the scroll offset goes to centre a row line: `offset` is the current vertical offset
// (0 at the top, negative when scrolled down), `max_offset` the largest scroll distance. The
// target is clamped to [-max_offset, 0]; none when it is within half a pixel of `offset`.
std::optional<double> centring_target(double offset, double viewport_top, double viewport_height,
                                      double line_top, double line_height, double max_offset);

// The parts of a player's row line, in order: the identity block (no width of its own, at least
// 238 px, taking the room its line leaves), the stat columns "Niveau" (72), "K/D/A" (120) and
// "Dégâts aux champions" (180), which never change width, then the chevron.
inline constexpr std::size_t kRowLineParts = 5;
inline constexpr double kRowLineGap = 12;     // between parts on a line
inline constexpr double kRowLineLineGap = 4;  // between wrapped lines
inline constexpr double kIdentityMinWidth = 238;

struct RowLinePlace {
  std::size_t line = 0;  // from 0
  double x = 0;
  double width = 0;
};

// Where the parts of a row line `width` px wide go: each part goes on the current line when it
// fits there after the gap, else it starts the next line (a part wider than the whole line has
// a line of its own and reaches past its end); on each line the identity block takes the room
// the other parts leave. `chevron_width` is the chevron's own width.
std::array<RowLinePlace, kRowLineParts> row_line_places(double width, double chevron_width);

struct RowLineTops {
  std::array<double, kRowLineParts> tops{};
  double height = 0;  // of all lines
};

// The tops of the parts placed by `row_line_places`, each part of height `heights[i]` centred
// in its line, a line as tall as its tallest part; the lines one under the other.
RowLineTops row_line_tops(const std::array<RowLinePlace, kRowLineParts>& places,
                          const std::array<double, kRowLineParts>& heights);

// The empty boxes after `augments` frames: up to six boxes in the strip.
std::size_t augment_fillers(std::size_t augments);

// "Détails de {}" with the champion name: the row line's tooltip.
std::string player_row_tooltip(std::string_view champion_name);

}  // namespace th::recap
