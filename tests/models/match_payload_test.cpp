// The full match reply as the match recap reads it.
#include <gtest/gtest.h>

#include "core/models/match_payload.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using full_match::Participant;
using testing::ErrorCase;
using testing::expect_error;
using testing::fixture;

// A whole reply around one participant object; the participant starts at column 91.
std::string reply_with(std::string_view participant) {
  // The prefix is 90 bytes ending in `[`, which fixes the error columns expected in the
  // participant cases.
  return R"({"metadata":{"matchId":"M"},"info":{"queueId":1700,"gameStartTimestamp":1,"participants":[)" +
         std::string(participant) + "]}}";
}

// Wraps one participant in a full reply and returns it, or returns the reply's error. A reply
// holding a different participant count also records a failure.
Result<Participant, json::Error> only_participant(std::string_view participant) {
  auto payload = parse_match_payload(reply_with(participant));
  if (!payload.ok()) return th::err(payload.error());
  EXPECT_EQ(payload->info.participants.size(), 1u);
  return payload->info.participants.at(0);
}

// Reads a full 16-player reply. The match id comes from `metadata`; queue, start time, duration
// and game version come from `info`. One participant is then compared field by field.
TEST(FullMatchPayload, ReadsARealArenaReply) {
  auto payload = parse_match_payload(fixture("arena_match.json"));
  ASSERT_TRUE(payload.ok()) << payload.error().text();
  EXPECT_EQ(payload->metadata.matchId, "EUW1_7012345678");
  EXPECT_EQ(payload->info.queueId, 1700u);
  EXPECT_EQ(payload->info.gameStartTimestamp, 1733402864999);
  EXPECT_EQ(payload->info.gameDuration, 1602u);
  EXPECT_EQ(payload->info.gameVersion, "14.23.636.5387");
  ASSERT_EQ(payload->info.participants.size(), 16u);

  const Participant akali = {
      .participantId = 3,
      .puuid = "po-799NksnRH9ucAUsdMlHUvTCQCyEZDz_TddJ8HyS5SUkCnD8zRA9a9SkpXz9w3QlY7Zkuvqdt7s8",
      .riotIdGameName = "nuit blanche",
      .riotIdTagline = "lune",
      .summonerName = "",
      .championId = 84,
      .championName = "Akali",
      .playerSubteamId = 2,
      .subteamPlacement = 1,
      .placement = 1,
      .champLevel = 16,
      .kills = 12,
      .deaths = 4,
      .assists = 17,
      .item0 = 6653,
      .item1 = 3047,
      .item2 = 6632,
      .item3 = 0,
      .item4 = 0,
      .item5 = 447112,
      .item6 = 2052,
      .playerAugment1 = 12,
      .playerAugment2 = 222,
      .playerAugment3 = 1050,
      .playerAugment4 = 91,
      .playerAugment5 = 0,
      .playerAugment6 = 0,
      .totalDamageDealtToChampions = 88384,
      .physicalDamageDealtToChampions = 39672,
      .magicDamageDealtToChampions = 15307,
      .trueDamageDealtToChampions = 3794,
      .totalDamageTaken = 79022,
      .physicalDamageTaken = 21177,
      .magicDamageTaken = 15103,
      .trueDamageTaken = 3594,
      .damageSelfMitigated = 28016,
      .totalHealsOnTeammates = 5297,
      .totalDamageShieldedOnTeammates = 2544,
      .goldEarned = 16013,
      .goldSpent = 16928,
      .timeCCingOthers = 44,
      .totalTimeCCDealt = 173,
  };
  EXPECT_EQ(payload->info.participants[2], akali);

  // Reply order is kept; every player of the 8 teams of two has its placement and augments.
  const uint8_t placements[] = {3, 3, 1, 1, 7, 7, 2, 2, 5, 5, 8, 8, 4, 4, 6, 6};
  // Players come in pairs by subteam. For i = 5 the participant id is 6, the subteam is 5 / 2 + 1
  // = 3 and the placement is 7, the same as its teammate at i = 4. The first three augment slots
  // must be nonzero for each player.
  for (size_t i = 0; i < 16; ++i) {
    const Participant& p = payload->info.participants[i];
    EXPECT_EQ(p.participantId, i + 1);
    EXPECT_EQ(p.placement, placements[i]);
    EXPECT_EQ(p.playerSubteamId, i / 2 + 1);
    EXPECT_TRUE(p.playerAugment1 && p.playerAugment2 && p.playerAugment3) << i;
  }
}

// An absent participant field takes its default, and `{}` gives a default Participant. Members the
// struct does not hold, such as `win`, are skipped, so a won and a lost reply compare equal.
TEST(FullMatchPayload, ParticipantFieldsDefaultWhenAbsent) {
  auto with_win = only_participant(R"({"championId":1,"championName":"Annie","win":true})");
  ASSERT_TRUE(with_win.ok()) << with_win.error().text();
  Participant annie;
  annie.championId = 1;
  annie.championName = "Annie";
  EXPECT_EQ(*with_win, annie);

  auto lost = only_participant(R"({"win":false,"championName":"Annie","championId":1})");
  ASSERT_TRUE(lost.ok()) << lost.error().text();
  EXPECT_EQ(*lost, *with_win);

  auto bare = only_participant("{}");
  ASSERT_TRUE(bare.ok()) << bare.error().text();
  EXPECT_EQ(*bare, Participant{});

  // Null reads as the default for the fields tried here. Names must match exactly: `PUUID` and
  // `Kills` differ in case from real fields and are skipped, so this participant is still all
  // defaults.
  auto nulls = only_participant(
      R"({"placement":null,"puuid":null,"item0":null,"goldEarned":null,"PUUID":"p","Kills":3})");
  ASSERT_TRUE(nulls.ok()) << nulls.error().text();
  EXPECT_EQ(*nulls, Participant{});

  // An explicit zero reads as zero.
  auto zeros = only_participant(R"({"placement":0,"item3":0,"playerAugment6":0})");
  ASSERT_TRUE(zeros.ok()) << zeros.error().text();
  EXPECT_EQ(zeros->placement, 0);
  EXPECT_EQ(zeros->item3, 0u);
  EXPECT_EQ(zeros->playerAugment6, 0u);

  // The type maxima fit: goldEarned takes the full unsigned 64-bit range and subteamPlacement
  // takes 255.
  auto large = only_participant(R"({"goldEarned":18446744073709551615,"subteamPlacement":255})");
  ASSERT_TRUE(large.ok()) << large.error().text();
  EXPECT_EQ(large->goldEarned, 18446744073709551615ull);
  EXPECT_EQ(large->subteamPlacement, 255);
}

// `gameStartTimestamp` may be negative, `queueId` may be 0 and `matchId` may be empty.
// `gameDuration` and `gameVersion` are optional and stay empty when absent or null, and members
// may come in any order.
TEST(FullMatchPayload, InfoFields) {
  auto payload = parse_match_payload(
      R"({"info":{"participants":[],"gameStartTimestamp":-1,"queueId":0},"metadata":{"matchId":""}})");
  ASSERT_TRUE(payload.ok()) << payload.error().text();
  EXPECT_EQ(payload->info, (full_match::Info{0, -1, std::nullopt, std::nullopt, {}}));

  auto nulls = parse_match_payload(
      R"({"metadata":{"matchId":"M"},"info":{"queueId":1,"gameStartTimestamp":1,)"
      R"("gameDuration":null,"gameVersion":null,"participants":[]}})");
  ASSERT_TRUE(nulls.ok()) << nulls.error().text();
  EXPECT_FALSE(nulls->info.gameDuration);
  EXPECT_FALSE(nulls->info.gameVersion);
}

// Columns count from the start of the reply. For "champion id null", `"championId"` fills 92 to
// 103, the colon is 104 and null ends at 108. An exponent makes a number floating point, so 3e0 is
// refused for a u32 just as 3.0 is. A null counts as having seen the field, so a later repeat is
// still a duplicate, reported at the end of the second key, column 119.
TEST(FullMatchPayload, ParticipantErrorsFailTheWholeReply) {
  // Columns count from the start of the reply; the participant begins at column 91.
  const ErrorCase cases[] = {
      {"champion id null", R"({"championId":null})", "invalid type: null, expected u32", 1, 108},
      {"champion name null", R"({"championName":null})", "invalid type: null, expected a string", 1,
       110},
      {"placement 256", R"({"placement":256})", "invalid value: integer `256`, expected u8", 1,
       106},
      {"kills as float", R"({"kills":3.0})", "invalid type: floating point `3.0`, expected u32", 1,
       102},
      {"kills as text", R"({"kills":"3"})", "invalid type: string \"3\", expected u32", 1, 102},
      {"kills with exponent", R"({"kills":3e0})",
       "invalid type: floating point `3.0`, expected u32", 1, 102},
      {"negative deaths", R"({"deaths":-2})", "invalid value: integer `-2`, expected u32", 1, 102},
      {"duplicate placement", R"({"placement":1,"placement":2})", "duplicate field `placement`", 1,
       116},
      {"duplicate after null", R"({"placement":null,"placement":2})", "duplicate field `placement`",
       1, 119},
      {"participant as array", R"([])", "invalid type: sequence, expected struct Participant", 1,
       90},
  };
  for (const auto& c : cases) expect_error(parse_match_payload(reply_with(c.input)), c);
}

TEST(FullMatchPayload, DocumentErrors) {
  const std::string whole = reply_with("{}");
  const ErrorCase cases[] = {
      {"participants null",
       R"({"metadata":{"matchId":"M"},"info":{"queueId":1,"gameStartTimestamp":1,"participants":null}})",
       "invalid type: null, expected a sequence", 1, 90},
      {"queue id and participants missing",
       R"({"metadata":{"matchId":"M"},"info":{"gameStartTimestamp":1}})", "missing field `queueId`",
       1, 59},
      {"match id missing", R"({"metadata":{},"info":{}})", "missing field `matchId`", 1, 14},
      {"top level array", "[]", "invalid type: sequence, expected struct Payload", 1, 0},
      {"empty", "", "EOF while parsing a value", 1, 0},
      {"white space only", " \n\t", "EOF while parsing a value", 2, 1},
  };
  for (const auto& c : cases) expect_error(parse_match_payload(c.input), c);

  auto twice = parse_match_payload(whole + "\n" + whole);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error().message, "trailing characters");
  EXPECT_EQ(twice.error().line, 2u);
}

}  // namespace
}  // namespace th::models
