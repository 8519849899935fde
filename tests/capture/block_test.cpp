// The end-of-game block reader on every key variant, the number rule, the players list and its
// fallbacks, and two Arena blocks of 16 players in 8 subteams written by different client
// versions.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/capture/block/block.h"
#include "core/json/json.h"
#include "core/util/atomic_file.h"

namespace th {
namespace {

// Expected result wherever a value saturates at the 64-bit maximum.
constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// Reads a file of the capture test data. A failed read is recorded as a test failure and yields an
// empty string, which then fails to parse instead of stopping the test.
std::string fixture(const std::string& name) {
  auto text = read_file(std::string(TH_TEST_DATA_DIR) + "/capture/" + name);
  EXPECT_TRUE(text.ok()) << name;
  return text.ok() ? *text : std::string();
}

// A text that is not JSON is reported along with the text itself and becomes a default value, so
// the case still runs and fails on its own expectation.
json::Value parse(const std::string& text) {
  auto v = json::parse_value(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? *v : json::Value();
}

TEST(JsonUnsigned, ReadsNumbersAndDigitStrings) {
  struct Case {
    const char* json;
    std::optional<uint64_t> expected;
  };
  // JSON numbers round half away from zero and saturate at the maximum when too large, while any
  // negative value other than zero is none. Strings are stricter: trimmed of white space, one
  // optional plus, then only digits that fit in 64 bits, with no saturation, exponent or point.
  const Case cases[] = {
      {"0", 0},
      {"1700", 1700},
      {"18446744073709551615", kMaxU64},
      {"-1", std::nullopt},
      {"1700.5", 1701},  // halves away from zero
      {"1700.4", 1700},
      {"0.5", 1},
      {"-0.0", 0},
      {"-0.5", std::nullopt},
      {"1e3", 1000},
      {"18446744073709551616", kMaxU64},  // beyond 64 bits: a float, saturated
      {"1e300", kMaxU64},
      {"-1e300", std::nullopt},
      {"18446744073709550000.0", 18446744073709549568u},  // the largest double below 2^64
      {"\" 1700 \"", 1700},
      {"\"\\u00a01700\\u2003\"", 1700},  // Unicode white space around it
      {"\"+1700\"", 1700},
      {"\"0017\"", 17},
      {"\"18446744073709551615\"", kMaxU64},
      {"\"18446744073709551616\"", std::nullopt},
      {"\"-5\"", std::nullopt},
      {"\"1e3\"", std::nullopt},
      {"\"+\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"17 00\"", std::nullopt},
      {"\"++17\"", std::nullopt},
      {"\"17.0\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"[1]", std::nullopt},
      {"{\"id\":1}", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_unsigned(parse(c.json)), c.expected) << c.json;
  }
  // A missing value, passed as a null pointer, reads as none too.
  EXPECT_EQ(json_unsigned(nullptr), std::nullopt);
}

// Every top-level field under each of its keys, in the root or in statsBlock.
TEST(EndOfGameBlock, TopLevelKeyVariants) {
  struct Case {
    const char* json;
    std::function<void(EndOfGameBlock&)> expect;  // applied to a block of game id 42
  };
  auto none = [](EndOfGameBlock&) {};
  // The game id may be a string or come from reportGameId, also in statsBlock, and a null key
  // falls through to the next. A queue id must be nonzero and fit 32 bits. A mode keeps its case,
  // and an empty mode, or a first mode that is not a string, gives none. Under gameLength, 36001
  // comes out as 36, as if in milliseconds, and 1e30 clamps to the 32-bit maximum. A platform is
  // upper-cased and refused when empty, not a string, or holding a space or underscore.
  const Case cases[] = {
      {R"({"gameId":"42"})", none},
      {R"({"reportGameId":42})", none},
      {R"({"statsBlock":{"reportGameId":42}})", none},
      {R"({"gameId":null,"reportGameId":42})", none},
      {R"({"gameId":42,"queueId":1700})", [](auto& b) { b.queue_id = 1700; }},
      {R"({"gameId":42,"queueId":null,"queue":1710})", [](auto& b) { b.queue_id = 1710; }},
      {R"({"gameId":42,"queue":{"id":1700}})", [](auto& b) { b.queue_id = 1700; }},
      {R"({"gameId":42,"gameQueueId":"1750"})", [](auto& b) { b.queue_id = 1750; }},
      {R"({"gameId":42,"statsBlock":{"gameQueueId":1740}})", [](auto& b) { b.queue_id = 1740; }},
      {R"({"gameId":42,"queueId":0})", none},
      {R"({"gameId":42,"queueId":4294967296})", none},
      {R"({"gameId":42,"queueId":4294967295})", [](auto& b) { b.queue_id = 4294967295u; }},
      // The first value found decides even when it cannot be read.
      {R"({"gameId":42,"queueId":"abc","queue":1700})", none},
      {R"({"gameId":42,"queueId":true,"statsBlock":{"queueId":1700}})", none},
      {R"({"gameId":42,"gameMode":"CHERRY"})", [](auto& b) { b.game_mode = "CHERRY"; }},
      {R"({"gameId":42,"gameMode":"cherry"})", [](auto& b) { b.game_mode = "cherry"; }},
      {R"({"gameId":42,"statsBlock":{"gameMode":"ARAM"}})", [](auto& b) { b.game_mode = "ARAM"; }},
      {R"({"gameId":42,"gameMode":""})", none},
      {R"({"gameId":42,"gameMode":5,"statsBlock":{"gameMode":"CHERRY"}})", none},
      {R"({"gameId":42,"gameLength":1800})", [](auto& b) { b.game_length_s = 1800; }},
      {R"({"gameId":42,"gameDuration":1800000})", [](auto& b) { b.game_length_s = 1800; }},
      {R"({"gameId":42,"gameLengthSeconds":36000})", [](auto& b) { b.game_length_s = 36000; }},
      {R"({"gameId":42,"gameLength":36001})", [](auto& b) { b.game_length_s = 36; }},
      {R"({"gameId":42,"statsBlock":{"gameLength":"1500"}})",
       [](auto& b) { b.game_length_s = 1500; }},
      {R"({"gameId":42,"gameLength":1e30})", [](auto& b) { b.game_length_s = 4294967295u; }},
      {R"({"gameId":42,"platformId":"euw1"})", [](auto& b) { b.platform_id = "EUW1"; }},
      {R"({"gameId":42,"statsBlock":{"platformId":"NA1"}})",
       [](auto& b) { b.platform_id = "NA1"; }},
      {R"({"gameId":42,"platformId":"eu w1"})", none},
      {R"({"gameId":42,"platformId":""})", none},
      {R"({"gameId":42,"platformId":1})", none},
      {R"({"gameId":42,"platformId":"EUW1_"})", none},
  };
  for (const Case& c : cases) {
    EndOfGameBlock expected;
    expected.game_id = 42;
    // The case sets only what it expects beyond the game id; comparing whole blocks checks that
    // every other field stayed unset.
    c.expect(expected);
    const auto block = parse_end_of_game_block(c.json);
    ASSERT_TRUE(block.has_value()) << c.json;
    EXPECT_EQ(*block, expected) << c.json;
  }
}

TEST(EndOfGameBlock, NoBlockWithoutAUsableGameId) {
  // Each text fails on the game id or on the JSON itself: zero, missing, negative, an unreadable
  // root value that hides statsBlock's, cut-off text, an empty text, an array root, or trailing
  // characters.
  for (const char* text : {
           R"({"gameId":0})",
           R"({"queueId":1700})",
           R"({"gameId":"abc","statsBlock":{"gameId":42}})",  // the root value decides
           R"({"gameId":-42})",
           R"({"gameId":42)",
           "",
           "[42]",
           R"({"gameId":42} x)",
       }) {
    // Only has_value is checked: none of these texts yields a block at all.
    EXPECT_FALSE(parse_end_of_game_block(text).has_value()) << text;
  }
}

// Every player field under each of its keys, in the player object or in its stats object.
TEST(BlockPlayer, KeyVariants) {
  struct Case {
    const char* json;
    std::function<void(BlockPlayer&)> expect;
  };
  auto none = [](BlockPlayer&) {};
  // A player that is not an object gives an empty player. An empty string counts as absent, null
  // falls through to the next key, and any other first value decides even when unreadable.
  // Champion ids must be nonzero and fit 32 bits, a subteam may be 0, and a placement runs from 1
  // to 255. Counts and damage round like json_unsigned, and gold saturates at the 64-bit maximum.
  // A stats member that is not an object is ignored.
  const Case cases[] = {
      {R"({})", none},
      {R"(7)", none},
      {R"(["puuid"])", none},
      {R"({"puuid":"p1"})", [](auto& p) { p.puuid = "p1"; }},
      {R"({"stats":{"puuid":"p1"}})", [](auto& p) { p.puuid = "p1"; }},
      {R"({"puuid":""})", none},
      {R"({"puuid":5,"stats":{"puuid":"p1"}})", none},
      {R"({"riotIdGameName":"Name"})", [](auto& p) { p.game_name = "Name"; }},
      {R"({"gameName":"Name"})", [](auto& p) { p.game_name = "Name"; }},
      {R"({"riotIdGameName":null,"gameName":"Name"})", [](auto& p) { p.game_name = "Name"; }},
      {R"({"riotIdTagLine":"EUW"})", [](auto& p) { p.tag_line = "EUW"; }},
      {R"({"riotIdTagline":"EUW"})", [](auto& p) { p.tag_line = "EUW"; }},
      {R"({"stats":{"tagLine":"EUW"}})", [](auto& p) { p.tag_line = "EUW"; }},
      {R"({"summonerName":"Sum"})", [](auto& p) { p.summoner_name = "Sum"; }},
      {R"({"displayName":"Sum"})", [](auto& p) { p.summoner_name = "Sum"; }},
      {R"({"championId":7})", [](auto& p) { p.champion_id = 7; }},
      {R"({"champId":"7"})", [](auto& p) { p.champion_id = 7; }},
      {R"({"stats":{"championId":7}})", [](auto& p) { p.champion_id = 7; }},
      {R"({"championId":0})", none},
      {R"({"championId":4294967296})", none},
      {R"({"championName":"Ahri"})", [](auto& p) { p.champion_name = "Ahri"; }},
      {R"({"subteamId":3})", [](auto& p) { p.subteam_id = 3; }},
      {R"({"playerSubteamId":3})", [](auto& p) { p.subteam_id = 3; }},
      {R"({"subteam":0})", [](auto& p) { p.subteam_id = 0; }},
      {R"({"stats":{"PLAYER_SUBTEAM":"3"}})", [](auto& p) { p.subteam_id = 3; }},
      {R"({"subteamStanding":1})", [](auto& p) { p.placement = 1; }},
      {R"({"subteamPlacement":2})", [](auto& p) { p.placement = 2; }},
      {R"({"placement":255})", [](auto& p) { p.placement = 255; }},
      {R"({"stats":{"PLAYER_SUBTEAM_PLACEMENT":4}})", [](auto& p) { p.placement = 4; }},
      {R"({"placement":0})", none},
      {R"({"placement":256})", none},
      {R"({"placement":"x","stats":{"placement":3}})", none},
      {R"({"level":18})", [](auto& p) { p.level = 18; }},
      {R"({"champLevel":18})", [](auto& p) { p.level = 18; }},
      {R"({"championLevel":18})", [](auto& p) { p.level = 18; }},
      {R"({"stats":{"LEVEL":18}})", [](auto& p) { p.level = 18; }},
      {R"({"kills":3})", [](auto& p) { p.kills = 3; }},
      {R"({"stats":{"CHAMPIONS_KILLED":"3"}})", [](auto& p) { p.kills = 3; }},
      {R"({"deaths":4})", [](auto& p) { p.deaths = 4; }},
      {R"({"NUM_DEATHS":4})", [](auto& p) { p.deaths = 4; }},
      {R"({"assists":5})", [](auto& p) { p.assists = 5; }},
      {R"({"ASSISTS":5.4})", [](auto& p) { p.assists = 5; }},
      {R"({"kills":4294967296})", none},
      {R"({"goldEarned":12345})", [](auto& p) { p.gold_earned = 12345; }},
      {R"({"GOLD_EARNED":1e30})", [](auto& p) { p.gold_earned = kMaxU64; }},
      {R"({"totalDamageDealtToChampions":10})", [](auto& p) { p.damage_to_champions = 10; }},
      {R"({"stats":{"TOTAL_DAMAGE_DEALT_TO_CHAMPIONS":10.5}})",
       [](auto& p) { p.damage_to_champions = 11; }},
      {R"({"totalDamageTaken":20})", [](auto& p) { p.damage_taken = 20; }},
      {R"({"TOTAL_DAMAGE_TAKEN":"20"})", [](auto& p) { p.damage_taken = 20; }},
      {R"({"totalDamageTaken":-20})", none},
      {R"({"stats":5,"kills":3})", [](auto& p) { p.kills = 3; }},
  };
  // An empty player is the base, so every field a case does not set must come out unset.
  for (const Case& c : cases) {
    BlockPlayer expected;
    c.expect(expected);
    EXPECT_EQ(parse_block_player(parse(c.json)), expected) << c.json;
  }
}

TEST(BlockPlayer, ItemSlots) {
  using Slots = std::array<std::optional<uint32_t>, 7>;
  struct Case {
    const char* json;
    Slots expected;
  };
  // There are seven slots: a longer list keeps its first seven, 0 is a real slot value, and an
  // unreadable entry leaves its slot empty without shifting the next. An items array, even an
  // empty one, in the player or its stats wins over the separate item0 or ITEM0 style keys. Those
  // keys are read only when items is not an array, and they take no id objects.
  const Case cases[] = {
      {R"({"items":[1,2,3,4,5,6,7,8,9]})", {1, 2, 3, 4, 5, 6, 7}},
      {R"({"items":[1,0,{"id":3089}]})", {1, 0, 3089, {}, {}, {}, {}}},
      {R"({"items":["1","x",-1,4294967296,{"id":"5"}]})", {1, {}, {}, {}, 5, {}, {}}},
      {R"({"items":[],"item0":5})", {}},
      {R"({"stats":{"items":[9]},"item0":5})", {9, {}, {}, {}, {}, {}, {}}},
      {R"({"items":{"0":1},"item0":5})", {5, {}, {}, {}, {}, {}, {}}},
      {R"({"item0":1,"ITEM1":2,"stats":{"item2":3,"ITEM6":"7"}})", {1, 2, 3, {}, {}, {}, 7}},
      {R"({"item0":null,"ITEM0":4})", {4, {}, {}, {}, {}, {}, {}}},
      {R"({"item0":"x","ITEM0":4})", {}},  // the first key found decides
      {R"({"item0":{"id":4}})", {}},       // no id member for separate slots
  };
  // Only the item slots are compared, so other fields read from these texts do not matter.
  for (const Case& c : cases) {
    EXPECT_EQ(parse_block_player(parse(c.json)).items, c.expected) << c.json;
  }
}

TEST(BlockPlayer, Augments) {
  using List = std::optional<std::vector<uint32_t>>;
  struct Case {
    const char* json;
    List expected;
  };
  // Absent augments are none, but a present list can end empty because zeros are dropped. Unlike
  // item slots, unreadable entries are dropped from the list. Without an array, the playerAugment1
  // to playerAugment6 keys, in either spelling and also in stats, are gathered in order. A seventh
  // is ignored, and keys that give no readable value leave none.
  const Case cases[] = {
      {R"({})", std::nullopt},
      {R"({"augments":[0,0]})", List(std::vector<uint32_t>{})},
      {R"({"augments":[3,0,{"id":9},"x",4294967296,"12"]})", List(std::vector<uint32_t>{3, 9, 12})},
      {R"({"playerAugments":[5]})", List(std::vector<uint32_t>{5})},
      {R"({"stats":{"augments":[6]}})", List(std::vector<uint32_t>{6})},
      {R"({"augments":{"a":1},"playerAugment1":8})", List(std::vector<uint32_t>{8})},
      {R"({"playerAugment2":7})", List(std::vector<uint32_t>{7})},
      {R"({"PLAYER_AUGMENT_1":"4","stats":{"playerAugment3":5},"PLAYER_AUGMENT_6":6})",
       List(std::vector<uint32_t>{4, 5, 6})},
      {R"({"playerAugment1":0,"playerAugment2":0})", List(std::vector<uint32_t>{})},
      {R"({"playerAugment1":"x"})", std::nullopt},
      {R"({"playerAugment7":1})", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_block_player(parse(c.json)).augments, c.expected) << c.json;
  }
}

TEST(EndOfGameBlock, PlayersListAndItsFallbacks) {
  struct Case {
    const char* json;
    std::vector<std::string> puuids;
  };
  // statsBlock/players decides when present: a list, even an empty one, stands, and null sends the
  // reader to the teams. Without it, a root players array is used; otherwise the root teams'
  // players arrays are joined in order, skipping any that is not an array. teams must be a root
  // array, since those under statsBlock are not read. Entries that are not objects still count as
  // players, with no puuid.
  const Case cases[] = {
      {R"({"gameId":1,"players":[{"puuid":"a"},{"puuid":"b"}]})", {"a", "b"}},
      {R"({"gameId":1,"statsBlock":{"players":[{"puuid":"s"}]},"players":[{"puuid":"r"}]})", {"s"}},
      // An empty list at /statsBlock/players stands; teams are not consulted.
      {R"({"gameId":1,"statsBlock":{"players":[]},"teams":[{"players":[{"puuid":"t"}]}]})", {}},
      // Null there: the teams, never the root players.
      {R"({"gameId":1,"statsBlock":{"players":null},"players":[{"puuid":"r"}],
          "teams":[{"players":[{"puuid":"t1"}]},{"players":5},{"players":[{"puuid":"t2"}]}]})",
       {"t1", "t2"}},
      {R"({"gameId":1,"players":{"puuid":"r"},"teams":[{"players":[{"puuid":"t"}]}]})", {"t"}},
      {R"({"gameId":1,"teams":{"players":[{"puuid":"t"}]}})", {}},
      {R"({"gameId":1,"statsBlock":{"teams":[{"players":[{"puuid":"t"}]}]}})", {}},
      {R"({"gameId":1,"players":[5,null,{"puuid":"x"}]})", {"", "", "x"}},
  };
  for (const Case& c : cases) {
    const auto block = parse_end_of_game_block(c.json);
    ASSERT_TRUE(block.has_value()) << c.json;
    std::vector<std::string> puuids;
    // A player with no puuid shows as an empty string, so the positions of non-object entries stay
    // visible.
    for (const BlockPlayer& p : block->players) puuids.push_back(p.puuid.value_or(""));
    EXPECT_EQ(puuids, c.puuids) << c.json;
  }
}

TEST(EndOfGameBlock, ArenaBlockInCamelCaseUnderStatsBlock) {
  const auto block = parse_end_of_game_block(fixture("arena16_camel.json"));
  ASSERT_TRUE(block.has_value());
  // This id is above the 32-bit maximum, so game ids are read wider than queue ids.
  EXPECT_EQ(block->game_id, 7012345678u);
  EXPECT_EQ(block->queue_id, 1700u);
  EXPECT_EQ(block->game_mode, "CHERRY");
  EXPECT_EQ(block->game_length_s, 1500u);
  EXPECT_EQ(block->platform_id, "EUW1");
  ASSERT_EQ(block->players.size(), 16u);
  EXPECT_EQ(count_subteams(*block), 8u);

  const BlockPlayer& fifth = block->players[4];
  BlockPlayer expected;
  expected.items = {3005, 3105, 3205, 0, 3405, 3505, 2052};
  expected.augments = std::vector<uint32_t>{5, 205, 305};
  expected.puuid = "puuid-05";
  expected.game_name = "Joueur5";
  expected.tag_line = "EUW";
  expected.summoner_name = "Joueur5";
  expected.champion_id = 105;
  expected.champion_name = "Amumu";
  expected.subteam_id = 3;
  expected.placement = 3;
  expected.level = 18;
  expected.kills = 5;
  expected.deaths = 11;
  expected.assists = 10;
  expected.gold_earned = 10005;
  expected.damage_to_champions = 20005;
  expected.damage_taken = 30005;
  EXPECT_EQ(fifth, expected);
  // In this fixture each player's placement equals its subteam id, so the loop checks both fields
  // on all sixteen players.
  for (size_t i = 0; i < block->players.size(); ++i) {
    EXPECT_EQ(block->players[i].placement, block->players[i].subteam_id) << i;
  }
}

TEST(EndOfGameBlock, ArenaBlockInConstantKeysUnderTeams) {
  const auto block = parse_end_of_game_block(fixture("arena16_constants.json"));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->game_id, 7012345679u);
  EXPECT_EQ(block->queue_id, 1710u);
  EXPECT_EQ(block->game_mode, "CHERRY");
  EXPECT_EQ(block->game_length_s, 1500u);
  EXPECT_EQ(block->platform_id, std::nullopt);
  ASSERT_EQ(block->players.size(), 16u);
  EXPECT_EQ(count_subteams(*block), 8u);

  const BlockPlayer& twelfth = block->players[11];  // team 6, second player
  // Fields left unset here, including puuid, summoner name and champion name, must come out unset,
  // since whole players are compared.
  BlockPlayer expected;
  expected.items = {1012, 2012, 3012, 4012, 5012, 6012, 7012};
  expected.augments = std::vector<uint32_t>{121, 122, 123, 124};
  expected.game_name = "Joueur12";
  expected.tag_line = "EUW";
  expected.champion_id = 212;
  expected.subteam_id = 6;
  expected.placement = 3;
  expected.level = 16;
  expected.kills = 12;
  expected.deaths = 3;
  expected.assists = 4;
  expected.gold_earned = 9012;
  expected.damage_to_champions = 15001;
  expected.damage_taken = 12000;
  EXPECT_EQ(twelfth, expected);
}

TEST(EndOfGameBlock, CountSubteams) {
  const auto block = parse_end_of_game_block(
      R"({"gameId":1,"players":[{"subteamId":0},{"subteamId":2},{"subteamId":0},{},
          {"subteamId":"2"},{"subteamId":7}]})");
  ASSERT_TRUE(block.has_value());
  // The string "2" and the number 2 count as one subteam, and a player with no subteam is not
  // counted.
  EXPECT_EQ(count_subteams(*block), 3u);  // 0, 2 and 7
  EXPECT_EQ(count_subteams(EndOfGameBlock{}), 0u);
}

TEST(EndOfGameBlock, FindBlockPlayer) {
  const auto block = parse_end_of_game_block(R"({"gameId":1,"players":[
      {"puuid":"p0","summonerName":"Name"},
      {"puuid":"p1","gameName":"Ünïcode","tagLine":"ÉUW"},
      {"puuid":"p2","gameName":"name","tagLine":"tag"},
      {"puuid":"p3","gameName":"Other#TAG"},
      {"puuid":"p4","summonerName":"Sum#Tag"},
      {"puuid":"p2","gameName":"dup","tagLine":"x"}]})");
  ASSERT_TRUE(block.has_value());
  // The index of the player found, -1 for none.
  auto found = [&](std::optional<std::string> puuid, std::optional<std::string> riot_id) {
    const BlockPlayer* p = find_block_player(*block, puuid, riot_id);
    return p == nullptr ? -1L : static_cast<long>(p - block->players.data());
  };
  // Two players share p2; the first, at index 2, is the one found. Puuid matching is exact, so P2
  // finds nothing.
  EXPECT_EQ(found("p2", std::nullopt), 2);
  EXPECT_EQ(found("p2", "other#tag"), 2);  // the puuid wins
  EXPECT_EQ(found("P2", std::nullopt), -1);
  // A Riot ID is matched without regard to case, accented letters included, against
  // gameName#tagLine, or against a game name or summoner name that itself holds the "#". p0's
  // summoner name, Name, has no "#", so Name#TAG goes to p2.
  EXPECT_EQ(found("zz", "Name#TAG"), 2);  // no puuid match: by Riot ID
  EXPECT_EQ(found(std::nullopt, "NAME#TAG"), 2);
  EXPECT_EQ(found(std::nullopt, "ünïcode#éuw"), 1);
  EXPECT_EQ(found(std::nullopt, "other#tag"), 3);  // the game name alone
  EXPECT_EQ(found(std::nullopt, "sum#tag"), 4);    // the summoner name
  EXPECT_EQ(found(std::nullopt, "Name"), -1);      // a candidate without "#" never matches
  EXPECT_EQ(found(std::nullopt, std::nullopt), -1);
}

}  // namespace
}  // namespace th
