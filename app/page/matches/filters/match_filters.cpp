/*
 * Filters the match list and keeps its selection consistent. MatchFilters holds the placement, the
 * raw and folded search text and the seasons. apply_match_filters runs each entry through the
 * season window, queue scope and placement tests, then the champion search, keeping the indices of
 * visible entries. It then picks the selection, builds row models, hands them to the MatchList and
 * calls the hooks. A champion lookup built from statistics rows supplies display names, portraits
 * and search terms, with the name stored in each entry as the fallback. The file also supplies the
 * placement toggles and the palette roles of segment items.
 */
#include "app/page/matches/filters/match_filters.h"

#include <algorithm>

#include "app/text/banner_texts.h"
#include "core/search/search.h"
#include "core/statistics/statistics.h"

namespace th {
namespace {

constexpr auto kToggles = std::to_array<PlacementToggle>({
    {PlacementFilter::All, "matches-placement-all", "Tous"},
    {PlacementFilter::Top1, "matches-placement-top1", "Top 1"},
    {PlacementFilter::Wins, "matches-placement-wins", "Victoires"},
});

// Only entries with this format code are also compared by queue id when a format scope is set.
constexpr int32_t kOtherQueueCode = 3;

}  // namespace

std::span<const PlacementToggle> placement_toggles() {
  return kToggles;
}

// Selected wins over hovered; an item that is neither keeps the default background and only sets
// its text role.
SegmentItemRoles segment_item_roles(bool selected, bool hovered, bool focus_visible) {
  SegmentItemRoles roles;
  if (selected) {
    roles.background = "tab.active.background";
    roles.text = "tab.active.foreground";
  } else if (hovered) {
    roles.background = "accent.background";
    roles.text = "accent.foreground";
  } else {
    roles.text = "tab.foreground";
  }
  // The focus border uses the active text role on a selected item and the ring role otherwise.
  if (focus_visible) roles.border = selected ? "tab.active.foreground" : "ring";
  return roles;
}

MatchFilters new_match_search_input(std::vector<Season> seasons) {
  MatchFilters filters;
  // The query starts as the folded empty text, so it has the same form as a folded typed query.
  filters.query = fold_search_text("");
  filters.seasons = std::move(seasons);
  return filters;
}

void set_match_search_text(MatchFilters& filters, std::string_view raw_text) {
  filters.search_text = std::string(raw_text);
  filters.query = fold_search_text(raw_text);
  // Activity follows the raw text, so text made only of spaces still turns the search on.
  filters.search_active = !raw_text.empty();
}

bool set_match_placement(MatchFilters& filters, PlacementFilter value) {
  // Returns whether the placement changed; setting the same value again returns false.
  if (filters.placement == value) return false;
  filters.placement = value;
  return true;
}

void reset_match_filters(MatchFilters& filters) {
  filters.placement = PlacementFilter::All;
  // The placement is always reset, but the search fields only when a search is active.
  if (filters.search_active) {
    filters.query = fold_search_text("");
    filters.search_active = false;
    filters.search_text.clear();
  }
}

ChampionLookup build_champion_lookup(std::span<const ChampionStats> rows) {
  ChampionLookup lookup;
  lookup.reserve(rows.size());
  for (const ChampionStats& row : rows) {
    // Both the display name and the searchable name take the row's name; emplace keeps the first
    // row when ids repeat.
    lookup.emplace(row.id, ChampionLookupValue{row.key, row.name, row.portrait_path, row.name});
  }
  return lookup;
}

const std::string& champion_display_name(const ChampionLookup& lookup, uint32_t champion_id,
                                         const std::string& stored_name) {
  auto it = lookup.find(champion_id);
  // The returned reference points into the lookup or at stored_name, so it lives only as long as
  // they do.
  return it == lookup.end() ? stored_name : it->second.display_name;
}

std::optional<std::filesystem::path> champion_portrait(const ChampionLookup& lookup,
                                                       uint32_t champion_id) {
  auto it = lookup.find(champion_id);
  if (it == lookup.end()) return std::nullopt;
  return it->second.portrait;
}

bool champion_matches_query(const ChampionLookup& lookup, std::string_view query,
                            uint32_t champion_id, std::string_view stored_name) {
  auto it = lookup.find(champion_id);
  // An unknown champion is searched by its stored name, which is used as both the key and the
  // name.
  if (it == lookup.end()) return search_matches(query, stored_name, stored_name);
  return search_matches(query, it->second.key, it->second.name);
}

std::optional<std::pair<int64_t, int64_t>> match_season_window(const MatchFilters& filters,
                                                               const MatchScope& scope) {
  if (!scope.season) return std::nullopt;
  // No season in the scope means no window, so every entry passes; an unknown season gives the
  // window {0, 0}, where 0 <= t < 0 never holds, so every entry fails.
  return season_range(filters.seasons, *scope.season).value_or(std::pair<int64_t, int64_t>{0, 0});
}

namespace {

// The predicate's tests before the search.
bool passes_scope_and_placement(const MatchListEntry& entry, const MatchFilters& filters,
                                const MatchScope& scope,
                                const std::optional<std::pair<int64_t, int64_t>>& window) {
  // The window is half-open: it includes its start and excludes its end.
  if (window && !(window->first <= entry.started_at_ms && entry.started_at_ms < window->second))
    return false;
  if (scope.format) {
    if (entry.queue.format_code != scope.format->format_code) return false;
    if (scope.format->format_code == kOtherQueueCode &&
        entry.queue.queue_id != scope.format->queue_id)
      return false;
  }
  switch (filters.placement) {
    case PlacementFilter::All:
      break;
    case PlacementFilter::Top1:
      // Top1 needs placement exactly 1, while Wins reads only the win flag, so a first place
      // without the win flag fails Wins.
      if (entry.placement != 1) return false;
      break;
    case PlacementFilter::Wins:
      if (!entry.win) return false;
      break;
  }
  return true;
}

}  // namespace

bool match_passes_filters(const MatchListEntry& entry, const MatchFilters& filters,
                          const MatchScope& scope,
                          const std::optional<std::pair<int64_t, int64_t>>& window,
                          const ChampionLookup& lookup) {
  if (!passes_scope_and_placement(entry, filters, scope, window)) return false;
  if (filters.search_active &&
      !champion_matches_query(lookup, filters.query, entry.champion_id, entry.champion_name))
    return false;
  return true;
}

std::vector<MatchRowModel> build_match_rows(std::span<const MatchListEntry> entries,
                                            std::span<const std::size_t> visible,
                                            const ChampionLookup& lookup) {
  std::vector<MatchRowModel> rows;
  rows.reserve(visible.size());
  for (std::size_t index : visible) {
    // Each visible index must be in range of entries; apply_match_filters only produces such
    // indices.
    const MatchListEntry& entry = entries[index];
    MatchRowModel row;
    row.match_id = entry.match_id;
    row.champion_name = champion_display_name(lookup, entry.champion_id, entry.champion_name);
    row.portrait = champion_portrait(lookup, entry.champion_id);
    row.date_text = entry.date_text;
    row.placement_text = stored_placement_text(entry.placement);
    row.provisional = entry.provisional;
    // First place takes precedence over the win flag, as in in_game_row_tone.
    row.tone = entry.placement == 1 ? MatchRowTone::FirstPlace
               : entry.win          ? MatchRowTone::Win
                                    : MatchRowTone::Loss;
    rows.push_back(std::move(row));
  }
  return rows;
}

void apply_match_filters(MatchRowsState& state, const MatchFilters& filters,
                         const MatchScope& scope, const ChampionLookup& lookup, MatchList& list,
                         const MatchFilterHooks& hooks) {
  const auto window = match_season_window(filters, scope);
  std::span<const MatchListEntry> entries;
  if (state.entries) entries = *state.entries;

  // For a champion of the lookup the search result depends only on the champion: folding its
  // name and key once per champion instead of once per entry keeps a typed character cheap
  // with thousands of entries.
  std::unordered_map<uint32_t, bool> search_results;
  std::vector<std::size_t> visible;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MatchListEntry& entry = entries[i];
    if (!passes_scope_and_placement(entry, filters, scope, window)) continue;
    if (filters.search_active) {
      bool found = false;
      // Only lookup champions are cached, because their result depends on the id alone.
      if (lookup.contains(entry.champion_id)) {
        auto [it, fresh] = search_results.try_emplace(entry.champion_id, false);
        if (fresh)
          it->second =
              champion_matches_query(lookup, filters.query, entry.champion_id, entry.champion_name);
        found = it->second;
      } else {
        // Searched by the name stored with the match, which may differ between entries.
        found =
            champion_matches_query(lookup, filters.query, entry.champion_id, entry.champion_name);
      }
      if (!found) continue;
    }
    visible.push_back(i);
  }

  auto visible_has = [&](const std::string& id) {
    return std::any_of(visible.begin(), visible.end(),
                       [&](std::size_t i) { return entries[i].match_id == id; });
  };
  std::optional<std::string> first_visible;
  if (!visible.empty()) first_visible = entries[visible.front()].match_id;

  std::optional<std::string> selection;
  // A pending id is consumed, but one absent from all entries is put back to wait for a later
  // entry list.
  std::optional<std::string> pending = std::exchange(state.pending_match_id, std::nullopt);
  if (pending) {
    const bool held = std::any_of(entries.begin(), entries.end(),
                                  [&](const MatchListEntry& e) { return e.match_id == *pending; });
    if (held) {
      // A pending match that exists but is filtered out falls back to the first visible one.
      selection = visible_has(*pending) ? pending : first_visible;
    } else {
      state.pending_match_id = std::move(pending);
    }
  } else if (state.selected_match_id && visible_has(*state.selected_match_id)) {
    selection = state.selected_match_id;
  } else {
    // A selection that is filtered out moves to the first visible match, or to none when nothing
    // is visible.
    selection = first_visible;
  }

  std::vector<MatchRowModel> rows = build_match_rows(entries, visible, lookup);
  state.visible = std::move(visible);
  // Compared before assigning, so the selection hook fires only on a real change and is called
  // with requested false.
  const bool changed = state.selected_match_id != selection;
  if (changed) state.selected_match_id = selection;
  list.set_match_rows(std::move(rows), selection);
  if (changed && hooks.select_match_from_list) hooks.select_match_from_list(false);
  if (hooks.update_ring_state) hooks.update_ring_state();
}

bool shows_no_matching_matches(const MatchRowsState& state) {
  // True only when a non-empty entry list is fully hidden by the filters; no list or an empty list
  // gives false.
  return state.entries && !state.entries->empty() && state.visible.empty();
}

}  // namespace th
