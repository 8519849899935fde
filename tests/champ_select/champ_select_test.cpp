/*
 * Checks the champion-select reading code: id lists parsed from client JSON, pickable, disabled
 * and crowd-favourite lists combined into what is available, a cache updated by list and session
 * events, a session read into a snapshot, per-champion flags and snapshot equality. Badly shaped
 * elements are skipped quietly, while a badly shaped top level fails with a French message. The
 * available set travels as a shared pointer to a const set, so updates replace it whole rather
 * than edit it.
 */
#include "core/champ_select/champ_select.h"

#include <gtest/gtest.h>

#include "core/json/json.h"

namespace th {
namespace {

// On bad text it records a failure naming the text and returns a default json::Value, so the rest
// of the test still runs.
json::Value parse(std::string_view text) {
  auto v = json::parse_value(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? std::move(v).value() : json::Value{};
}

// Wraps a set in a shared const pointer; tests compare these pointers to check a snapshot keeps
// the very set it was given.
SharedChampionIds ids(ChampionIdSet set) {
  return std::make_shared<const ChampionIdSet>(std::move(set));
}

// ---- id lists -----------------------------------------------------------------------------

TEST(ChampionIdListTest, OnlyIntegersFromOneToU32MaxCount) {
  // Only integers from 1 to 4294967295 survive: 0, -3, 2.5, the string "7", 4294967296 and 1e2 are
  // dropped, and the duplicate 86 collapses into one entry.
  EXPECT_EQ(*parse_champion_id_list(R"([1, 0, -3, 2.5, "7", 4294967296])"), (ChampionIdSet{1}));
  EXPECT_EQ(*parse_champion_id_list(R"([4294967295, null, {}, [], true, 1e2, 86, 86])"),
            (ChampionIdSet{86, 4294967295u}));
  EXPECT_EQ(*parse_champion_id_list("[]"), ChampionIdSet{});
  // A non-array top level is an error, unlike bad elements, which are only skipped.
  EXPECT_EQ(parse_champion_id_list(R"({"ids":[1]})").error(), "Liste de champions illisible");
  EXPECT_EQ(parse_champion_id_list("null").error(), "Liste de champions illisible");
  // Text that does not parse gets a different message, prefixed for the client reply and carrying
  // a line and column.
  const auto bad = parse_champion_id_list("[1,");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().starts_with("Réponse du client illisible : ")) << bad.error();
  EXPECT_NE(bad.error().find(" at line 1 column "), std::string::npos) << bad.error();
}

// Available is pickable minus disabled: {1,2,3,4} minus {4,5} gives {1,2,3}; 5 is disabled but was
// never pickable, so it changes nothing.
TEST(ChampionListsTest, AvailableIsPickableMinusDisabled) {
  auto lists = build_champion_lists("[1, 2, 3, 4]", "[4, 5]", std::nullopt);
  ASSERT_TRUE(lists.ok());
  EXPECT_EQ(*lists->available, (ChampionIdSet{1, 2, 3}));
  EXPECT_EQ(lists->crowd_favorites, std::nullopt);

  struct CrowdCase {
    std::optional<std::string_view> text;
    std::optional<std::vector<ChampionId>> expected;
  };
  // Crowd favourites keep order and duplicates but drop 0; unreadable or non-array crowd text
  // gives nullopt without failing the whole build.
  const CrowdCase crowd[] = {
      {"[3, 0, 1, 3]", std::vector<ChampionId>{3, 1, 3}},
      {"[]", std::vector<ChampionId>{}},
      {"not json", std::nullopt},
      {R"({"ids":[1]})", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : crowd) {
    auto with_crowd = build_champion_lists("[1]", "[]", c.text);
    ASSERT_TRUE(with_crowd.ok());
    EXPECT_EQ(with_crowd->crowd_favorites, c.expected) << c.text.value_or("(none)");
  }
  // A pickable or disabled list of the wrong shape fails everything, and an empty disabled text
  // fails as unparsable client text.
  EXPECT_EQ(build_champion_lists("{}", "[]", "[1]").error(), "Liste de champions illisible");
  EXPECT_EQ(build_champion_lists("[]", "7", "[1]").error(), "Liste de champions illisible");
  EXPECT_TRUE(build_champion_lists("[]", "", "[1]").error().starts_with("Réponse du client"));
}

// ---- cache --------------------------------------------------------------------------------

TEST(ChampSelectCacheTest, ListEventsNeedListsAndReplaceTheSharedSetWhole) {
  // Without lists in the cache, list events are ignored rather than building partial lists.
  ChampSelectCache cache;
  update_disabled_ids(cache, parse("[1]"));
  update_pickable_ids(cache, parse("[1]"));
  update_crowd_favorites(cache, parse("[1]"));
  EXPECT_FALSE(cache.lists.has_value());

  cache.lists = *build_champion_lists("[1, 2, 3, 4]", "[4, 5]", std::nullopt);
  // The old pointer is kept to show the update makes a new set: pickable {1,2,3,4} minus the new
  // disabled {1} gives {2,3,4}, while the earlier set still holds {1,2,3}.
  const SharedChampionIds before = cache.lists->available;
  update_disabled_ids(cache, parse("[1]"));
  EXPECT_EQ(*cache.lists->available, (ChampionIdSet{2, 3, 4}));
  EXPECT_EQ(*before, (ChampionIdSet{1, 2, 3}));

  // The string "x" is dropped, so pickable becomes {2,9}, and minus disabled {1} the available set
  // is {2,9}.
  update_pickable_ids(cache, parse(R"([2, 9, "x"])"));
  EXPECT_EQ(*cache.lists->available, (ChampionIdSet{2, 9}));
  update_crowd_favorites(cache, parse("[9, 2]"));
  EXPECT_EQ(cache.lists->crowd_favorites, (std::vector<ChampionId>{9, 2}));

  // Data of another shape changes nothing.
  update_pickable_ids(cache, parse(R"({"ids":[5]})"));
  update_disabled_ids(cache, parse("null"));
  update_crowd_favorites(cache, parse("3"));
  // Pickable and disabled still hold their last good values, so available is still computed from
  // them.
  EXPECT_EQ(cache.lists->pickable, (ChampionIdSet{2, 9}));
  EXPECT_EQ(cache.lists->disabled, (ChampionIdSet{1}));
  EXPECT_EQ(cache.lists->crowd_favorites, (std::vector<ChampionId>{9, 2}));
}

TEST(ChampSelectCacheTest, SessionKeepsObjectsOnlyAndResetEmptiesBoth) {
  ChampSelectCache cache;
  // Non-object sessions, here a list and null, are ignored.
  store_champ_select_session(cache, parse("[1]"));
  store_champ_select_session(cache, parse("null"));
  EXPECT_FALSE(cache.session.has_value());
  store_champ_select_session(cache, parse(R"({"localPlayerCellId":1})"));
  // A later object replaces the earlier one whole.
  store_champ_select_session(cache, parse(R"({"localPlayerCellId":2})"));
  ASSERT_TRUE(cache.session.has_value());
  EXPECT_EQ(*cache.session, parse(R"({"localPlayerCellId":2})"));
  // Lists are set here so the reset can be seen clearing both fields.
  cache.lists = ChampionLists{};
  reset_champ_select(cache);
  EXPECT_FALSE(cache.session.has_value());
  EXPECT_FALSE(cache.lists.has_value());
}

// ---- snapshot reading ---------------------------------------------------------------------

struct SnapshotCase {
  const char* name;
  const char* session;
  // Expected result for the case; local, banned and allies are only checked when the outcome is a
  // snapshot.
  enum { kNone, kError, kSnapshot } outcome = kSnapshot;
  std::optional<ChampionId> local = std::nullopt;
  ChampionIdSet banned = {};
  ChampionIdSet allies = {};
};

// From the cases: the local cell id must be an integer (1.0 or "1" give none); myTeam must be a
// list, and actions must exist and hold only lists once the local member is found. The local
// champion is its nonzero championId, else an integer championPickIntent. Allies are nonzero picks
// of other members with the same team value, where a missing team and null match but 1.0 does not
// match 1. Bans are completed (boolean true) entries of type exactly "ban" with a nonzero id, plus
// positive integers from bans.myTeamBans and theirTeamBans.
TEST(ParseChampSelectTest, SessionTable) {
  const SnapshotCase cases[] = {
      {"no local cell id", R"({"myTeam":[{"cellId":0,"championId":1}],"actions":[]})",
       SnapshotCase::kNone},
      {"local cell id null", R"({"localPlayerCellId":null,"myTeam":[],"actions":[]})",
       SnapshotCase::kNone},
      {"fractional local cell id",
       R"({"localPlayerCellId":1.0,"myTeam":[{"cellId":1}],"actions":[]})", SnapshotCase::kNone},
      {"local cell id as text", R"({"localPlayerCellId":"1","myTeam":[{"cellId":1}]})",
       SnapshotCase::kNone},
      {"team not a list", R"({"localPlayerCellId":1,"myTeam":{},"actions":[]})",
       SnapshotCase::kError},
      {"no team", R"({"localPlayerCellId":1,"actions":[]})", SnapshotCase::kError},
      {"empty team", R"({"localPlayerCellId":1,"myTeam":[]})", SnapshotCase::kNone},
      {"no member with the cell",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":2},{"cellId":1.0}],"actions":[]})",
       SnapshotCase::kNone},
      {"local member but no actions", R"({"localPlayerCellId":1,"myTeam":[{"cellId":1}]})",
       SnapshotCase::kError},
      {"actions not all lists",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":1}],"actions":[[],{}]})",
       SnapshotCase::kError},
      {"negative cell ids match",
       R"({"localPlayerCellId":-1,"myTeam":[{"cellId":-1,"championId":5}],"actions":[]})",
       SnapshotCase::kSnapshot, 5u},
      {"pick intent when no pick",
       R"({"localPlayerCellId":3,"myTeam":[{"cellId":3,"championId":0,
           "championPickIntent":86}],"actions":[]})",
       SnapshotCase::kSnapshot, 86u},
      {"pick before intent",
       R"({"localPlayerCellId":3,"myTeam":[{"cellId":3,"championId":157,
           "championPickIntent":86}],"actions":[]})",
       SnapshotCase::kSnapshot, 157u},
      {"neither pick nor intent",
       R"({"localPlayerCellId":3,"myTeam":[{"cellId":3,"championId":0,
           "championPickIntent":"86"}],"actions":[]})",
       SnapshotCase::kSnapshot, std::nullopt},
      {"teammates of the same team only, picks only",
       R"({"localPlayerCellId":1,"myTeam":[
           {"cellId":0,"team":1,"championId":10},
           {"cellId":1,"team":1,"championId":11},
           {"cellId":2,"team":2,"championId":12},
           {"cellId":3,"team":1,"championId":0,"championPickIntent":13},
           {"cellId":4,"team":1.0,"championId":14},
           {"team":1,"championId":15}],"actions":[]})",
       SnapshotCase::kSnapshot,
       11u,
       {},
       {10, 15}},
      {"two missing teams are equal",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":1},{"cellId":2,"championId":20},
           {"cellId":3,"team":null,"championId":21}],"actions":[]})",
       SnapshotCase::kSnapshot,
       std::nullopt,
       {},
       {20}},
      {"completed bans only",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":1}],"actions":[
           [{"type":"ban","completed":true,"championId":30},
            {"type":"ban","completed":false,"championId":31},
            {"type":"pick","completed":true,"championId":32}],
           [{"type":"ban","completed":true,"championId":0},
            {"type":"BAN","completed":true,"championId":33},
            {"type":"ban","completed":1,"championId":34},
            {"type":"ban","completed":true,"championId":35}, 7]]})",
       SnapshotCase::kSnapshot,
       std::nullopt,
       {30, 35}},
      {"bans lists of both teams",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":1}],"actions":[],
           "bans":{"myTeamBans":[40, 0, "41"],"theirTeamBans":[42, -1]}})",
       SnapshotCase::kSnapshot,
       std::nullopt,
       {40, 42}},
      {"bans of another shape add nothing",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":1}],"actions":[],
           "bans":{"myTeamBans":{"0":43},"theirTeamBans":null}})",
       SnapshotCase::kSnapshot},
      {"bans not an object",
       R"({"localPlayerCellId":1,"myTeam":[{"cellId":1}],"actions":[],"bans":[44]})",
       SnapshotCase::kSnapshot},
  };
  // The available set and crowd list are passed through unchanged, so each snapshot must carry
  // them as given.
  const SharedChampionIds available = ids({1, 2});
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = parse_champ_select(parse(c.session), available, std::vector<ChampionId>{2});
    switch (c.outcome) {
      case SnapshotCase::kError:
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "Liste de champions illisible");
        break;
      case SnapshotCase::kNone:
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_FALSE(r->has_value());
        break;
      case SnapshotCase::kSnapshot:
        ASSERT_TRUE(r.ok()) << r.error();
        ASSERT_TRUE(r->has_value());
        const ChampSelectSnapshot& s = **r;
        EXPECT_EQ(s.local_champion, c.local);
        EXPECT_EQ(s.banned, c.banned);
        EXPECT_EQ(s.ally_picks, c.allies);
        EXPECT_EQ(s.available, available);  // the very set given
        EXPECT_EQ(s.crowd_favorites, (std::vector<ChampionId>{2}));
        break;
    }
  }
}

// ---- flags and equality -------------------------------------------------------------------

TEST(ChampSelectFlagsTest, FlagsOfEachKindOfChampion) {
  // In the expected flags the first follows the banned set, the second ally picks, and the third
  // absence from the available set. The local champion gets no flag even though it is banned.
  ChampSelectSnapshot s;
  s.local_champion = 1;
  s.banned = {1, 2, 3};
  s.ally_picks = {3, 4};
  s.available = ids({5});
  using F = ChampSelectFlags;
  EXPECT_EQ(champ_select_flags(s, 1), (F{false, false, false}));  // local, even though banned
  EXPECT_EQ(champ_select_flags(s, 2), (F{true, false, false}));
  EXPECT_EQ(champ_select_flags(s, 3), (F{true, true, false}));
  EXPECT_EQ(champ_select_flags(s, 4), (F{false, true, false}));
  EXPECT_EQ(champ_select_flags(s, 5), (F{false, false, false}));
  EXPECT_EQ(champ_select_flags(s, 6), (F{false, false, true}));
  // An empty or null available set counts every champion, here 5, as unavailable.
  s.available = empty_champion_ids();
  EXPECT_EQ(champ_select_flags(s, 5), (F{false, false, true}));
  s.available = nullptr;
  EXPECT_EQ(champ_select_flags(s, 5), (F{false, false, true}));
}

// Equality looks at set contents, not at insertion order or which shared set object is held.
TEST(ChampSelectEqualityTest, ComparesValuesNotBuildOrder) {
  ChampSelectSnapshot a;
  a.local_champion = 86;
  a.banned = {1, 2};
  a.ally_picks = {3};
  a.available = ids({4, 5});
  a.crowd_favorites = std::vector<ChampionId>{4, 5};
  ChampSelectSnapshot b = a;
  EXPECT_TRUE(champ_select_state_eq(a, b));

  b.banned.clear();
  b.banned.insert(2);
  b.banned.insert(1);
  b.available = ids({5, 4});  // another set, same members
  EXPECT_TRUE(champ_select_state_eq(a, b));

  // Each change must make both comparison directions unequal: crowd order matters, and an absent
  // crowd list differs from an empty one.
  const std::pair<const char*, void (*)(ChampSelectSnapshot&)> changes[] = {
      {"crowd order",
       [](ChampSelectSnapshot& s) {
         s.crowd_favorites = {{5, 4}};
       }},
      {"crowd absent", [](ChampSelectSnapshot& s) { s.crowd_favorites.reset(); }},
      {"crowd empty",
       [](ChampSelectSnapshot& s) { s.crowd_favorites = std::vector<ChampionId>{}; }},
      {"local absent", [](ChampSelectSnapshot& s) { s.local_champion.reset(); }},
      {"local other", [](ChampSelectSnapshot& s) { s.local_champion = 87; }},
      {"available", [](ChampSelectSnapshot& s) { s.available = ids({4}); }},
      {"banned", [](ChampSelectSnapshot& s) { s.banned.insert(9); }},
      {"allies", [](ChampSelectSnapshot& s) { s.ally_picks.clear(); }},
  };
  for (const auto& [name, change] : changes) {
    ChampSelectSnapshot c = a;
    change(c);
    EXPECT_FALSE(champ_select_state_eq(a, c)) << name;
    EXPECT_FALSE(champ_select_state_eq(c, a)) << name;
  }
}

}  // namespace
}  // namespace th
