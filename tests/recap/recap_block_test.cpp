// Recaps of provisional matches built from the end-of-game block kept in the `matches` row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/recap/recap.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

// Four players of three subteams (one without subteam), block keys in several of their forms.
constexpr const char* kBlock = R"({
  "gameId": 7012345678,
  "gameLength": 1500000,
  "queueId": 1750,
  "players": [
    {"puuid": "p1", "riotIdGameName": "Aster", "riotIdTagLine": "EUW", "championId": 266,
     "championName": "Aatrox", "subteamId": 2, "subteamPlacement": 3, "level": 16,
     "items": [3078, 0, 6632], "augments": [33, 0, 205],
     "stats": {"CHAMPIONS_KILLED": 4, "NUM_DEATHS": 5, "ASSISTS": 6,
               "GOLD_EARNED": 12000, "TOTAL_DAMAGE_DEALT_TO_CHAMPIONS": 34000.4,
               "TOTAL_DAMAGE_TAKEN": "21000"}},
    {"puuid": "p2", "gameName": "Bryn", "championId": 9999, "championName": "Newcomer",
     "playerSubteamId": 5, "placement": 1},
    {"summonerName": "Old Name", "championId": 8888, "subteamId": 2, "subteamPlacement": 3},
    {"championName": "", "PLAYER_SUBTEAM_PLACEMENT": 2}
  ]
})";

// Builds a row the way the store hands over a provisional match. champion_id selects the self
// player in the block: the default 266 is Aster's champion.
RecapRow provisional_row(uint32_t champion_id = 266) {
  RecapRow row;
  row.raw = kBlock;
  row.provisional = true;
  row.queue_id = 1750;
  row.started_at_ms = 1733402864999;
  row.champion_id = champion_id;
  row.match_id = "EUW1_7012345678";
  return row;
}

// Of the block's champions, only Aatrox is in this table, so the other names come from the block
// or stay empty.
const std::vector<Champion> kChampions = {{"Aatrox", "Aatrox", 266}, {"MonkeyKing", "Wukong", 62}};

TEST(RecapFromBlock, TeamsPlayersAndNames) {
  auto recap = recap_from_block(kBlock, provisional_row(), kChampions);
  ASSERT_TRUE(recap.has_value());
  EXPECT_EQ(recap->match_id, "EUW1_7012345678");
  EXPECT_TRUE(recap->provisional);
  EXPECT_EQ(recap->game_version, std::nullopt);
  EXPECT_EQ(recap->duration_s, 1500u);  // the block gave milliseconds
  EXPECT_EQ(recap->queue, (QueueKind{QueueKind::Kind::Arena3x6, 0}));
  EXPECT_EQ(recap->started_at_ms, 1733402864999);

  // Three teams: subteam 5 with placement 1, subteam 2 with placement 3 and two players, then the
  // player who has no subteam.
  ASSERT_EQ(recap->teams.size(), 3u);
  EXPECT_EQ(recap->teams[0].placement, 1u);
  EXPECT_EQ(recap->teams[1].placement, 3u);
  EXPECT_EQ(recap->teams[2].placement, 2u);  // no subteam: last, whatever its placement
  ASSERT_EQ(recap->teams[1].players.size(), 2u);

  const RecapPlayer& aster = recap->teams[1].players[0];
  EXPECT_EQ(aster.riot_id, "Aster#EUW");
  EXPECT_EQ(aster.champion_name, "Aatrox");
  EXPECT_TRUE(aster.is_self);
  // The block carries no participant ids, so none is set.
  EXPECT_EQ(aster.participant_id, std::nullopt);
  EXPECT_EQ(aster.champ_level, 16u);
  EXPECT_EQ(aster.kills, 4u);
  EXPECT_EQ(aster.deaths, 5u);
  EXPECT_EQ(aster.assists, 6u);
  // The augment 0 is dropped: [33, 0, 205] becomes {33, 205}.
  EXPECT_EQ(aster.augments, (std::vector<uint32_t>{33, 205}));
  // Items keep their zeros and their positions; the slots beyond the block's three stay empty.
  EXPECT_EQ(aster.items, (std::array<std::optional<uint32_t>, 7>{3078u, 0u, 6632u}));
  EXPECT_EQ(aster.gold_earned, 12000u);
  // 34000.4 is truncated to 34000, and the string "21000" for damage taken is read as the number
  // 21000.
  EXPECT_EQ(aster.total_damage_dealt_to_champions, 34000u);
  EXPECT_EQ(aster.total_damage_taken, 21000u);
  // Only damage to champions, damage taken and gold are known for a provisional match.
  EXPECT_EQ(aster.physical_damage_dealt_to_champions, std::nullopt);
  EXPECT_EQ(aster.damage_self_mitigated, std::nullopt);
  EXPECT_EQ(aster.gold_spent, std::nullopt);
  EXPECT_EQ(aster.total_time_cc_dealt, std::nullopt);

  const RecapPlayer& bryn = recap->teams[0].players[0];
  EXPECT_EQ(bryn.riot_id, "Bryn");
  EXPECT_EQ(bryn.champion_name, "Newcomer");  // not in the champions table
  EXPECT_FALSE(bryn.is_self);

  const RecapPlayer& old = recap->teams[1].players[1];
  EXPECT_EQ(old.riot_id, "Old Name");
  EXPECT_EQ(old.champion_name, "");  // neither in the table nor named by the block
  // With no augments key the value is nullopt, not an empty list.
  EXPECT_EQ(old.augments, std::nullopt);

  // The fourth player has no championId, which gives 0, and neither a puuid nor a name, which
  // gives no riot_id. Its PLAYER_SUBTEAM_PLACEMENT gives its team placement 2.
  const RecapPlayer& anonymous = recap->teams[2].players[0];
  EXPECT_EQ(anonymous.riot_id, std::nullopt);
  EXPECT_EQ(anonymous.champion_id, 0u);
  EXPECT_FALSE(anonymous.is_self);

  // The champion of the row decides the self flag.
  auto as_bryn = recap_from_block(kBlock, provisional_row(9999), kChampions);
  ASSERT_TRUE(as_bryn.has_value());
  EXPECT_TRUE(as_bryn->teams[0].players[0].is_self);
  EXPECT_FALSE(as_bryn->teams[1].players[0].is_self);
}

TEST(RecapFromBlock, UnreadableBlocksGiveNothing) {
  // Empty text, non-JSON text, a block with no gameId and a gameId of 0 each give nothing.
  for (const char* raw : {"", "not json", R"({"players":[]})", R"({"gameId":0})"}) {
    EXPECT_FALSE(recap_from_block(raw, provisional_row(), kChampions).has_value()) << raw;
  }
  // A gameId given as the string "42" is accepted. No players gives no teams, and no gameLength
  // gives no duration.
  auto bare = recap_from_block(R"({"gameId":"42"})", provisional_row(), kChampions);
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->teams.empty());
  EXPECT_EQ(bare->duration_s, std::nullopt);
}

class LoadProvisionalRecap : public ::testing::Test {
 protected:
  test::TempFolder folder;
  std::unique_ptr<MatchStore> store = test::open_test_store(folder.path() / "tallyhorn.db");

  // Writes a provisional row for the account 'me' with champion 9999 and queue 1700; the block
  // text is bound as a parameter.
  void insert_provisional(const std::string& raw) {
    auto db = store->connection.lock();
    auto done = db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES ('me', 'EUW1_7012345678', 1700, 9999,"
        " 'Newcomer', 1, 1, 1733402864999, ?1, 1)",
        raw);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }
};

TEST_F(LoadProvisionalRecap, NamesChampionsFromTheStoredTable) {
  insert_provisional(kBlock);
  // The stored champions table names champion 9999, and that name replaces the block's "Newcomer".
  test::exec(*store, "INSERT INTO champions (id, key, name) VALUES (9999, 'Nouveau', 'Nouveau');");
  auto recap = load_match_recap(*store, "me", "EUW1_7012345678");
  ASSERT_TRUE(recap.ok()) << recap.error().text;
  ASSERT_TRUE(recap->has_value());
  EXPECT_TRUE((*recap)->provisional);
  // The row's queue, 1700, wins over the block's 1750.
  EXPECT_EQ((*recap)->queue, (QueueKind{QueueKind::Kind::Arena16Players, 0}));  // the row's queue
  const RecapPlayer& bryn = (*recap)->teams[0].players[0];
  EXPECT_EQ(bryn.champion_name, "Nouveau");
  EXPECT_TRUE(bryn.is_self);
}

TEST_F(LoadProvisionalRecap, BlockWithoutGameIdIsAStorageError) {
  // Through load_match_recap, a block without a gameId turns into a storage error that names the
  // match, instead of an empty result.
  insert_provisional(R"({"players":[]})");
  auto recap = load_match_recap(*store, "me", "EUW1_7012345678");
  ASSERT_FALSE(recap.ok());
  EXPECT_EQ(core_error_message(recap.error()),
            "Erreur de stockage : payload de la partie EUW1_7012345678 illisible : bloc de fin de "
            "partie sans identifiant");
}

TEST_F(LoadProvisionalRecap, ChampionTableFailureIsReturned) {
  insert_provisional(kBlock);
  // With the champions table gone, loading fails as a storage error; it does not fall back to the
  // names in the block.
  test::exec(*store, "DROP TABLE champions;");
  auto recap = load_match_recap(*store, "me", "EUW1_7012345678");
  ASSERT_FALSE(recap.ok());
  EXPECT_EQ(recap.error().kind, CoreError::Kind::Storage);
}

}  // namespace
}  // namespace th
