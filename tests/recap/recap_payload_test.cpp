// Recaps of final matches built from Riot's match reply: the Arena fixture of 16 players, then
// small payloads for the naming, id, augment, queue and team-order rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/recap/recap.h"
#include "core/util/atomic_file.h"

namespace th {
namespace {

using nlohmann::json;

constexpr const char* kSelf =
    "tH3-acc0unt-puuid_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

// If the file cannot be read, the test is marked as failed and the text is empty, so the recap
// call then fails with its own error.
std::string fixture_text() {
  auto text = read_file(std::string(TH_TEST_DATA_DIR) + "/models/arena_match.json");
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

// Builds the smallest accepted payload: RefusedPayloads shows that removing queueId,
// gameStartTimestamp or participants gets it refused.
std::string payload_of(const std::vector<json>& participants, uint32_t queue = 1700) {
  json p = {
      {"metadata", {{"matchId", "EUW1_1"}}},
      {"info", {{"queueId", queue}, {"gameStartTimestamp", 1000}, {"participants", participants}}}};
  return p.dump();
}

// On failure this records a test failure and returns a default recap, so the caller's checks can
// still run.
MatchRecap recap_of(const std::vector<json>& participants, uint32_t queue = 1700,
                    const std::string& puuid = "me") {
  auto recap = recap_from_payload(payload_of(participants, queue), puuid);
  EXPECT_TRUE(recap.ok()) << (recap.ok() ? "" : recap.error().text());
  return recap.ok() ? *recap : MatchRecap{};
}

// Participant ids of every team, in recap order.
std::vector<std::vector<uint32_t>> team_ids(const MatchRecap& recap) {
  std::vector<std::vector<uint32_t>> ids;
  for (const auto& team : recap.teams) {
    ids.emplace_back();
    // A player without a participant_id is shown as 0.
    for (const auto& player : team.players) ids.back().push_back(player.participant_id.value_or(0));
  }
  return ids;
}

std::vector<std::optional<uint8_t>> placements(const MatchRecap& recap) {
  std::vector<std::optional<uint8_t>> out;
  for (const auto& team : recap.teams) out.push_back(team.placement);
  return out;
}

TEST(RecapFromPayload, ArenaMatchOfSixteenPlayersInEightTeams) {
  auto recap = recap_from_payload(fixture_text(), kSelf);
  ASSERT_TRUE(recap.ok()) << recap.error().text();

  EXPECT_EQ(recap->match_id, "EUW1_7012345678");
  EXPECT_EQ(recap->game_version, "14.23.636.5387");
  EXPECT_EQ(recap->duration_s, 1602u);
  EXPECT_EQ(recap->queue, (QueueKind{QueueKind::Kind::Arena16Players, 0}));
  EXPECT_EQ(recap->started_at_ms, 1733402864999);
  EXPECT_FALSE(recap->provisional);

  // Subteams 2, 4, 1, 7, 5, 8, 3, 6 took places 1 to 8; players keep their payload order.
  EXPECT_EQ(team_ids(*recap),
            (std::vector<std::vector<uint32_t>>{
                {3, 4}, {7, 8}, {1, 2}, {13, 14}, {9, 10}, {15, 16}, {5, 6}, {11, 12}}));
  // Expected places 1 to 8, one for each team in recap order.
  std::vector<std::optional<uint8_t>> expected_places;
  for (uint8_t p = 1; p <= 8; ++p) expected_places.push_back(p);
  EXPECT_EQ(placements(*recap), expected_places);

  // Exactly one participant of the sixteen may be marked as the account.
  int selves = 0;
  for (const auto& team : recap->teams) {
    for (const auto& player : team.players) selves += player.is_self ? 1 : 0;
  }
  EXPECT_EQ(selves, 1);

  // By the team order above, teams[6] is subteam 3, which placed seventh; Brand is its second
  // player.
  const RecapPlayer& brand = recap->teams[6].players[1];
  EXPECT_TRUE(brand.is_self);
  EXPECT_EQ(brand.champion_name, "Brand");
  EXPECT_EQ(brand.champion_id, 63u);
  EXPECT_EQ(brand.riot_id, "Mireille#FR1");
  EXPECT_EQ(brand.augments, (std::vector<uint32_t>{33, 222, 1001}));
  // Seven item slots, with the zeros kept in their positions.
  EXPECT_EQ(brand.items,
            (std::array<std::optional<uint32_t>, 7>{0u, 3047u, 6632u, 3089u, 0u, 447112u, 2052u}));
  EXPECT_EQ(brand.champ_level, 18u);
  EXPECT_EQ(brand.kills, 15u);
  EXPECT_EQ(brand.deaths, 10u);
  EXPECT_EQ(brand.assists, 13u);
  EXPECT_EQ(brand.total_damage_dealt_to_champions, 46867u);
  EXPECT_EQ(brand.physical_damage_dealt_to_champions, 13094u);
  EXPECT_EQ(brand.magic_damage_dealt_to_champions, 6971u);
  EXPECT_EQ(brand.true_damage_dealt_to_champions, 2808u);
  EXPECT_EQ(brand.total_damage_taken, 87133u);
  EXPECT_EQ(brand.physical_damage_taken, 17013u);
  EXPECT_EQ(brand.magic_damage_taken, 1249u);
  EXPECT_EQ(brand.true_damage_taken, 3361u);
  EXPECT_EQ(brand.damage_self_mitigated, 89505u);
  EXPECT_EQ(brand.total_heals_on_teammates, 6060u);
  EXPECT_EQ(brand.total_damage_shielded_on_teammates, 7794u);
  EXPECT_EQ(brand.gold_earned, 19723u);
  EXPECT_EQ(brand.gold_spent, 13374u);
  EXPECT_EQ(brand.time_ccing_others, 12u);
  EXPECT_EQ(brand.total_time_cc_dealt, 534u);

  // Non-ASCII names are kept as they are.
  EXPECT_EQ(recap->teams[2].players[0].riot_id, "Brûlefer#EUW");
}

TEST(RecapFromPayload, DisplayNameRules) {
  struct Case {
    json fields;
    std::optional<std::string> riot_id;
  };
  // Rules: gameName + "#" + tagline when both are non-empty; an empty tagline gives the name
  // alone; an empty gameName falls back to summonerName and drops the tagline; with all names
  // empty there is no riot_id; spaces are kept as they are.
  const std::vector<Case> cases = {
      {{{"riotIdGameName", "Name"}, {"riotIdTagline", "TAG"}}, "Name#TAG"},
      {{{"riotIdGameName", "Name"}, {"riotIdTagline", ""}}, "Name"},
      {{{"riotIdGameName", "Name"}}, "Name"},
      {{{"riotIdGameName", ""}, {"riotIdTagline", "TAG"}, {"summonerName", "Old"}}, "Old"},
      {{{"summonerName", "Old"}}, "Old"},
      {{{"riotIdGameName", ""}, {"summonerName", ""}}, std::nullopt},
      {json::object(), std::nullopt},
      {{{"riotIdGameName", " spaced "}, {"riotIdTagline", " t "}}, " spaced # t "},
  };
  for (const auto& c : cases) {
    // A participant without a subteam forms a team of its own, so every case gives exactly one
    // team.
    const auto recap = recap_of({c.fields});
    ASSERT_EQ(recap.teams.size(), 1u);
    EXPECT_EQ(recap.teams[0].players[0].riot_id, c.riot_id) << c.fields.dump();
  }
}

// None of these participants has a subteam, so each becomes its own team in payload order.
TEST(RecapFromPayload, PlayerFieldsFromSmallPayloads) {
  const auto recap = recap_of({
      {{"participantId", 9}, {"puuid", "me"}, {"championId", 1}},
      {{"puuid", "ME"}},  // no participantId: position 2
      {{"championName", "Zed"},
       {"playerAugment1", 0},
       {"playerAugment2", 0},
       {"playerAugment3", 0},
       {"playerAugment4", 0},
       {"playerAugment5", 0},
       {"playerAugment6", 0}},
      {{"playerAugment2", 7}, {"playerAugment5", 0}, {"playerAugment6", 12}, {"item3", 3089}},
  });
  ASSERT_EQ(recap.teams.size(), 4u);
  const RecapPlayer& first = recap.teams[0].players[0];
  const RecapPlayer& second = recap.teams[1].players[0];
  const RecapPlayer& third = recap.teams[2].players[0];
  const RecapPlayer& fourth = recap.teams[3].players[0];

  EXPECT_EQ(first.participant_id, 9u);
  // Without a participantId, the id is the 1-based position in the payload: the second participant
  // gets 2.
  EXPECT_EQ(second.participant_id, 2u);
  EXPECT_EQ(third.participant_id, 3u);

  // The account's own participant: equal puuid, byte for byte.
  EXPECT_TRUE(first.is_self);
  EXPECT_FALSE(second.is_self);
  // "ME" differs from "me" only in case and still does not match.
  EXPECT_FALSE(third.is_self);

  // No augment keys gives nullopt; six augments that are all 0 give an empty list; the fourth
  // player's non-zero augments are kept in key order, {7, 12}.
  EXPECT_EQ(first.augments, std::nullopt);
  EXPECT_EQ(third.augments, std::vector<uint32_t>{});
  EXPECT_EQ(fourth.augments, (std::vector<uint32_t>{7, 12}));

  EXPECT_EQ(second.champion_id, 0u);
  EXPECT_EQ(third.champion_name, "Zed");
  // With no item keys, all seven slots are empty rather than 0.
  EXPECT_EQ(first.items, (std::array<std::optional<uint32_t>, 7>{}));
  EXPECT_EQ(fourth.items[3], 3089u);
  // Missing stats stay nullopt instead of turning into 0.
  EXPECT_EQ(first.kills, std::nullopt);
  EXPECT_EQ(first.gold_earned, std::nullopt);
}

TEST(RecapFromPayload, QueueKinds) {
  // Only 1750, 1740, 1700 and 1710 get named kinds; any other id becomes OtherQueue carrying that
  // id.
  const std::vector<std::pair<uint32_t, QueueKind>> cases = {
      {1750, {QueueKind::Kind::Arena3x6, 0}},       {1740, {QueueKind::Kind::BraveryArena, 0}},
      {1700, {QueueKind::Kind::Arena16Players, 0}}, {1710, {QueueKind::Kind::Arena16Players, 0}},
      {1701, {QueueKind::Kind::OtherQueue, 1701}},  {1752, {QueueKind::Kind::OtherQueue, 1752}},
  };
  for (const auto& [queue, kind] : cases) {
    // An empty participant list still gives a recap, so only the queue is checked here.
    EXPECT_EQ(recap_of({}, queue).queue, kind) << queue;
  }
}

TEST(RecapFromPayload, TeamOrder) {
  struct Case {
    const char* what;
    std::vector<json> participants;
    std::vector<std::vector<uint32_t>> teams;
    std::vector<std::optional<uint8_t>> placements;
  };
  // Builds one participant; any field passed as nullopt is left out of the JSON.
  auto p = [](uint32_t id, std::optional<uint32_t> subteam, std::optional<int> place,
              std::optional<int> subteam_place = std::nullopt) {
    json j = {{"participantId", id}};
    if (subteam) j["playerSubteamId"] = *subteam;
    if (place) j["placement"] = *place;
    if (subteam_place) j["subteamPlacement"] = *subteam_place;
    return j;
  };
  // First case: subteam 7 (placement 1) comes before subteam 5 (placement 3), then the unplaced
  // subteam 6, then single players 1 and 6 in payload order, even though player 1 has placement 1.
  // Second case: subteam 2 takes 4 from p3 even though p4 has 2. Third: subteamPlacement 5 beats
  // placement 1. Fourth: subteam 3 (254) leads, then subteams 1 and 2 by first appearance, and 255
  // is still reported. Fifth: two players with subteam 0 share a team.
  const std::vector<Case> cases = {
      {"placed subteams ascending, unplaced subteam, then single players",
       {p(1, std::nullopt, 1), p(2, 5, 3), p(3, 6, std::nullopt), p(4, 7, 1), p(5, 5, 3),
        p(6, std::nullopt, 2), p(7, 7, 1)},
       {{4, 7}, {2, 5}, {3}, {1}, {6}},
       {1, 3, std::nullopt, 1, 2}},
      {"the first member with a placement decides",
       {p(1, 1, std::nullopt), p(2, 1, 2), p(3, 2, 4), p(4, 2, 2), p(5, 3, 3)},
       {{1, 2}, {5}, {3, 4}},
       {2, 3, 4}},
      {"subteamPlacement wins over placement", {p(1, 1, 1, 5), p(2, 2, 6, 2)}, {{2}, {1}}, {2, 5}},
      {"a placement of 255 ties with none, in first-appearance order",
       {p(1, 1, std::nullopt), p(2, 2, 255), p(3, 3, 254)},
       {{3}, {1}, {2}},
       {254, std::nullopt, 255}},
      {"subteam 0 is a subteam", {p(1, 0, 2), p(2, 0, 2), p(3, 1, 1)}, {{3}, {1, 2}}, {1, 2}},
  };
  for (const auto& c : cases) {
    const auto recap = recap_of(c.participants);
    EXPECT_EQ(team_ids(recap), c.teams) << c.what;
    EXPECT_EQ(placements(recap), c.placements) << c.what;
  }
}

// Refused: non-JSON text, a missing queueId, a missing gameStartTimestamp, missing participants,
// negative kills, a fractional gold value and negative damage taken. Unlike the end-of-game block,
// where 34000.4 was truncated, a fraction here rejects the whole payload.
TEST(RecapFromPayload, RefusedPayloads) {
  const std::vector<std::string> texts = {
      "not json",
      R"({"metadata":{"matchId":"EUW1_1"},"info":{"gameStartTimestamp":1,"participants":[]}})",
      R"({"metadata":{"matchId":"EUW1_1"},"info":{"queueId":1700,"participants":[]}})",
      R"({"metadata":{"matchId":"EUW1_1"},"info":{"queueId":1700,"gameStartTimestamp":1}})",
      payload_of({{{"kills", -1}}}),
      payload_of({{{"goldEarned", 10.5}}}),
      payload_of({{{"totalDamageTaken", -3}}}),
  };
  for (const auto& text : texts) {
    EXPECT_FALSE(recap_from_payload(text, "me").ok()) << text;
  }
}

}  // namespace
}  // namespace th
