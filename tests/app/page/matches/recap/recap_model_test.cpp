// The recap's display model: status texts, death-recap sections, damage tables, the player and
// team models, and finding the expanded player again in a new recap of the same match.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page/matches/recap/recap_model.h"
#include "app/page/matches/recap/recap_pane.h"

namespace th::recap {
namespace {

// The narrow no-break space that the expected texts use as a thousands separator, as in "1 280".
const std::string kNnbsp = "\u202f";

// The champion name is built from the id, so a test can tell the stored name apart from a name
// taken from a lookup.
RecapPlayer player_of(uint32_t champion, std::optional<std::string> riot_id, bool self = false) {
  RecapPlayer p;
  p.champion_id = champion;
  p.champion_name = "Champion" + std::to_string(champion);
  p.riot_id = std::move(riot_id);
  p.is_self = self;
  return p;
}

// Holds only item 1036 and augment 7, so any other id shows the fallback for an unknown id, such
// as "Objet 999".
Catalog catalog_with_items() {
  Catalog catalog;
  CatalogItem sword;
  sword.name = "Épée longue";
  sword.description = std::make_shared<const std::string>("+10 dégâts");
  catalog.items.emplace(1036, sword);
  CatalogAugment augment;
  augment.id = 7;
  augment.name = "Tornade";
  catalog.augments.emplace(7, augment);
  return catalog;
}

// Reduces a status to one comparable string, with a marker for the failed and the rows
// alternatives.
std::string text_of(const DeathRecapStatus& status) {
  if (auto* m = std::get_if<DeathRecapMessage>(&status)) return m->text;
  if (std::holds_alternative<DeathRecapFailed>(status)) return "<failed>";
  return "<rows>";
}

// The status follows the first rule that holds: provisional, then the fetch state, and for a
// loaded summary, rows only when the player's participant id has an entry with some damage.
TEST(DeathRecapStatus, FirstRuleThatApplies) {
  using S = DeathRecapFetch::State;
  RecapPlayer with_entry = player_of(1, "a#1");
  with_entry.participant_id = 3;
  RecapPlayer without_id = player_of(1, "a#1");
  RecapPlayer other_id = with_entry;
  other_id.participant_id = 9;

  PlayerDeathDamage damage;
  damage.effects = {{{EffectKind::Item, 1036}, 1200, 0, 80}};
  // Participant 3 has one item effect and participant 4 an entry with no damage; `without_id` has
  // no participant id and `other_id` uses 9, which the summary lacks.
  DeathRecapSummary summary{{3, damage}, {4, PlayerDeathDamage{}}};
  RecapPlayer empty_entry = with_entry;
  empty_entry.participant_id = 4;

  struct Case {
    const RecapPlayer* player;
    bool provisional;
    S state;
    std::string expected;
  } cases[] = {
      {&with_entry, true, S::Loaded, "En attente"},  // provisional wins over a loaded summary
      {&with_entry, true, S::Failed, "En attente"},
      {&with_entry, false, S::Pending, "Chargement…"},
      {&with_entry, false, S::Loading, "Chargement…"},
      {&with_entry, false, S::Failed, "<failed>"},
      {&with_entry, false, S::Unavailable, "Indisponible"},
      {&with_entry, false, S::Loaded, "<rows>"},
      {&without_id, false, S::Loaded, "Aucun dégât observé"},
      {&other_id, false, S::Loaded, "Aucun dégât observé"},
      {&empty_entry, false, S::Loaded, "Aucun dégât observé"},  // no effects, others 0 + 0 + 0
  };
  const Catalog catalog = catalog_with_items();
  for (const Case& c : cases) {
    // The summary stays the same in each case; only the state, the player and the provisional flag
    // change.
    DeathRecapFetch fetch{c.state, summary};
    EXPECT_EQ(text_of(death_recap_status(*c.player, c.provisional, fetch, catalog)), c.expected)
        << static_cast<int>(c.state) << " provisional " << c.provisional;
  }
}

// Rows keep the order of the summary's effects instead of sorting by total, and the other effects
// come last whatever their size.
TEST(DeathRecapStatus, RowsInSummaryOrderWithOtherEffectsLast) {
  RecapPlayer player = player_of(1, "a#1");
  player.participant_id = 3;
  PlayerDeathDamage damage;
  damage.effects = {{{EffectKind::Item, 1036}, 1200, 0, 80},
                    {{EffectKind::Augment, 7}, 0, 0, 350},
                    {{EffectKind::Item, 999}, 0, 5, 0}};
  damage.other_physical = 90000;  // the largest total, still the last row
  damage.other_true_damage = 1;
  DeathRecapFetch fetch{DeathRecapFetch::State::Loaded, {{3, damage}}};
  auto status = death_recap_status(player, false, fetch, catalog_with_items());
  ASSERT_TRUE(std::holds_alternative<DeathRecapRows>(status));
  const auto& rows = std::get<DeathRecapRows>(status).rows;
  ASSERT_EQ(rows.size(), 4u);

  EXPECT_EQ(rows[0].entry.name, "Épée longue");
  EXPECT_EQ(rows[0].entry.description, "+10 dégâts");
  // The total adds the three parts, 1200 + 0 + 80 = 1280, and the split names only the non-zero
  // parts, physical, magic and true in that order.
  EXPECT_EQ(rows[0].total, "1" + kNnbsp + "280");
  EXPECT_EQ(rows[0].split, "Physiques 1" + kNnbsp + "200 · Bruts 80");
  EXPECT_TRUE(rows[0].from_catalog);
  EXPECT_EQ(rows[1].entry.name, "Tornade");
  EXPECT_EQ(rows[1].total, "350");
  EXPECT_EQ(rows[1].split, "Bruts 350");
  // An id the catalog lacks keeps its row, named by the kind and the id, without icon.
  EXPECT_EQ(rows[2].entry, (RecapEntry{"Objet 999", std::nullopt, std::nullopt}));
  EXPECT_EQ(rows[2].split, "Magiques 5");
  // The other-effects row adds its parts as well: 90000 + 0 + 1 = 90001.
  EXPECT_EQ(rows[3], (DeathEffectRow{RecapEntry{"Autres effets", {}, {}}, "90" + kNnbsp + "001",
                                     "Physiques 90" + kNnbsp + "000 · Bruts 1", false}));

  // Other effects alone: exactly one row, not from the catalog.
  PlayerDeathDamage others;
  others.other_magic = 12;
  fetch.summary = {{3, others}};
  auto alone = death_recap_status(player, false, fetch, catalog_with_items());
  ASSERT_TRUE(std::holds_alternative<DeathRecapRows>(alone));
  ASSERT_EQ(std::get<DeathRecapRows>(alone).rows.size(), 1u);
  EXPECT_FALSE(std::get<DeathRecapRows>(alone).rows[0].from_catalog);
  // With every part zero, the split text is empty.
  EXPECT_EQ(damage_split_text({}, true, 0, 0, 0).split, "");
}

// Under a minute, seconds alone; from 60 s on, minutes and two-digit seconds with no hours, so
// 3725 s gives 62 min 05 s; a missing value gives the given text, flagged as a placeholder.
TEST(DamageTable, ValueTexts) {
  struct Case {
    RecapText (*format)(std::optional<uint64_t>, std::string_view);
    std::optional<uint64_t> value;
    std::string expected;
    bool placeholder;
  } cases[] = {
      {recap_cc_time_text, 0, "0 s", false},
      {recap_cc_time_text, 59, "59 s", false},
      {recap_cc_time_text, 60, "1 min 00 s", false},
      {recap_cc_time_text, 75, "1 min 15 s", false},
      {recap_cc_time_text, 3725, "62 min 05 s", false},
      {recap_gold_text, 0, "0 or", false},
      {recap_gold_text, 15230, "15" + kNnbsp + "230 or", false},
      {recap_count_text, 1234567, "1" + kNnbsp + "234" + kNnbsp + "567", false},
      {recap_count_text, std::nullopt, "Indisponible", true},
      {recap_gold_text, std::nullopt, "Indisponible", true},
      {recap_cc_time_text, std::nullopt, "Indisponible", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.format(c.value, "Indisponible"), (RecapText{c.expected, c.placeholder}))
        << c.expected;
  }
}

// With no values known, each cell shows the status text passed in, unknown with an empty bar; only
// "Score de contrôle" has a hint.
TEST(DamageTable, ShapeLabelsAndTheOneHint) {
  RecapPlayer p = player_of(1, std::nullopt);
  const RecapPlayer* all[] = {&p};
  DamageTable table = build_damage_table(p, "En attente", all);
  std::vector<std::string> titles;
  size_t cells = 0;
  for (const DamageGroup& group : table) {
    titles.emplace_back(group.title);
    cells += group.cells.size();
    for (const DamageCell& cell : group.cells) {
      EXPECT_EQ(cell.value, RecapText::status("En attente"));
      EXPECT_FALSE(cell.known);
      EXPECT_EQ(cell.ratio, 0.0f);
      if (cell.label == "Score de contrôle") {
        EXPECT_EQ(cell.hint, "Score Riot, sans unité");
      } else {
        EXPECT_FALSE(cell.hint) << cell.label;
      }
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Dégâts aux champions", "Dégâts reçus", "Protection",
                                              "Or", "Contrôle"}));
  // Five groups with fifteen cells in all; only the two damage groups have a split into parts.
  EXPECT_EQ(cells, 15u);
  EXPECT_TRUE(table[0].split);
  EXPECT_TRUE(table[1].split);
  EXPECT_FALSE(table[2].split || table[3].split || table[4].split);
  EXPECT_EQ(table[4].cells[0].label, "Contrôle infligé");
}

// A total's ratio is against the match's largest known value, 500 / 1000 = 0.5, and players
// without the value are left out; the parts are against their own sum, 600 + 300 + 100 = 1000.
TEST(DamageTable, RatiosAgainstTheMatchAndTheSplit) {
  RecapPlayer a = player_of(1, "a#1");
  RecapPlayer b = player_of(2, "b#1");
  RecapPlayer c = player_of(3, "c#1");
  a.total_damage_dealt_to_champions = 500;
  b.total_damage_dealt_to_champions = 1000;  // c has none: ignored
  a.physical_damage_dealt_to_champions = 600;
  a.magic_damage_dealt_to_champions = 300;
  a.true_damage_dealt_to_champions = 100;
  a.gold_earned = 40;  // the only value of the match
  a.damage_self_mitigated = 0;
  b.damage_self_mitigated = 0;
  // With the true part missing, no part of the split counts as known, although the parts that are
  // present still show their counts.
  b.physical_damage_taken = 10;  // true part absent: no part known
  b.magic_damage_taken = 20;
  const RecapPlayer* all[] = {&a, &b, &c};

  DamageTable ta = build_damage_table(a, "Indisponible", all);
  EXPECT_TRUE(ta[0].cells[0].known);
  EXPECT_FLOAT_EQ(ta[0].cells[0].ratio, 0.5f);
  EXPECT_FLOAT_EQ(ta[0].cells[1].ratio, 0.6f);  // against their own sum, not the total
  EXPECT_FLOAT_EQ(ta[0].cells[2].ratio, 0.3f);
  EXPECT_FLOAT_EQ(ta[0].cells[3].ratio, 0.1f);
  EXPECT_FLOAT_EQ(ta[3].cells[0].ratio, 1.0f);  // a sole value
  EXPECT_TRUE(ta[2].cells[0].known);            // every value 0: known, empty bar
  EXPECT_EQ(ta[2].cells[0].ratio, 0.0f);

  DamageTable tb = build_damage_table(b, "Indisponible", all);
  EXPECT_FLOAT_EQ(tb[0].cells[0].ratio, 1.0f);  // equals the maximum
  EXPECT_FALSE(tb[3].cells[0].known);           // gold missing
  EXPECT_EQ(tb[3].cells[0].value, RecapText::status("Indisponible"));
  for (int part = 1; part <= 3; ++part) {
    EXPECT_FALSE(tb[1].cells[part].known);
    EXPECT_EQ(tb[1].cells[part].ratio, 0.0f);
  }
  EXPECT_EQ(tb[1].cells[1].value, RecapText::value("10"));  // a present part keeps its count
  EXPECT_EQ(tb[1].cells[3].value, RecapText::status("Indisponible"));
  // An unknown split gives no segments, whatever the width asked for.
  EXPECT_TRUE(split_segments(tb[1], 1.0).empty());
}

// The column's scale is the total's ratio, 500 / 1000 = 0.5, and each known part takes its share
// of the split times that scale: 250 / 500 × 0.5 = 0.25.
TEST(DamageTable, DamageColumnScalesTheSplitByTheTotal) {
  RecapPlayer a = player_of(1, "a#1");
  RecapPlayer b = player_of(2, "b#1");
  a.total_damage_dealt_to_champions = 500;
  b.total_damage_dealt_to_champions = 1000;
  a.physical_damage_dealt_to_champions = 0;
  a.magic_damage_dealt_to_champions = 250;
  a.true_damage_dealt_to_champions = 250;
  const RecapPlayer* all[] = {&a, &b};

  DamageColumn col = damage_column(build_damage_table(a, "Indisponible", all));
  EXPECT_TRUE(col.split_bar);
  EXPECT_DOUBLE_EQ(col.scale, 0.5);
  // The missing physical segment does not shift the colours of the others.
  EXPECT_EQ(col.segments, (std::vector<SplitSegment>{{1, 0.25}, {2, 0.25}}));
  EXPECT_EQ(col.total, RecapText::value("500"));

  // No part known: the plain bar with the total's ratio.
  DamageColumn plain = damage_column(build_damage_table(b, "Indisponible", all));
  EXPECT_FALSE(plain.split_bar);
  EXPECT_DOUBLE_EQ(plain.scale, 1.0);
  EXPECT_TRUE(plain.segments.empty());

  // A complete split without a total: the row's bar is scaled by 0, the details' bar is full.
  RecapPlayer c = player_of(3, "c#1");
  c.physical_damage_dealt_to_champions = 1;
  c.magic_damage_dealt_to_champions = 1;
  c.true_damage_dealt_to_champions = 2;
  const RecapPlayer* with_c[] = {&a, &b, &c};
  DamageTable tc = build_damage_table(c, "Indisponible", with_c);
  DamageColumn scaled = damage_column(tc);
  EXPECT_TRUE(scaled.split_bar);
  // c has no total, so the row's bar has a scale of 0, while the details split its own sum, 1 + 1
  // + 2 = 4, into 0.25, 0.25 and 0.5.
  EXPECT_DOUBLE_EQ(scaled.scale, 0.0);
  for (const auto& s : scaled.segments) EXPECT_EQ(s.width, 0.0);
  EXPECT_EQ(split_segments(tc[0], 1.0),
            (std::vector<SplitSegment>{{0, 0.25}, {1, 0.25}, {2, 0.5}}));

  // A table without cells (a player model built by default) gives the empty plain bar.
  EXPECT_EQ(damage_column(DamageTable{}), DamageColumn{});
}

// Missing counts read as the placeholder inside the K/D/A text, and missing item or augment lists
// become a single missing value instead of slots.
TEST(RecapPlayerModel, TextsItemsAndAugments) {
  const Catalog catalog = catalog_with_items();
  RecapPlayer p = player_of(1, "<b>x</b>#EUW");
  p.kills = 5;
  p.assists = 3;
  p.champ_level = 18;
  const RecapPlayer* all[] = {&p};
  DeathRecapFetch fetch;

  RecapPlayerModel m = build_recap_player(p, all, false, fetch, {}, catalog);
  EXPECT_EQ(m.name, RecapText::value("<b>x</b>#EUW"));
  EXPECT_EQ(m.kda, RecapText::value("5 / Indisponible / 3"));
  EXPECT_EQ(m.level, RecapText::value("18"));
  EXPECT_EQ(m.champion_name, "Champion1");  // the stored name, not in the lookup
  EXPECT_EQ(m.items, RecapItems(ItemsMissing{"Indisponible"}));
  EXPECT_EQ(m.augments, RecapAugments(AugmentsMissing{"Indisponible"}));

  RecapPlayer q = player_of(1, std::nullopt);
  q.items[2] = 0;
  q.items[4] = 1036;
  q.items[5] = 5;
  q.augments = std::vector<uint32_t>{};
  ChampionLookup lookup{{1, {"Key", "Nom", std::filesystem::path("/p/Key.png"), "Nom affiché"}}};
  // Provisional: missing texts read "En attente"; the lookup's display name and portrait replace
  // the stored name.
  RecapPlayerModel n = build_recap_player(q, all, true, fetch, lookup, catalog);
  EXPECT_EQ(n.name, RecapText::status("En attente"));
  EXPECT_EQ(n.kda, RecapText::status("En attente"));
  EXPECT_EQ(n.level, RecapText::status("En attente"));
  EXPECT_EQ(n.champion_name, "Nom affiché");
  EXPECT_EQ(n.portrait, std::filesystem::path("/p/Key.png"));
  const auto& slots = std::get<std::vector<RecapItemSlot>>(n.items);
  // Always seven slots: an unset slot is missing, id 0 is an empty slot and an id the catalog
  // lacks is named "Objet" with the id.
  ASSERT_EQ(slots.size(), 7u);
  EXPECT_EQ(slots[0], RecapItemSlot(ItemSlotMissing{"En attente"}));
  EXPECT_EQ(slots[2], RecapItemSlot(ItemSlotEmpty{}));
  EXPECT_EQ(std::get<RecapEntry>(slots[4]).name, "Épée longue");
  EXPECT_EQ(std::get<RecapEntry>(slots[5]), (RecapEntry{"Objet 5", std::nullopt, std::nullopt}));
  EXPECT_EQ(n.augments, RecapAugments(std::vector<RecapEntry>{}));  // present but empty
  EXPECT_EQ(text_of(n.death_recap), "En attente");
}

// The title and portrait come from the lookup entry of the player flagged as self; placements read
// "1ᵉʳ" and "2ᵉ", and a team without one shows the placeholder.
TEST(RecapModel, HeaderTeamsAndTheLocalPlayer) {
  MatchRecap recap;
  recap.started_at_ms = 0;
  recap.queue = queue_kind_of(1700);
  recap.duration_s = 3725;
  RecapTeam first;
  first.placement = 1;
  first.players = {player_of(10, "a#1"), player_of(20, "me#1", true)};
  RecapTeam second;
  second.placement = 2;
  second.players = {player_of(30, "c#1")};
  RecapTeam unplaced;
  unplaced.players = {player_of(40, "d#1")};
  recap.teams = {first, second, unplaced};
  ChampionLookup lookup{{20, {"K", "N", std::filesystem::path("/p/K.png"), "Local"}}};

  RecapModel model = build_recap_model(recap, {99, "Repli"}, lookup, {}, {});
  EXPECT_EQ(model.title, "Local");
  EXPECT_EQ(model.portrait, std::filesystem::path("/p/K.png"));
  // The line breaks only between its parts: the spaces inside a part do not break.
  EXPECT_TRUE(
      model.subtitle.ends_with(" · Arena\u00A016\u00A0joueurs · 62\u00A0min\u00A005\u00A0s"))
      << model.subtitle;
  // Only the " · " separators break: three separators with two plain spaces each make six, and the
  // spaces inside a part are no-break spaces.
  size_t breaks = 0;
  for (char c : model.subtitle) breaks += c == ' ' ? 1 : 0;
  EXPECT_EQ(breaks, 6u) << "date · time · queue · duration: " << model.subtitle;
  ASSERT_EQ(model.teams.size(), 3u);
  EXPECT_EQ(model.teams[0].placement, RecapText::value("1ᵉʳ"));
  EXPECT_EQ(model.teams[1].placement, RecapText::value("2ᵉ"));
  EXPECT_EQ(model.teams[2].placement, RecapText::status("Indisponible"));
  EXPECT_TRUE(model.teams[0].holds_local_player);
  EXPECT_FALSE(model.teams[1].holds_local_player);
  EXPECT_TRUE(model.teams[0].players[1].is_local);
  EXPECT_FALSE(model.provisional);

  // Without a local player the fallback champion names the header.
  for (auto& team : recap.teams)
    for (auto& p : team.players) p.is_self = false;
  // Provisional turns the missing duration and placement into "En attente", in place of
  // "Indisponible".
  recap.provisional = true;
  recap.duration_s.reset();
  RecapModel fallback = build_recap_model(recap, {99, "Repli"}, lookup, {}, {});
  EXPECT_EQ(fallback.title, "Repli");
  EXPECT_FALSE(fallback.portrait);
  EXPECT_TRUE(fallback.subtitle.ends_with(" · Durée\u00A0:\u00A0En\u00A0attente"))
      << fallback.subtitle;
  for (const auto& team : fallback.teams) EXPECT_FALSE(team.holds_local_player);
  EXPECT_EQ(fallback.teams[2].placement, RecapText::status("En attente"));
  EXPECT_TRUE(fallback.provisional);
}

// Minutes and two-digit seconds even under a minute or past an hour; a missing duration reads
// "Durée : " and the given text.
TEST(RecapModel, DurationTexts) {
  EXPECT_EQ(recap_duration_text(0, "x"), "0 min 00 s");
  EXPECT_EQ(recap_duration_text(59, "x"), "0 min 59 s");
  EXPECT_EQ(recap_duration_text(3600, "x"), "60 min 00 s");
  EXPECT_EQ(recap_duration_text(std::nullopt, "Indisponible"), "Durée : Indisponible");
}

// Builds teams without placements; only the players and their order matter to the search below.
MatchRecap recap_of(std::vector<std::vector<RecapPlayer>> teams) {
  MatchRecap recap;
  for (auto& players : teams) {
    RecapTeam team;
    team.players = std::move(players);
    recap.teams.push_back(std::move(team));
  }
  return recap;
}

// Indexes count players across teams in order, so `previous` index 1 is "me#1" and index 2 the
// player without a Riot ID. The local player follows the flag; another player is found by champion
// and Riot ID, a candidate with another Riot ID is dropped, and any ambiguity gives nothing.
TEST(FindRecapPlayer, FollowsTheFlagOrTheOnlyMatchingCandidate) {
  const MatchRecap previous =
      recap_of({{player_of(1, "a#1"), player_of(2, "me#1", true)}, {player_of(3, std::nullopt)}});
  struct Case {
    const char* name;
    std::size_t index;
    MatchRecap next;
    std::optional<std::size_t> expected;
  } cases[] = {
      {"local player across a team reorder", 1,
       recap_of({{player_of(3, "c#1")}, {player_of(1, "a#1"), player_of(2, "me#1", true)}}), 2},
      {"local player gone", 1, recap_of({{player_of(1, "a#1"), player_of(2, "me#1")}}),
       std::nullopt},
      {"two candidates without a Riot ID", 0,
       recap_of({{player_of(1, std::nullopt)}, {player_of(1, std::nullopt)}}), std::nullopt},
      {"one candidate holds another Riot ID", 0,
       recap_of({{player_of(1, "z#9")}, {player_of(1, std::nullopt)}}), 1},
      {"same Riot ID moved", 0, recap_of({{player_of(2, "me#1", true)}, {player_of(1, "a#1")}}), 1},
      {"the local player is never a candidate", 0, recap_of({{player_of(1, "a#1", true)}}),
       std::nullopt},
      {"previous without Riot ID: exactly one of that champion", 2,
       recap_of({{player_of(3, "x#1")}, {player_of(4, std::nullopt)}}), 0},
      {"previous without Riot ID: two of that champion", 2,
       recap_of({{player_of(3, "x#1")}, {player_of(3, "y#1")}}), std::nullopt},
      {"index out of range", 3, previous, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_recap_player(previous, c.index, c.next), c.expected) << c.name;
  }
}

TEST(RecapPane, TogglesAndCentresOncePerRequest) {
  RecapModel model;
  model.teams.resize(2);
  model.teams[0].players.resize(2);
  model.teams[1].players.resize(1);
  model.teams[1].players[0].is_local = true;
  // `local_player` counts across teams: team 0 holds two players, so the first player of team 1 is
  // 2.
  RecapPane pane(model, true);
  int renders = 0;
  pane.on_render_needed([&] { ++renders; });
  EXPECT_EQ(pane.local_player(), 2u);

  // A centring request is taken once; `centre_again` sets it up again.
  EXPECT_TRUE(pane.take_centre_pending());
  EXPECT_FALSE(pane.take_centre_pending());  // later renders leave the user's scrolling alone
  pane.centre_again();
  EXPECT_TRUE(pane.take_centre_pending());
  EXPECT_FALSE(pane.take_centre_pending());

  // A new row replaces the expanded one, and toggling the expanded row collapses it.
  pane.toggle_recap_player(1);
  EXPECT_EQ(pane.expanded(), 1u);
  pane.toggle_recap_player(2);  // another row: it expands, the first collapses
  EXPECT_EQ(pane.expanded(), 2u);
  pane.toggle_recap_player(2);
  EXPECT_EQ(pane.expanded(), std::nullopt);
  pane.toggle_recap_player(0);
  pane.replace_model(model);  // a rebuild keeps the expanded player
  EXPECT_EQ(pane.expanded(), 0u);
  // Passing nothing explicitly drops the expanded player.
  pane.replace_model(model, std::nullopt);
  EXPECT_EQ(pane.expanded(), std::nullopt);
  // Six toggles and replacements plus `centre_again` make seven renders; taking the pending
  // request asks for none.
  EXPECT_EQ(renders, 7);
}

// The target moves the line's centre to the viewport's centre: with the viewport centre at 200 and
// the line centre at 720, offset 0 becomes −520; the result is clamped to [−max, 0], and nothing
// is returned when it moves less than half a pixel.
TEST(RecapPane, CentringTargetIsClampedAndSkipsHalfPixelMoves) {
  struct Case {
    double offset, vp_top, vp_h, line_top, line_h, max;
    std::optional<double> expected;
  } cases[] = {
      {0, 0, 400, 700, 40, 1000, -520.0},                  // brought to the middle
      {-520, 0, 400, -520 + 700, 40, 1000, std::nullopt},  // already centred
      {-520, 0, 400, 180.3, 40, 1000, std::nullopt},       // within half a pixel
      {0, 0, 400, 1900, 40, 1000, -1000.0},                // clamped at the bottom
      {0, 0, 400, 20, 40, 1000, std::nullopt},  // above the middle: clamped to 0, unchanged
      {-300, 0, 400, -280, 40, 1000, 0.0},      // near the top of the content: clamped to 0
      {0, 0, 400, 300, 40, 0, std::nullopt},    // content shorter than the viewport
      {0, 50, 400, 750, 40, 1000, -520.0},      // the viewport's own top counts
  };
  for (const Case& c : cases) {
    auto got = centring_target(c.offset, c.vp_top, c.vp_h, c.line_top, c.line_h, c.max);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.line_top;
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.expected);
    }
  }
}

// The row line wraps part by part: each stat column and the chevron go to the next line only
// when they no longer fit, the identity block fills what its line leaves.
TEST(RecapPane, RowLineWrapsEachPartOnItsOwn) {
  struct Case {
    double width;
    std::array<RowLinePlace, kRowLineParts> places;
  };
  const Case cases[] = {
      // One line: 238 + 72 + 120 + 180 + 16 and four gaps take 674 px.
      {900, {{{0, 0, 464}, {0, 476, 72}, {0, 560, 120}, {0, 692, 180}, {0, 884, 16}}}},
      {674, {{{0, 0, 238}, {0, 250, 72}, {0, 334, 120}, {0, 466, 180}, {0, 658, 16}}}},
      // The chevron alone on the second line.
      {673, {{{0, 0, 265}, {0, 277, 72}, {0, 361, 120}, {0, 493, 180}, {1, 0, 16}}}},
      // The stats under the identity, "Niveau" and "K/D/A" on one line, the damage and the
      // chevron on the next.
      {310, {{{0, 0, 310}, {1, 0, 72}, {1, 84, 120}, {2, 0, 180}, {2, 192, 16}}}},
      // Narrower than the identity block: every part on a line of its own.
      {200, {{{0, 0, 238}, {1, 0, 72}, {2, 0, 120}, {3, 0, 180}, {4, 0, 16}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const auto places = row_line_places(c.width, 16);
    for (std::size_t i = 0; i < kRowLineParts; ++i) {
      EXPECT_EQ(places[i].line, c.places[i].line) << i;
      EXPECT_DOUBLE_EQ(places[i].x, c.places[i].x) << i;
      EXPECT_DOUBLE_EQ(places[i].width, c.places[i].width) << i;
    }
  }
  // Each part centred in its line, the lines 4 px apart.
  const RowLineTops tops = row_line_tops(row_line_places(310, 16), {60, 34, 30, 34, 16});
  EXPECT_EQ(tops.tops, (std::array<double, kRowLineParts>{0, 64, 66, 102, 111}));
  EXPECT_DOUBLE_EQ(tops.height, 136);
  const RowLineTops one = row_line_tops(row_line_places(900, 16), {60, 34, 34, 34, 16});
  EXPECT_EQ(one.tops, (std::array<double, kRowLineParts>{0, 13, 13, 13, 22}));
  EXPECT_DOUBLE_EQ(one.height, 60);
}

// Fillers make up the count to six boxes and never go below zero, so seven augments give none.
TEST(RecapPane, AugmentFillersUpToSixBoxes) {
  EXPECT_EQ(augment_fillers(0), 6u);
  EXPECT_EQ(augment_fillers(4), 2u);
  EXPECT_EQ(augment_fillers(6), 0u);
  EXPECT_EQ(augment_fillers(7), 0u);
  EXPECT_EQ(player_row_tooltip("Ahri"), "Détails de Ahri");
}

}  // namespace
}  // namespace th::recap
