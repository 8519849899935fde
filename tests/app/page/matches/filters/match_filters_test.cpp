/*
 * Checks how matches are filtered and listed. A table of cases drives match_passes_filters through
 * seasons, formats, placement toggles and search. Each case follows the order the code needs:
 * build the filters from the seasons, set placement and search text, derive the season window from
 * filters and scope, then test one entry. Other tests cover search-text folding, segment colour
 * roles, row building and the champion lookup helpers. The Screen fixture records the hook calls
 * and renders made by apply_match_filters as it keeps the selection in step with what stays
 * visible.
 */
#include "app/page/matches/filters/match_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/statistics/statistics.h"

namespace th {
namespace {

// One day in milliseconds, 86,400,000. The 1000LL operand makes the product 64-bit, like the
// timestamps it is added to.
constexpr int64_t kDay = 24 * 3600 * 1000LL;

// Neither season gives an end date. The table expects S1 to stop exactly where S2 starts, and S2,
// the last season, never to end.
std::vector<Season> seasons() {
  return {Season{"S1", CalendarDate{2025, 1, 8}, std::nullopt},
          Season{"S2", CalendarDate{2025, 4, 30}, std::nullopt}};
}

// Millisecond starts of the two seasons, used as exact boundaries: kS1 is in S1, kS1 - 1 is not,
// and kS2 belongs only to S2.
const int64_t kS1 = start_ms(CalendarDate{2025, 1, 8});
const int64_t kS2 = start_ms(CalendarDate{2025, 4, 30});

// By default an entry is a fourth-place loss in queue {0, 1750}. date_text is derived from the id
// so row tests can check it was carried over unchanged.
MatchListEntry entry(std::string id, uint32_t champion, std::string name, int64_t start,
                     uint8_t placement = 4, bool win = false,
                     MatchListEntry::QueueClass queue = {0, 1750}) {
  MatchListEntry e;
  e.match_id = std::move(id);
  e.champion_id = champion;
  e.champion_name = std::move(name);
  e.started_at_ms = start;
  e.placement = placement;
  e.win = win;
  e.queue = queue;
  e.date_text = "date " + e.match_id;
  return e;
}

// Id 81 is the only champion with a portrait. For id 59 the key "JarvanIV" differs from the shown
// name "Jarvan IV", which the PartOfTheKey case relies on.
ChampionLookup lookup() {
  ChampionLookup l;
  l[81] = {"Ezreal", "Ezreal", std::filesystem::path("/portraits/Ezreal.png"), "Ezreal"};
  l[12] = {"Alistar", "Alistar", std::nullopt, "Alistar"};
  l[59] = {"JarvanIV", "Jarvan IV", std::nullopt, "Jarvan IV"};
  return l;
}

// An empty season or format means that part of the scope is not restricted. passes is the expected
// result of match_passes_filters.
struct PredicateCase {
  const char* name;
  MatchListEntry entry;
  std::optional<std::string> season;
  std::optional<MatchListEntry::QueueClass> format;
  PlacementFilter placement;
  std::optional<std::string> search;  // raw text typed in the box
  bool passes;
};

class MatchPredicate : public testing::TestWithParam<PredicateCase> {};

// The season window is computed after the search text is set, from the same filters and scope
// passed to the predicate, just as a real caller would do it.
TEST_P(MatchPredicate, Decides) {
  const PredicateCase& c = GetParam();
  MatchFilters filters = new_match_search_input(seasons());
  filters.placement = c.placement;
  if (c.search) set_match_search_text(filters, *c.search);
  const MatchScope scope{c.season, c.format};
  const auto window = match_season_window(filters, scope);
  EXPECT_EQ(match_passes_filters(c.entry, filters, scope, window, lookup()), c.passes);
}

// One day into S1, Ezreal, default queue {0, 1750}, fourth place, not a win.
const MatchListEntry kPlain = entry("M", 81, "Ezreal", kS1 + kDay);

INSTANTIATE_TEST_SUITE_P(
    Table, MatchPredicate,
    testing::Values(
        PredicateCase{"NoFilterKeepsAll", kPlain, {}, {}, PlacementFilter::All, {}, true},
        // Season windows in UTC.
        PredicateCase{"SeasonStartAtMidnightIsIn",
                      entry("M", 81, "Ezreal", kS1),
                      "S1",
                      {},
                      PlacementFilter::All,
                      {},
                      true},
        PredicateCase{"JustBeforeTheSeasonIsOut",
                      entry("M", 81, "Ezreal", kS1 - 1),
                      "S1",
                      {},
                      PlacementFilter::All,
                      {},
                      false},
        PredicateCase{"NextSeasonStartIsOut",
                      entry("M", 81, "Ezreal", kS2),
                      "S1",
                      {},
                      PlacementFilter::All,
                      {},
                      false},
        PredicateCase{"NextSeasonStartIsInTheNext",
                      entry("M", 81, "Ezreal", kS2),
                      "S2",
                      {},
                      PlacementFilter::All,
                      {},
                      true},
        PredicateCase{"LastSeasonNeverEnds",
                      entry("M", 81, "Ezreal", INT64_MAX - 1),
                      "S2",
                      {},
                      PlacementFilter::All,
                      {},
                      true},
        PredicateCase{"UnknownSeasonLetsNothingThrough",
                      entry("M", 81, "Ezreal", 0),
                      "S9",
                      {},
                      PlacementFilter::All,
                      {},
                      false},
        // Formats: the queue number counts for code 3 only.
        PredicateCase{"OtherCodeIsHidden",
                      kPlain,
                      {},
                      MatchListEntry::QueueClass{1, 1740},
                      PlacementFilter::All,
                      {},
                      false},
        PredicateCase{"QueueNumberIgnoredBelowCode3",
                      kPlain,
                      {},
                      MatchListEntry::QueueClass{0, 9999},
                      PlacementFilter::All,
                      {},
                      true},
        PredicateCase{"Code3SameQueueShown",
                      entry("M", 81, "Ezreal", 0, 4, false, {3, 1810}),
                      {},
                      MatchListEntry::QueueClass{3, 1810},
                      PlacementFilter::All,
                      {},
                      true},
        PredicateCase{"Code3OtherQueueHidden",
                      entry("M", 81, "Ezreal", 0, 4, false, {3, 1811}),
                      {},
                      MatchListEntry::QueueClass{3, 1810},
                      PlacementFilter::All,
                      {},
                      false},
        // Placement toggles.
        PredicateCase{"Top1IgnoresTheWinFlag",
                      entry("M", 81, "Ezreal", 0, 1, false),
                      {},
                      {},
                      PlacementFilter::Top1,
                      {},
                      true},
        PredicateCase{"Top1HidesASecondPlaceWin",
                      entry("M", 81, "Ezreal", 0, 2, true),
                      {},
                      {},
                      PlacementFilter::Top1,
                      {},
                      false},
        PredicateCase{"WinsIgnoresThePlacement",
                      entry("M", 81, "Ezreal", 0, 4, true),
                      {},
                      {},
                      PlacementFilter::Wins,
                      {},
                      true},
        PredicateCase{"WinsHidesALoss",
                      entry("M", 81, "Ezreal", 0, 1, false),
                      {},
                      {},
                      PlacementFilter::Wins,
                      {},
                      false},
        // Search, both sides folded.
        PredicateCase{"OnlySpacesHideNothing", kPlain, {}, {}, PlacementFilter::All, "   ", true},
        PredicateCase{
            "AccentedCapitalsFindTheName", kPlain, {}, {}, PlacementFilter::All, "ÉZ", true},
        PredicateCase{"PartOfTheKey",
                      entry("M", 59, "Jarvan IV", 0),
                      {},
                      {},
                      PlacementFilter::All,
                      "jarvaniv",
                      true},
        PredicateCase{
            "WholeAlias", entry("M", 12, "Alistar", 0), {}, {}, PlacementFilter::All, "Cow", true},
        PredicateCase{"PartOfAnAliasIsNotEnough",
                      entry("M", 12, "Alistar", 0),
                      {},
                      {},
                      PlacementFilter::All,
                      "co",
                      false},
        PredicateCase{"OtherChampionHidden", kPlain, {}, {}, PlacementFilter::All, "ali", false},
        PredicateCase{"ChampionOutsideTheLookupUsesTheStoredName",
                      entry("M", 999, "Nouvelle Championne", 0),
                      {},
                      {},
                      PlacementFilter::All,
                      "championne",
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// "  Kai'Sa " folds to "kaisa": trimmed, lowercased and without the apostrophe. Empty text turns
// the search off again.
TEST(MatchFilters, SearchTextAndToggles) {
  MatchFilters f = new_match_search_input(seasons());
  EXPECT_EQ(f.query, "");
  EXPECT_FALSE(f.search_active);
  set_match_search_text(f, "  Kai'Sa ");
  EXPECT_EQ(f.query, "kaisa");
  EXPECT_TRUE(f.search_active);
  set_match_search_text(f, "");
  EXPECT_FALSE(f.search_active);

  EXPECT_FALSE(set_match_placement(f, PlacementFilter::All));  // the current value
  // set_match_placement returns true only when the value actually changes, so callers can skip a
  // refresh otherwise.
  EXPECT_TRUE(set_match_placement(f, PlacementFilter::Wins));
  set_match_search_text(f, "ez");
  // A reset clears the raw search_text as well as the folded query and the placement.
  reset_match_filters(f);
  EXPECT_EQ(f.placement, PlacementFilter::All);
  EXPECT_FALSE(f.search_active);
  EXPECT_EQ(f.query, "");
  EXPECT_EQ(f.search_text, "");

  // The toggles are ordered All, Top1, Wins; their element ids are what the view tests click.
  ASSERT_EQ(placement_toggles().size(), 3u);
  EXPECT_EQ(placement_toggles()[1].element_id, "matches-placement-top1");
  EXPECT_EQ(placement_toggles()[2].label, "Victoires");
}

// The first flag outranks the second for colours: both true give the tab-active pair, the second
// alone gives the accent pair, neither leaves no background. The third flag only adds a border,
// "tab.active.foreground" when the first flag is set and "ring" otherwise.
TEST(MatchFilters, SegmentItemRoles) {
  using R = SegmentItemRoles;
  EXPECT_EQ(segment_item_roles(true, true, false),
            (R{"tab.active.background", "tab.active.foreground", std::nullopt}));
  EXPECT_EQ(segment_item_roles(false, true, false),
            (R{"accent.background", "accent.foreground", std::nullopt}));
  EXPECT_EQ(segment_item_roles(false, false, false),
            (R{std::nullopt, "tab.foreground", std::nullopt}));
  EXPECT_EQ(segment_item_roles(true, false, true).border, "tab.active.foreground");
  EXPECT_EQ(segment_item_roles(false, false, true).border, "ring");
}

// For a champion in the lookup, its name replaces the stored one. Placement 1 gives the FirstPlace
// tone even on a loss, a second-place win gives Win, an eighth-place loss gives Loss, and
// placement 0 is shown as "-".
TEST(MatchFilters, RowsCarryTheLookupsNamePortraitAndTone) {
  const std::vector<MatchListEntry> entries = {
      entry("A", 81, "ezreal-stored", 3, 1, false),
      entry("B", 999, "Inconnu", 2, 2, true),
      entry("C", 12, "Alistar", 1, 8, false),
      entry("D", 12, "Alistar", 1, 0, false),
  };
  // A copy of the entries, with only the first one marked provisional, to show the flag is copied
  // per row.
  auto p = entries;
  p[0].provisional = true;
  // Every index is visible, so the rows come out in this index order.
  const std::vector<std::size_t> visible = {0, 1, 2, 3};
  auto rows = build_match_rows(p, visible, lookup());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].champion_name, "Ezreal");
  EXPECT_EQ(rows[0].portrait, std::filesystem::path("/portraits/Ezreal.png"));
  EXPECT_EQ(rows[0].placement_text, "1ᵉʳ");
  EXPECT_TRUE(rows[0].provisional);
  EXPECT_EQ(rows[0].tone, MatchRowTone::FirstPlace);
  EXPECT_EQ(rows[0].date_text, "date A");
  EXPECT_EQ(rows[1].champion_name, "Inconnu");
  EXPECT_FALSE(rows[1].portrait);
  EXPECT_EQ(rows[1].placement_text, "2ᵉ");
  EXPECT_EQ(rows[1].tone, MatchRowTone::Win);
  EXPECT_FALSE(rows[2].portrait);  // in the lookup, without a portrait
  EXPECT_EQ(rows[2].placement_text, "8ᵉ");
  EXPECT_EQ(rows[2].tone, MatchRowTone::Loss);
  EXPECT_EQ(rows[3].placement_text, "-");  // no placement stored
}

// The matches screen around the filtering: the list, the page's hooks and the state.
struct Screen {
  // Holds the optional entries, the visible indices and the selected and pending match ids that
  // apply_match_filters reads and rewrites.
  MatchRowsState state;
  MatchFilters filters = new_match_search_input(seasons());
  MatchScope scope;
  MatchList list;
  // These count the selection hook, the ring hook and the list's render requests, so tests can
  // tell a real change from a no-op.
  int selects = 0;
  int ring_updates = 0;
  int renders = 0;

  Screen() {
    list.on_render_needed([this] { ++renders; });
    // Stored newest first: N3 (first place, win) and N2 (third, win) are in S2, and N1 (fifth,
    // loss) is in S1.
    state.entries = std::vector<MatchListEntry>{
        entry("N3", 81, "Ezreal", kS2 + 3 * kDay, 1, true),
        entry("N2", 12, "Alistar", kS2 + 2 * kDay, 3, true),
        entry("N1", 81, "Ezreal", kS1 + kDay, 5, false),
    };
  }
  void apply() {
    // The first hook receives an opened flag. Filtering only selects a row and never opens it, so
    // every call must pass false.
    MatchFilterHooks hooks{[this](bool opened) {
                             EXPECT_FALSE(opened);
                             ++selects;
                           },
                           [this] { ++ring_updates; }};
    apply_match_filters(state, filters, scope, lookup(), list, hooks);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> ids;
    for (const MatchRowModel& r : list.rows()) ids.push_back(r.match_id);
    return ids;
  }
};

// With no filter, every entry shows in stored order, the newest is selected and each hook runs
// once. Applying again calls the ring hook again but neither selects nor renders, because nothing
// changed.
TEST(ApplyMatchFilters, EveryEntryNewestFirstAndTheNewestSelected) {
  Screen s;
  s.apply();
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"N3", "N2", "N1"}));
  EXPECT_EQ(s.state.visible, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(s.state.selected_match_id, "N3");
  EXPECT_EQ(s.list.selected(), 0u);
  EXPECT_EQ(s.selects, 1);
  EXPECT_EQ(s.ring_updates, 1);
  EXPECT_FALSE(shows_no_matching_matches(s.state));

  // The same filtering again changes nothing: no selection call, no render.
  const int renders = s.renders;
  s.apply();
  EXPECT_EQ(s.selects, 1);
  EXPECT_EQ(s.ring_updates, 2);
  EXPECT_EQ(s.renders, renders);
}

// A selection that stays visible is kept without a selection call. Once N1 is hidden, the
// selection moves to N2, the newest visible match. Hiding everything clears the selection, which
// also counts as a selection call, and turns on the empty state.
TEST(ApplyMatchFilters, KeepsAVisibleSelectionAndMovesAHiddenOneToTheNewest) {
  Screen s;
  s.state.selected_match_id = "N1";
  s.apply();
  EXPECT_EQ(s.state.selected_match_id, "N1");
  EXPECT_EQ(s.list.selected(), 2u);
  EXPECT_EQ(s.selects, 0);

  set_match_search_text(s.filters, "ali");  // filters N1 away
  s.apply();
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"N2"}));
  EXPECT_EQ(s.state.selected_match_id, "N2");
  EXPECT_EQ(s.list.selected(), 0u);
  EXPECT_EQ(s.selects, 1);

  set_match_search_text(s.filters, "zzz");  // filters everything away
  s.apply();
  EXPECT_TRUE(s.shown().empty());
  EXPECT_FALSE(s.state.selected_match_id);
  EXPECT_FALSE(s.list.selected());
  EXPECT_EQ(s.selects, 2);
  EXPECT_TRUE(shows_no_matching_matches(s.state));
}

// A pending id that is not yet stored keeps waiting while the selection is cleared. After N4 is
// inserted first, it is selected and the pending id dropped. Under Top1, N4 (second place) is
// hidden, so the pending id is dropped and N3, the newest first place, is taken instead.
TEST(ApplyMatchFilters, PendingMatch) {
  Screen s;
  s.state.selected_match_id = "N2";
  s.state.pending_match_id = "N4";  // not stored yet
  s.apply();
  EXPECT_EQ(s.state.pending_match_id, "N4");
  EXPECT_FALSE(s.state.selected_match_id);
  EXPECT_FALSE(s.list.selected());
  EXPECT_EQ(s.selects, 1);  // cleared

  s.state.entries->insert(s.state.entries->begin(),
                          entry("N4", 12, "Alistar", kS2 + 4 * kDay, 2, false));
  s.apply();
  EXPECT_FALSE(s.state.pending_match_id);
  EXPECT_EQ(s.state.selected_match_id, "N4");
  EXPECT_EQ(s.list.selected(), 0u);
  EXPECT_EQ(s.selects, 2);

  // A pending match that is stored but filtered away gives the newest visible match.
  s.filters.placement = PlacementFilter::Top1;
  s.state.pending_match_id = "N4";
  s.apply();
  EXPECT_FALSE(s.state.pending_match_id);
  EXPECT_EQ(s.state.selected_match_id, "N3");
}

TEST(ApplyMatchFilters, SeasonAndNotLoadedEntries) {
  Screen s;
  s.scope.season = "S1";
  s.apply();
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"N1"}));
  s.scope.season = "S2";
  // Format {0, 0} still shows both S2 matches, whose queue is 1750, because the queue number only
  // counts for code 3.
  s.scope.format = MatchListEntry::QueueClass{0, 0};
  s.apply();
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"N3", "N2"}));

  Screen empty;
  // With no entries loaded, nothing is visible and the empty state stays off. The empty state
  // needs loaded entries that all fail the filters, so a loaded but empty list leaves it off too.
  empty.state.entries.reset();
  empty.apply();
  EXPECT_TRUE(empty.state.visible.empty());
  EXPECT_FALSE(shows_no_matching_matches(empty.state));  // not loaded: no empty state
  empty.state.entries.emplace();
  empty.apply();
  EXPECT_FALSE(shows_no_matching_matches(empty.state));  // no match at all
}

// A champion missing from the lookup is searched by each entry's own stored name, so only A
// matches "nouv". Known champions are searched by the lookup's name, so C matches "ezr" despite
// its stored name.
TEST(ApplyMatchFilters, SearchesEachEntryOfAChampionOutsideTheLookupByItsStoredName) {
  Screen s;
  s.state.entries =
      std::vector<MatchListEntry>{entry("A", 999, "Nouvelle", 3), entry("B", 999, "Ancienne", 2),
                                  entry("C", 81, "stored-other", 1), entry("D", 81, "Ezreal", 0)};
  set_match_search_text(s.filters, "nouv");
  s.apply();
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"A"}));
  set_match_search_text(s.filters, "ezr");  // the lookup's name, whatever name was stored
  s.apply();
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"C", "D"}));
}

// An id missing from the lookup falls back to the stored name and has no portrait, and so does a
// known champion without a portrait file. "cow" finds id 12, and an empty query matches any
// champion.
TEST(ChampionLookup, BuiltFromStatisticsRows) {
  std::vector<ChampionStats> rows(2);
  rows[0].id = 81;
  rows[0].key = "Ezreal";
  rows[0].name = "Ezreal";
  rows[0].portrait_path = std::filesystem::path("/p/Ezreal.png");
  rows[1].id = 12;
  rows[1].key = "Alistar";
  rows[1].name = "Alistar";
  ChampionLookup l = build_champion_lookup(rows);
  const std::string stored = "stored";
  EXPECT_EQ(champion_display_name(l, 81, stored), "Ezreal");
  EXPECT_EQ(champion_display_name(l, 7, stored), "stored");
  EXPECT_EQ(champion_portrait(l, 81), std::filesystem::path("/p/Ezreal.png"));
  EXPECT_FALSE(champion_portrait(l, 12));
  EXPECT_FALSE(champion_portrait(l, 7));
  EXPECT_TRUE(champion_matches_query(l, "cow", 12, "x"));
  EXPECT_TRUE(champion_matches_query(l, "", 7, "x"));
}

}  // namespace
}  // namespace th
