/*
 * Checks how champion statistics become card models: card_stat_lines formats the stat texts,
 * make_card_model derives the played, won and validated flags, the badges and the image, and the
 * collect functions pick rows in a given index order. Helpers build a played row, a validated row
 * and an unplayed row; each test edits one field of these and compares the result. The
 * champ-select tests take their badges from a fixed snapshot of banned, ally-picked and available
 * champions.
 */
#include "app/card/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace th {
namespace {

// A played row of the current season, not validated.
ChampionStats row(uint32_t id, std::string name = "Ahri") {
  // The season progress is filled and the status is InProgress, so the stat lines show real
  // counts; mastery_points is left unset.
  ChampionStats r;
  r.id = id;
  r.key = name;
  r.name = std::move(name);
  r.games = 4;
  r.wins = 2;
  r.best_placement = 3;
  r.attempts = 4;
  r.season = SeasonProgress{4, 2, std::nullopt, 3};
  r.status = ChampionStatus::InProgress;
  return r;
}

// A validated row needs a first top-1 date in its season, which adds a sixth stat line.
ChampionStats validated(uint32_t id, CalendarDate date = {2025, 3, 7}) {
  ChampionStats r = row(id);
  r.best_placement = 1;
  r.season->first_top1 = date;
  r.status = ChampionStatus::Validated;
  return r;
}

// The NotPlayed status, called state 2 in the cases, hides the counters whatever values the row
// holds.
ChampionStats unplayed(uint32_t id) {
  ChampionStats r = row(id);
  r.games = 0;
  r.season = SeasonProgress{};
  r.status = ChampionStatus::NotPlayed;
  return r;
}

// Keeps only the value texts, so a case compares formatting and ignores the labels.
std::vector<std::string> values(const std::vector<StatLine>& lines) {
  std::vector<std::string> out;
  for (const StatLine& l : lines) out.push_back(l.value);
  return out;
}

TEST(CardStatLines, LabelsInOrder) {
  const std::vector<StatLine> lines = card_stat_lines(validated(1));
  ASSERT_EQ(lines.size(), 6u);
  const std::vector<std::string_view> labels = {
      "Parties",    "Victoires",          "Meilleur Placement",
      "Tentatives", "Points de maîtrise", "Premier top 1"};
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(lines[i].label, labels[i]) << i;
  // An unvalidated row has no first top-1 date, so only five lines come out.
  EXPECT_EQ(card_stat_lines(row(1)).size(), 5u);
}

TEST(CardStatLines, Texts) {
  struct Case {
    const char* name;
    ChampionStats stats;
    std::vector<std::string> expected;
  };
  ChampionStats placement_1 = row(1);
  placement_1.best_placement = 1;
  ChampionStats placement_16 = row(1);
  placement_16.best_placement = 16;
  placement_16.games = 12345;
  ChampionStats unplayed_but_counted = unplayed(1);
  unplayed_but_counted.games = 7;  // a state of 2 hides the counters whatever they hold
  unplayed_but_counted.wins = 3;
  unplayed_but_counted.best_placement = 2;
  unplayed_but_counted.attempts = 9;
  ChampionStats no_attempts = row(1);
  no_attempts.attempts.reset();
  ChampionStats mastery_zero = row(1);
  mastery_zero.mastery_points = 0;
  ChampionStats mastery_big = row(1);
  mastery_big.mastery_points = 1234567;
  ChampionStats mastery_small = row(1);
  mastery_small.mastery_points = 999;
  const std::string dash = "\u2014";
  // Placements take superscript suffixes, two characters for 1. Games print without grouping even
  // at 12345, while mastery groups by thousands with a narrow no-break space: 1234567 becomes 1
  // 234 567, and 999 stays ungrouped. An unset mastery reads "Inconnus", and dates print
  // day/month/year with the year padded to four digits, so 987 becomes 0987. In state 2 the
  // attempts still show.
  const std::vector<Case> cases = {
      {"played", row(1), {"4", "2", "3\u1D49", "4", "Inconnus"}},
      {"first place", placement_1, {"4", "2", "1\u1D49\u02B3", "4", "Inconnus"}},
      {"plain counts, two-digit place", placement_16, {"12345", "2", "16\u1D49", "4", "Inconnus"}},
      {"state 2", unplayed_but_counted, {dash, dash, dash, "9", "Inconnus"}},
      {"attempts unknown", no_attempts, {"4", "2", "3\u1D49", dash, "Inconnus"}},
      {"mastery 0", mastery_zero, {"4", "2", "3\u1D49", "4", "0"}},
      {"mastery grouped", mastery_big, {"4", "2", "3\u1D49", "4", "1\u202F234\u202F567"}},
      {"mastery below a thousand", mastery_small, {"4", "2", "3\u1D49", "4", "999"}},
      {"validated", validated(1), {"4", "2", "1\u1D49\u02B3", "4", "Inconnus", "07/03/2025"}},
      {"validated, padded year",
       validated(1, {987, 12, 25}),
       {"4", "2", "1\u1D49\u02B3", "4", "Inconnus", "25/12/0987"}},
  };
  for (const Case& c : cases) EXPECT_EQ(values(card_stat_lines(c.stats)), c.expected) << c.name;
}

// The flag alone decides: false gives the em dash even when a value of 5 is passed.
TEST(CountOrDash, PresentAndAbsent) {
  EXPECT_EQ(count_or_dash(true, 0), "0");
  EXPECT_EQ(count_or_dash(true, 1234567), "1234567");
  EXPECT_EQ(count_or_dash(false, 5), "\u2014");
}

TEST(MakeCardModel, Flags) {
  struct Case {
    const char* name;
    ChampionStats stats;
    uint8_t played, won, validated;
    std::size_t badges;
  };
  ChampionStats no_wins = row(1);
  no_wins.wins = 0;
  ChampionStats validated_no_wins = validated(1);
  validated_no_wins.wins = 0;
  ChampionStats forced = unplayed(1);
  forced.games = 3;
  forced.wins = 3;
  // A validated row counts as won even with zero wins, and NotPlayed forces all flags to zero
  // despite its games and wins of 3; a validated row gets one badge.
  const std::vector<Case> cases = {
      {"played and won", row(1), 1, 1, 0, 0},
      {"played, no win", no_wins, 1, 0, 0, 0},
      {"validated with no win still won", validated_no_wins, 1, 1, 1, 1},
      {"state 2 forces zeros", forced, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const CardModel card = make_card_model(c.stats);
    EXPECT_EQ(card.played, c.played) << c.name;
    EXPECT_EQ(card.won, c.won) << c.name;
    EXPECT_EQ(card.validated, c.validated) << c.name;
    EXPECT_EQ(card.badges.size(), c.badges) << c.name;
  }
  const CardModel v = make_card_model(validated(7));
  EXPECT_EQ(v.badges, std::vector<CardBadge>{CardBadge::Validated});
  EXPECT_EQ(v.champion_id, 7);
  EXPECT_EQ(v.name_text(), "Ahri");
}

// card_path wins over portrait_path, the portrait is the fallback, and with neither the image
// stays null.
TEST(MakeCardModel, ImageChoice) {
  ChampionStats both = row(1);
  both.card_path = "/data/portraits/cards/Ahri.jpg";
  both.portrait_path = "/data/portraits/Ahri.png";
  ChampionStats portrait_only = row(1);
  portrait_only.portrait_path = "/data/portraits/Ahri.png";
  ASSERT_NE(make_card_model(both).image, nullptr);
  EXPECT_EQ(*make_card_model(both).image, "/data/portraits/cards/Ahri.jpg");
  ASSERT_NE(make_card_model(portrait_only).image, nullptr);
  EXPECT_EQ(*make_card_model(portrait_only).image, "/data/portraits/Ahri.png");
  EXPECT_EQ(make_card_model(row(1)).image, nullptr);
}

// Changing one stat value, or pointing the name at other text, breaks equality.
TEST(CardModel, EqualityComparesValues) {
  const CardModel a = make_card_model(row(1));
  CardModel b = make_card_model(row(1));  // other shared storage, same texts
  EXPECT_EQ(a, b);
  b.stat_lines[0].value = "5";
  EXPECT_NE(a, b);
  CardModel c = a;
  c.name = std::make_shared<const std::string>("Akali");
  EXPECT_NE(a, c);
}

// Champion 10 is the local pick and also banned; 40 is both banned and an ally pick. Only 10 and
// 50 are available.
ChampSelectSnapshot snapshot() {
  ChampSelectSnapshot s;
  s.local_champion = 10;
  s.banned = {10, 20, 40};
  s.ally_picks = {30, 40};
  s.available = std::make_shared<const ChampionIdSet>(ChampionIdSet{10, 50});
  return s;
}

// A missing id records a test failure and returns no badges, so the comparison after it fails too.
std::vector<CardBadge> badges_of(const std::vector<CardModel>& cards, int32_t id) {
  for (const CardModel& c : cards) {
    if (c.champion_id == id) return c.badges;
  }
  ADD_FAILURE() << "no card " << id;
  return {};
}

// Champion 20 is unavailable too but shows only Banned, and 30 shows only PickedByAlly;
// Unavailable appears only on a card with no other badge. With an empty snapshot, 50 is
// unavailable as well.
TEST(CollectCards, ChampSelectBadges) {
  std::vector<ChampionStats> rows = {row(10), row(20), validated(21), row(30),
                                     row(40), row(50), row(60)};
  rows[2].status = ChampionStatus::Validated;
  const std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5, 6};
  const std::vector<CardModel> cards =
      collect_other_champion_cards(order, rows, std::nullopt, snapshot());
  ASSERT_EQ(cards.size(), 7u);
  using B = CardBadge;
  ChampSelectSnapshot s = snapshot();
  s.banned.insert(21);
  const std::vector<CardModel> with_validated_banned =
      collect_other_champion_cards(order, rows, std::nullopt, s);
  EXPECT_EQ(badges_of(cards, 10), std::vector<B>{});  // the local player's own champion
  EXPECT_EQ(badges_of(cards, 20), std::vector<B>{B::Banned});
  EXPECT_EQ(badges_of(cards, 30), std::vector<B>{B::PickedByAlly});
  EXPECT_EQ(badges_of(cards, 40), (std::vector<B>{B::Banned, B::PickedByAlly}));
  EXPECT_EQ(badges_of(cards, 50), std::vector<B>{});  // pickable
  EXPECT_EQ(badges_of(cards, 60), std::vector<B>{B::Unavailable});
  EXPECT_EQ(badges_of(with_validated_banned, 21), (std::vector<B>{B::Validated, B::Banned}));

  ChampSelectSnapshot nothing_pickable;
  EXPECT_EQ(
      badges_of(collect_other_champion_cards(order, rows, std::nullopt, nothing_pickable), 50),
      std::vector<B>{B::Unavailable});
}

TEST(CollectCards, OrdersExclusionsAndSkippedIndices) {
  const std::vector<ChampionStats> rows = {row(3, "Annie"), row(17, "Garen"), row(25, "Zed")};
  const auto ids = [](const std::vector<CardModel>& cards) {
    std::vector<int32_t> out;
    for (const CardModel& c : cards) out.push_back(c.champion_id);
    return out;
  };
  // Indices 3 and 99 are past the three rows and are skipped; the rest keep the order's sequence,
  // giving 25, 3, 17.
  const std::vector<std::size_t> order = {2, 0, 3, 1, 99};
  EXPECT_EQ(ids(collect_card_models(order, rows)), (std::vector<int32_t>{25, 3, 17}));
  EXPECT_TRUE(collect_card_models(order, {}).empty());

  const std::vector<ChampionId> favorites = {17, 3};
  EXPECT_EQ(ids(collect_crowd_favorite_cards(rows, favorites, snapshot())),
            (std::vector<int32_t>{3, 17}));  // row order, not the favourites' order
  // Favourites are left out of the other cards, and an empty favourites list leaves out none. A
  // missing list matches no row, and an empty list contains none.
  EXPECT_EQ(ids(collect_other_champion_cards(order, rows, favorites, snapshot())),
            std::vector<int32_t>{25});
  EXPECT_EQ(ids(collect_other_champion_cards(order, rows, std::vector<ChampionId>{}, snapshot())),
            (std::vector<int32_t>{25, 3, 17}));
  EXPECT_TRUE(id_not_in_list(std::nullopt, rows[0]));
  EXPECT_FALSE(id_in_list({}, rows[0]));
}

}  // namespace
}  // namespace th
