#pragma once
// The matches screen's state and layout: the match list with its filters beside the recap of the
// selected match from 900 px of window width, one column below that with the list opening over
// the recap behind the "Parties" button. The page keeps the state and drives the jobs; this
// module says what the screen draws from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/page/matches/filters/match_filters.h"
#include "app/page/matches/list/match_list.h"
#include "app/page/matches/recap/recap_pane.h"
#include "core/seasons/seasons.h"

namespace th {

// The right-hand pane, with the detail state it stands for: 0 to 4 a recap is shown (the value is
// the state of its death-recap fetch), 5 nothing selected, 6 loading, 7 the match is no longer
// stored, 8 the recap failed.
struct DetailNone {};
struct DetailRecap {
  std::string match_id;
  std::shared_ptr<recap::RecapPane> pane;
  std::shared_ptr<const MatchRecap> recap;  // the shown recap
  recap::DeathRecapFetch fetch;             // its death recaps
};
struct DetailLoading {
  bool opened = false;  // `recap_requested`: the user asked for this match from the list
};
struct DetailMissing {};
struct DetailFailed {
  std::string text;  // "Récapitulatif indisponible : {}"
};
using MatchDetail =
    std::variant<DetailNone, DetailRecap, DetailLoading, DetailMissing, DetailFailed>;

// The detail state's number.
uint8_t detail_state(const MatchDetail& detail);

// A death-recap request: the shown recap and whether its timeline may be fetched.
struct DeathRecapRequest {
  std::shared_ptr<const MatchRecap> recap;
  bool fetch = false;
};

inline constexpr std::string_view kRecapLoadingText = "Chargement du récapitulatif…";
inline constexpr std::string_view kMatchMissingText = "Cette Partie n’est plus enregistrée.";
inline constexpr std::string_view kNoAccountText = "Compte indisponible";
inline constexpr std::string_view kMatchesLoadingText = "Chargement des Parties…";
inline constexpr std::string_view kNoStoredMatchText = "Aucune Partie enregistrée";
inline constexpr std::string_view kListToggleLabel = "Parties";
// At this window width and above the list and the recap stand side by side.
inline constexpr double kWideLayoutMinWidth = 900.0;

std::string recap_failed_text(std::string_view message);
std::string match_rows_failed_text(std::string_view message);

// The matches-screen group of the page.
struct MatchesState {
  MatchDetail detail = DetailNone{};
  // The entries (`match_entries`: newest first, none until loaded), the visible entry indices in
  // display order (their count is `visible_match_count`), `selected_match` and `wanted_match`:
  // the fields the filtering reads and writes.
  MatchRowsState rows;
  // `matches_query` with whether the typed text is empty, and `placement_filter`.
  MatchFilters filters;
  std::optional<std::string> listed_account;  // the puuid whose matches are listed
  std::optional<std::string> matches_error;   // "Parties indisponibles : {}"
  std::shared_ptr<MatchList> list = std::make_shared<MatchList>();
  SharedCatalog shared_catalog;
  uint64_t recap_generation = 0;
  uint64_t match_rows_generation = 0;
  bool match_rows_in_flight = false;
  bool match_rows_pending = false;
  bool match_rows_stale = true;
  bool recap_in_flight = false;
  bool recap_pending = false;
  bool death_recap_in_flight = false;
  std::optional<DeathRecapRequest> pending_death_recap;
  std::optional<std::string> last_forced_death_recap;
  bool list_overlay_open = false;  // narrow layout only
  bool list_pane_shown = false;    // the list pane was part of the last frame
};

// The state built once with the page, over a copy of the season table.
MatchesState new_match_list(std::vector<Season> seasons);

// What the body of the screen shows, by the first case that applies.
enum class MatchesContent : uint8_t {
  NoAccount,    // "Compte indisponible"
  LoadError,    // entries never loaded, the load error alone
  LoadingRows,  // "Chargement des Parties…"
  NoMatch,      // "Aucune Partie enregistrée"
  Panes,
};

struct MatchesLayout {
  MatchesContent content = MatchesContent::NoAccount;
  bool error_line = false;  // the load error above loaded entries
  bool wide = false;
  bool list_pane = false;            // the list pane is built this frame
  bool release_list_images = false;  // the pane just left: empty the list's image cache after
                                     // this frame
};

// The layout of one frame at window width `width`; records whether the list pane was built.
MatchesLayout layout_matches_screen(MatchesState& state, double width);

// Click on "matches-list-toggle".
void toggle_match_list_pane(MatchesState& state);

// The chevron of the toggle: down while the list is closed, up while it is open.
std::string_view list_toggle_icon(const MatchesState& state);

}  // namespace th
