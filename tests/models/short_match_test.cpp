// The short form of the match reply and the account's own participant.
#include <gtest/gtest.h>

#include "core/models/short_match.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using testing::ErrorCase;
using testing::expect_error;
using testing::fixture;

constexpr std::string_view kAccount =
    "tH3-acc0unt-puuid_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

TEST(ShortMatchPayload, ReadsAnArenaReplyAndTheAccountsParticipant) {
  // The fixture is an arena reply with 16 participants.
  auto payload = parse_stored_match(fixture("arena_match.json"));
  ASSERT_TRUE(payload.ok()) << payload.error().text();
  EXPECT_EQ(payload->metadata.matchId, "EUW1_7012345678");
  EXPECT_EQ(payload->info.queueId, 1700u);
  EXPECT_EQ(payload->info.gameMode, "CHERRY");
  EXPECT_EQ(payload->info.gameStartTimestamp, 1733402864999);
  ASSERT_EQ(payload->info.participants.size(), 16u);

  // The result points into payload's own participant list, as the address check below shows, so it
  // is only usable while payload lives unchanged.
  const json::RawValue* own = find_account_participant(*payload, kAccount);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, &payload->info.participants[5]);
  // Participants stay raw JSON values. Their field types are checked only here, not when the reply
  // is parsed.
  auto participant = read_short_participant(*own);
  ASSERT_TRUE(participant.ok()) << participant.error().text();
  EXPECT_EQ(*participant, (short_match::Participant{63, "Brand", 7, false}));

  // An unknown puuid gives null, not an error.
  EXPECT_EQ(find_account_participant(*payload, "unknown"), nullptr);
  // The comparison is byte for byte: no case folding, no trimming.
  EXPECT_EQ(find_account_participant(*payload, "TH3-acc0unt-puuid_" + std::string(60, 'x')),
            nullptr);
}

TEST(ShortMatchPayload, AccountParticipantIsTheFirstObjectWithThatPuuid) {
  // Elements that are not objects, that have a non-string puuid, that spell the key in another
  // case or that lack it are all passed over. They fail neither the parse nor the search.
  auto payload = parse_stored_match(R"({"metadata":{"matchId":"EUW1_1"},"info":{
      "queueId":1750,"gameMode":"CLASSIC","gameStartTimestamp":-5,"participants":[
        1, "p", null, [{"puuid":"p"}], {"puuid":5}, {"PUUID":"p"}, {"other":"p"},
        {"puuid":"p","puuid":"p","championId":9,"championName":"Z","placement":1,"win":true},
        {"puuid":"p","championId":1,"championName":"A","placement":2,"win":true},
        {"puuid":"p","championId":2,"championName":"B","placement":3,"win":false}]}})");
  ASSERT_TRUE(payload.ok()) << payload.error().text();
  EXPECT_EQ(payload->info.gameMode, "CLASSIC");  // the caller judges the mode
  // gameStartTimestamp is signed, so -5 is kept.
  EXPECT_EQ(payload->info.gameStartTimestamp, -5);
  const json::RawValue* own = find_account_participant(*payload, "p");
  ASSERT_EQ(own, &payload->info.participants[8]);  // "puuid" twice names no account
  auto participant = read_short_participant(*own);
  ASSERT_TRUE(participant.ok()) << participant.error().text();
  // The two later participants with the same puuid are never read, because the first match wins.
  EXPECT_EQ(*participant, (short_match::Participant{1, "A", 2, true}));
}

TEST(ShortMatchPayload, EmptyParticipantListReads) {
  // Member order in the reply does not matter, and an empty participant list is valid.
  auto payload = parse_stored_match(
      R"({"info":{"participants":[],"gameStartTimestamp":0,"gameMode":"CHERRY","queueId":1700},)"
      R"("metadata":{"matchId":"EUW1_2"}})");
  ASSERT_TRUE(payload.ok()) << payload.error().text();
  EXPECT_TRUE(payload->info.participants.empty());
  EXPECT_EQ(find_account_participant(*payload, "p"), nullptr);
}

TEST(ShortMatchPayload, ErrorsCarryTheirPosition) {
  // "no info" reports 28, the closing brace of the top-level object. "negative queue" reports 21,
  // the -1, because the value error comes before the truncated end is reached. "bad participant
  // json" reports 35, which shows that participants are still checked for JSON syntax while the
  // reply is parsed.
  const ErrorCase cases[] = {
      {"no game mode",
       R"({"metadata":{"matchId":"X"},"info":{"queueId":1,"gameStartTimestamp":0,"participants":[]}})",
       "missing field `gameMode`", 1, 89},
      {"no info", R"({"metadata":{"matchId":"X"}})", "missing field `info`", 1, 28},
      {"negative queue", R"({"info":{"queueId":-1)", "invalid value: integer `-1`, expected u32", 1,
       21},
      {"start time as text", R"({"info":{"gameStartTimestamp":"1"})",
       "invalid type: string \"1\", expected i64", 1, 33},
      {"participants null", R"({"info":{"participants":null})",
       "invalid type: null, expected a sequence", 1, 28},
      {"bad participant json", R"({"info":{"participants":[{"puuid":}]}})", "expected value", 1,
       35},
  };
  for (const auto& c : cases) expect_error(parse_stored_match(c.input), c);
}

TEST(ShortParticipant, FieldsFollowTheirTypes) {
  struct Case {
    const char* name;
    const char* object;
    const char* message;
  };
  // Limits follow the field types: placement is a u8 (0 to 255), championId a u32 and win a
  // boolean. Integer fields reject floats even when whole, like 3.0. With only "win" present,
  // championId is the field reported missing, ahead of the other absent ones.
  const Case cases[] = {
      {"placement 256", R"({"championId":1,"championName":"A","placement":256,"win":true})",
       "invalid value: integer `256`, expected u8"},
      {"win as number", R"({"championId":1,"championName":"A","placement":1,"win":1})",
       "invalid type: integer `1`, expected a boolean"},
      {"win missing", R"({"championId":1,"championName":"A","placement":1})",
       "missing field `win`"},
      {"first missing named", R"({"win":true})", "missing field `championId`"},
      {"champion id as float", R"({"championId":3.0,"championName":"A","placement":1,"win":true})",
       "invalid type: floating point `3.0`, expected u32"},
      {"champion id above 32 bits",
       R"({"championId":4294967296,"championName":"A","placement":1,"win":true})",
       "invalid value: integer `4294967296`, expected u32"},
      {"champion name as number", R"({"championId":1,"championName":7,"placement":1,"win":true})",
       "invalid type: integer `7`, expected a string"},
      {"placement negative", R"({"championId":1,"championName":"A","placement":-1,"win":true})",
       "invalid value: integer `-1`, expected u8"},
      {"not an object", R"([1])", "invalid type: sequence, expected struct Participant"},
      {"win twice", R"({"championId":1,"championName":"A","placement":1,"win":false,"win":true})",
       "duplicate field `win`"},
      {"placement twice",
       R"({"placement":1,"championId":1,"championName":"A","placement":1,"win":true})",
       "duplicate field `placement`"},
  };
  for (const auto& c : cases) {
    // Each object is wrapped as a raw value, the way a stored participant is held.
    auto participant = read_short_participant(json::RawValue{c.object});
    ASSERT_FALSE(participant.ok()) << c.name;
    // A position within the participant alone would mislead: none is given.
    EXPECT_EQ(participant.error().text(), c.message) << c.name;
  }

  // Other keys, repeated or not, are skipped.
  auto participant = read_short_participant(json::RawValue{
      R"({"puuid":"p","championId":4294967295,"championName":"Kai'Sa","placement":0,"win":false,)"
      R"("challenges":{"kda":2.5},"perks":[],"perks":{}})"});
  ASSERT_TRUE(participant.ok()) << participant.error().text();
  EXPECT_EQ(*participant, (short_match::Participant{4294967295u, "Kai'Sa", 0, false}));
}

}  // namespace
}  // namespace th::models
