#pragma once
// Which stored matches the match list shows and in what form: the placement toggle and the
// champion search of the matches screen, applied with the page's season and format choices to
// the account's entries (newest first); the selection kept or moved; the row models built and
// handed to the MatchList.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/page/matches/list/match_list.h"
#include "core/seasons/seasons.h"

namespace th {

struct ChampionStats;

enum class PlacementFilter : uint8_t {
  All = 0,   // every match
  Top1 = 1,  // placement 1, whatever the win flag
  Wins = 2,  // win flag set, whatever the placement
};

struct PlacementToggle {
  PlacementFilter value;
  std::string_view element_id;
  std::string_view label;
};

// The three toggles in display order.
std::span<const PlacementToggle> placement_toggles();

inline constexpr std::string_view kMatchSearchPlaceholder = "Rechercher";
inline constexpr std::string_view kNoMatchingMatchesText =
    "Aucune Partie ne correspond aux filtres";

struct MatchFilters {
  std::string query;            // folded search text
  std::vector<Season> seasons;  // copy of the season table, taken once
  std::string search_text;      // the search box's raw text
  bool search_active = false;   // the raw text is not empty
  PlacementFilter placement = PlacementFilter::All;
};

// The initial filters over a copy of the season table.
MatchFilters new_match_search_input(std::vector<Season> seasons);

// A new text in the search box: the query becomes its folded form and the search is active
// exactly when the raw text is not empty (a text of spaces is active with an empty query).
void set_match_search_text(MatchFilters& filters, std::string_view raw_text);

// A click on a placement toggle; false (nothing changes) when it is the current value.
bool set_match_placement(MatchFilters& filters, PlacementFilter value);

// Placement back to "Tous"; an active search is emptied.
void reset_match_filters(MatchFilters& filters);

// The palette roles of one segmented toggle item: selected, it takes the active tab colours;
// otherwise the tab text colour, and the accent colours while hovered. While it shows keyboard
// focus its border takes the active tab text colour (selected) or the focus outline.
struct SegmentItemRoles {
  std::optional<std::string_view> background;
  std::string_view text;
  std::optional<std::string_view> border;

  bool operator==(const SegmentItemRoles&) const = default;
};
SegmentItemRoles segment_item_roles(bool selected, bool hovered, bool focus_visible);

// The season and format chosen in the page's selects (shared with the statistics page).
struct MatchScope {
  std::optional<std::string> season;                 // none: "Toutes les Saisons"
  std::optional<MatchListEntry::QueueClass> format;  // none: "Tous les Formats"
};

// One champion as the match pages show it, from the rows of the current statistics.
struct ChampionLookupValue {
  std::string key;
  std::string name;
  std::optional<std::filesystem::path> portrait;
  std::string display_name;
};

using ChampionLookup = std::unordered_map<uint32_t, ChampionLookupValue>;

ChampionLookup build_champion_lookup(std::span<const ChampionStats> rows);

// The lookup's display name; the stored name for a champion the lookup does not hold.
const std::string& champion_display_name(const ChampionLookup& lookup, uint32_t champion_id,
                                         const std::string& stored_name);
std::optional<std::filesystem::path> champion_portrait(const ChampionLookup& lookup,
                                                       uint32_t champion_id);
// The folded query against the lookup's name and key, or against the stored name (as both
// name and key) for a champion the lookup does not hold.
bool champion_matches_query(const ChampionLookup& lookup, std::string_view query,
                            uint32_t champion_id, std::string_view stored_name);

// The window [start, end) of the chosen season; [0, 0) for a name the table does not hold,
// none without a chosen season.
std::optional<std::pair<int64_t, int64_t>> match_season_window(const MatchFilters& filters,
                                                               const MatchScope& scope);

// The predicate: season window, format (the queue number compared for code 3 only),
// placement, then the search while it is active.
bool match_passes_filters(const MatchListEntry& entry, const MatchFilters& filters,
                          const MatchScope& scope,
                          const std::optional<std::pair<int64_t, int64_t>>& window,
                          const ChampionLookup& lookup);

std::vector<MatchRowModel> build_match_rows(std::span<const MatchListEntry> entries,
                                            std::span<const std::size_t> visible,
                                            const ChampionLookup& lookup);

// The fields of the matches screen the filtering reads and writes.
struct MatchRowsState {
  std::optional<std::vector<MatchListEntry>> entries;  // newest first; none until loaded
  std::vector<std::size_t> visible;                    // entry indices in display order
  std::optional<std::string> selected_match_id;
  std::optional<std::string> pending_match_id;  // to select as soon as the entries hold it
};

// What the filtering asks of the page afterwards.
struct MatchFilterHooks {
  // The selected match changed (set, replaced or cleared); called with opened false.
  std::function<void(bool opened)> select_match_from_list;
  std::function<void()> update_ring_state;
};

// Recomputes the visible entries and the selection, pushes the rows into the list, then tells
// the page through the hooks.
void apply_match_filters(MatchRowsState& state, const MatchFilters& filters,
                         const MatchScope& scope, const ChampionLookup& lookup, MatchList& list,
                         const MatchFilterHooks& hooks);

// Whether the empty state shows: entries loaded and not empty, none visible.
bool shows_no_matching_matches(const MatchRowsState& state);

}  // namespace th
