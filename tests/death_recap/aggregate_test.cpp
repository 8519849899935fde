// The pure half of the death recaps: settling sums, reading the effects table, and aggregating
// entries by effect against a small recap and catalog.

#include "core/death_recap/aggregate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace th {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(SettleSum, RoundsHalfAwayFromZeroClampsAndSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 9007199254740993.0 cannot be held in a double, so the literal is already 2^53 and settles to
  // 9007199254740992. 18446744073709549568.0 is the largest double below 2^64, so it must convert
  // exactly rather than saturate.
  const std::vector<std::pair<double, uint64_t>> cases = {
      {0, 0},
      {0.49, 0},
      {0.5, 1},
      {1.5, 2},
      {2.5, 3},
      {10.5, 11},
      {2.4 + 2.4, 5},
      {4.4, 4},
      {-0.4, 0},
      {-0.5, 0},
      {-12, 0},
      {-0.0, 0},
      {nan, 0},
      {-inf, 0},
      {inf, kMax},
      {1e300, kMax},
      {18446744073709551616.0, kMax},
      {9007199254740993.0, 9007199254740992},
      {18446744073709549568.0, 18446744073709549568u},
  };
  // The sum is streamed on failure so that a broken case names its input.
  for (const auto& [sum, expected] : cases) {
    EXPECT_EQ(settle_sum(sum), expected) << sum;
  }
}

// Each effect's three sums are settled one by one. The effects are then ordered by the total of
// the settled values, largest first. Equal totals keep the order in which the effects were
// inserted.
TEST(SettleDeathDamage, OrdersEffectsByDescendingRoundedTotalStably) {
  DeathDamageSums sums;
  // The inline notes give each total after rounding each sum separately. Item 3 settles 24.6 to 25
  // and 25.4 to 25, which ties Augment 2 at 50. Augment 2 was inserted earlier, so it stays ahead.
  sums.effects = {
      {{EffectKind::Item, 1}, {10, 10, 10}},        // 30
      {{EffectKind::Augment, 2}, {50, 0, 0}},       // 50, first seen
      {{EffectKind::Item, 3}, {0, 24.6, 25.4}},     // 25 + 25 = 50
      {{EffectKind::Item, 4}, {0.4, 0.4, 0.4}},     // 0 after rounding each sum
      {{EffectKind::Augment, 5}, {1e20, 0, 1e30}},  // saturated sums still order first
  };
  // The other sums settle the same way: 1.5 rounds to 2, -3 clamps to 0, and NaN becomes 0. The
  // last three checks expect exactly this.
  sums.other = {1.5, -3, std::numeric_limits<double>::quiet_NaN()};
  const PlayerDeathDamage damage = settle_death_damage(sums);
  ASSERT_EQ(damage.effects.size(), 5u);
  // The saturated effect leads even though its true damage alone is kMax. Only its effect and that
  // one field are checked.
  EXPECT_EQ(damage.effects[0].effect, (DeathEffect{EffectKind::Augment, 5}));
  EXPECT_EQ(damage.effects[0].true_damage, kMax);
  EXPECT_EQ(damage.effects[1], (EffectDamage{{EffectKind::Augment, 2}, 50, 0, 0}));
  EXPECT_EQ(damage.effects[2], (EffectDamage{{EffectKind::Item, 3}, 0, 25, 25}));
  EXPECT_EQ(damage.effects[3], (EffectDamage{{EffectKind::Item, 1}, 10, 10, 10}));
  EXPECT_EQ(damage.effects[4], (EffectDamage{{EffectKind::Item, 4}, 0, 0, 0}));
  EXPECT_EQ(damage.other_physical, 2u);
  EXPECT_EQ(damage.other_magic, 0u);
  EXPECT_EQ(damage.other_true_damage, 0u);
}

// The shipped overrides text is pinned by its size, its line count and its trailing newline, so
// any edit to the table must update these numbers. Of its lines, only one yields an entry in the
// parsed map.
TEST(EffectOverrides, ShippedTextAndItsOneLine) {
  const std::string_view text = shipped_effect_overrides();
  EXPECT_EQ(text.size(), 903u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_THAT(std::string(text),
              ::testing::HasSubstr("spellName is « Autres effets ». To add one"));

  // The key is lower case because the parser folds names.
  const EffectOverrideMap& map = effect_overrides();
  EXPECT_EQ(map, (EffectOverrideMap{{"itemredemption22", {EffectKind::Item, 223107}}}));

  // Built once: every thread gets the same map.
  std::vector<const EffectOverrideMap*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &effect_overrides(); });
  for (auto& t : threads) t.join();
  for (const auto* m : seen) EXPECT_EQ(m, &map);
}

// Each case feeds a single line to the parser, and nullopt means the line adds nothing. Names are
// trimmed and lower-cased, non-ASCII letters included. The kind must be exactly item or augment
// once trimmed. The id is decimal, with an optional plus sign, up to 4294967295. Extra fields and
// a trailing carriage return are ignored. A line that starts with # yields nothing, but one with a
// leading space keeps the # in its name. A blank name is rejected.
TEST(EffectOverrides, LineRules) {
  struct Case {
    const char* line;
    std::optional<std::pair<std::string, EffectOverride>> entry;
  };
  const std::vector<Case> cases = {
      {"name\titem\t12", {{"name", {EffectKind::Item, 12}}}},
      {"Name\taugment\t+12", {{"name", {EffectKind::Augment, 12}}}},
      {"  ÉCLAT Ω \t item \t 4294967295 ", {{"éclat ω", {EffectKind::Item, 4294967295u}}}},
      {"name\titem\t7\textra\tfields", {{"name", {EffectKind::Item, 7}}}},
      {"name\titem\t7\r", {{"name", {EffectKind::Item, 7}}}},
      {"# name\titem\t7", std::nullopt},
      {" # name\titem\t7", {{"# name", {EffectKind::Item, 7}}}},
      {"name\titem", std::nullopt},
      {"name item 7", std::nullopt},
      {"name\titem\t-7", std::nullopt},
      {"name\titem\t", std::nullopt},
      {"name\titem\t+", std::nullopt},
      {"name\titem\t4294967296", std::nullopt},
      {"name\titem\t1 2", std::nullopt},
      {"name\titem\t0x10", std::nullopt},
      {"name\tItem\t7", std::nullopt},
      {"name\tobjet\t7", std::nullopt},
      {" \titem\t7", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EffectOverrideMap expected;
    // An empty expected map means the line must add nothing.
    if (c.entry) expected.insert(*c.entry);
    EXPECT_EQ(parse_effect_overrides(c.line), expected) << c.line;
  }

  // A later line with the same key, in any letter case, replaces the earlier one.
  EXPECT_EQ(parse_effect_overrides("Redemption\titem\t1\nbad line\nREDEMPTION\taugment\t2\n"),
            (EffectOverrideMap{{"redemption", {EffectKind::Augment, 2}}}));
}

// --- aggregation -------------------------------------------------------------------------

RecapPlayer player(uint32_t participant_id, std::vector<uint32_t> augments,
                   std::vector<uint32_t> items) {
  RecapPlayer p;
  p.participant_id = participant_id;
  p.augments = std::move(augments);
  // Items fill the slots in order. Items beyond the fixed slot array are dropped, and slots left
  // unfilled keep their default value.
  for (size_t i = 0; i < items.size() && i < p.items.size(); ++i) p.items[i] = items[i];
  return p;
}

MatchRecap small_recap() {
  MatchRecap recap;
  recap.match_id = "EUW1_1";
  // 1 holds Redemption in its last slot and the augment 205; 2 holds neither; 3 holds 1030
  // only; a player without a participant id (as in a provisional recap) is never indexed.
  recap.teams = {
      RecapTeam{{player(1, {205}, {0, 0, 0, 0, 0, 0, 223107}), player(2, {}, {3089})}, 1},
      RecapTeam{{player(3, {1030}, {})}, 2},
      RecapTeam{{RecapPlayer{}}, std::nullopt},
  };
  return recap;
}

Catalog small_catalog() {
  Catalog catalog;
  CatalogAugment goredrink;
  goredrink.id = 205;
  goredrink.name_id = "Goredrink";
  goredrink.name = "Buveur de sang";
  CatalogAugment tank;
  tank.id = 1030;
  tank.name_id = "Tank_Engine";
  tank.name = "Moteur de tank";
  CatalogAugment accent;
  accent.id = 77;
  accent.name_id = "Éclat";
  // The three augments are keyed by id. Aggregation matches a spell name against name_id, not
  // against the display name. Augment 77's name_id starts with a non-ASCII capital, which the
  // later test uses to show that such letters are not folded.
  catalog.augments = {{205, goredrink}, {1030, tank}, {77, accent}};
  return catalog;
}

// Magic and true damage default to 0, so most cases give only physical damage.
DeathRecapEntry entry(uint32_t source, std::string spell, double physical, double magic = 0,
                      double true_damage = 0) {
  DeathRecapEntry e;
  e.source_id = source;
  e.spell_name = std::move(spell);
  e.physical = physical;
  e.magic = magic;
  e.true_damage = true_damage;
  return e;
}

// Each case feeds one entry and expects a summary for that one source. A spell name counts toward
// an effect only when it matches one of two things. The first is the name id of a catalog augment
// the source holds, with ASCII case ignored. The second is an override name, trimmed and in any
// case, for an item the source holds. Otherwise the damage goes to the source's other totals. For
// example, "tankengine" misses Tank_Engine because the underscore must match.
TEST(AggregateDeathRecap, EffectsOfTheSourcePlayer) {
  struct Case {
    const char* what;
    DeathRecapEntry entry;
    uint32_t source;
    std::vector<EffectDamage> effects;
    std::array<uint64_t, 3> other;
  };
  // These are the two effects that player 1 holds in small_recap.
  const DeathEffect redemption{EffectKind::Item, 223107};
  const DeathEffect goredrink{EffectKind::Augment, 205};
  const std::vector<Case> cases = {
      {"augment by its name id", entry(1, "Goredrink", 10), 1, {{goredrink, 10, 0, 0}}, {}},
      {"name id with another ASCII case",
       entry(1, "gOREDRINK", 0, 4),
       1,
       {{goredrink, 0, 4, 0}},
       {}},
      {"augment name id of an augment the player lacks",
       entry(2, "Goredrink", 10),
       2,
       {},
       {10, 0, 0}},
      {"augment of another player", entry(3, "goredrink", 10), 3, {}, {10, 0, 0}},
      {"override item in any case, spaces around",
       entry(1, "  ItemRedemption22 ", 0, 0, 6),
       1,
       {{redemption, 0, 0, 6}},
       {}},
      {"override item the player does not hold", entry(2, "itemredemption22", 6), 2, {}, {6, 0, 0}},
      {"empty spell name", entry(1, "", 3), 1, {}, {3, 0, 0}},
      {"white-space spell name", entry(1, " \t\u00a0", 3), 1, {}, {3, 0, 0}},
      {"unknown spell name", entry(3, "tankengine", 3), 3, {}, {3, 0, 0}},
      {"Tank_Engine exact",
       entry(3, "TANK_ENGINE", 3),
       3,
       {{{EffectKind::Augment, 1030}, 3, 0, 0}},
       {}},
  };
  const Catalog catalog = small_catalog();
  const MatchRecap recap = small_recap();
  // An ASSERT that fails inside the loop ends the whole test, so the later cases go unchecked.
  for (const auto& c : cases) {
    const auto summary = aggregate_death_recap({c.entry}, recap, catalog);
    ASSERT_EQ(summary.size(), 1u) << c.what;
    ASSERT_TRUE(summary.contains(c.source)) << c.what;
    const PlayerDeathDamage& damage = summary.at(c.source);
    EXPECT_EQ(damage.effects, c.effects) << c.what;
    EXPECT_EQ((std::array<uint64_t, 3>{damage.other_physical, damage.other_magic,
                                       damage.other_true_damage}),
              c.other)
        << c.what;
  }
}

// Source 0, which has no participant id, and source 99, which is absent from the recap, are
// dropped entirely. Only source 2 gets a summary, and its "x" damage lands in other.
TEST(AggregateDeathRecap, UnknownSourcesCountNowhere) {
  const auto summary =
      aggregate_death_recap({entry(0, "Goredrink", 100), entry(99, "", 100), entry(2, "x", 1)},
                            small_recap(), small_catalog());
  EXPECT_EQ(summary.size(), 1u);
  EXPECT_TRUE(summary.contains(2));

  // A recap without participant ids (a provisional one) gives an empty summary.
  MatchRecap provisional;
  provisional.teams = {RecapTeam{{RecapPlayer{}}, 1}};
  // The only player has no participant id, so nothing is indexed, and even an entry from source 0
  // is dropped.
  EXPECT_TRUE(aggregate_death_recap({entry(0, "x", 1)}, provisional, small_catalog()).empty());
}

// "éclat" differs from the name id "Éclat" only by a non-ASCII capital, which is not folded. Its 1
// goes to other physical, and only the exact spelling's 2 counts for augment 77.
TEST(AggregateDeathRecap, NonAsciiLettersCompareExactly) {
  MatchRecap recap;
  recap.teams = {RecapTeam{{player(1, {77}, {})}, 1}};
  const auto summary =
      aggregate_death_recap({entry(1, "éclat", 1), entry(1, "Éclat", 2)}, recap, small_catalog());
  const PlayerDeathDamage& damage = summary.at(1);
  EXPECT_EQ(damage.effects, (std::vector<EffectDamage>{{{EffectKind::Augment, 77}, 2, 0, 0}}));
  EXPECT_EQ(damage.other_physical, 1u);
}

TEST(AggregateDeathRecap, SumsSettleOncePerParticipantInStableOrder) {
  MatchRecap recap;
  recap.teams = {RecapTeam{{player(1, {205, 1030}, {223107})}, 1}};
  // Totals: Goredrink 30 (first seen), Redemption 50, Tank_Engine 50.
  const std::vector<DeathRecapEntry> entries = {
      entry(1, "Goredrink", 10, 10, 10),
      entry(1, "itemredemption22", 2.4),
      entry(1, "Tank_Engine", 25, 25),
      entry(1, "itemredemption22", 2.4),
      entry(1, "itemredemption22", 45.2),
      entry(1, "", 2.4),
      entry(1, "", 2.4),
  };
  const auto summary = aggregate_death_recap(entries, recap, small_catalog());
  const PlayerDeathDamage& damage = summary.at(1);
  EXPECT_EQ(damage.effects, (std::vector<EffectDamage>{
                                {{EffectKind::Item, 223107}, 50, 0, 0},
                                {{EffectKind::Augment, 1030}, 25, 25, 0},
                                {{EffectKind::Augment, 205}, 10, 10, 10},
                            }));
  EXPECT_EQ(damage.other_physical, 5u);  // 2.4 + 2.4, rounded once
}

// Both teams list participant 1, and the index keeps the later player, a pointer into teams[1]. So
// Goredrink, which only the earlier player holds, falls to other, while the later player's item
// counts.
TEST(AggregateDeathRecap, LaterPlayerWithTheSameIdWins) {
  MatchRecap recap;
  recap.teams = {RecapTeam{{player(1, {205}, {})}, 1}, RecapTeam{{player(1, {}, {223107})}, 2}};
  const auto index = index_players_by_participant(recap);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index.at(1), &recap.teams[1].players[0]);
  const auto summary = aggregate_death_recap(
      {entry(1, "Goredrink", 1), entry(1, "itemredemption22", 2)}, recap, small_catalog());
  EXPECT_EQ(summary.at(1).effects,
            (std::vector<EffectDamage>{{{EffectKind::Item, 223107}, 2, 0, 0}}));
  EXPECT_EQ(summary.at(1).other_physical, 1u);
}

// With an empty catalog no augment name id can match. The override table still maps
// itemredemption22 to the item that player 1 holds.
TEST(AggregateDeathRecap, EmptyCatalogStillUsesTheEffectsTable) {
  const auto summary = aggregate_death_recap(
      {entry(1, "Goredrink", 1), entry(1, "itemredemption22", 2)}, small_recap(), Catalog{});
  EXPECT_EQ(summary.at(1).effects,
            (std::vector<EffectDamage>{{{EffectKind::Item, 223107}, 2, 0, 0}}));
  EXPECT_EQ(summary.at(1).other_physical, 1u);
}

}  // namespace
}  // namespace th
