// The program as one process with its game-data catalog: the catalog and its icons come from the
// champion data service and the game-files mirror (the fakes), and a stored game's recap shows
// its items and augments with their icons and French descriptions, and the death recap of the
// player groups the damage by the effects that player owned.

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr char kMatchId[] = "EUW1_7300000077";
// The champion data service's newest version and the mirror's folder of it.
constexpr char kVersion[] = "15.2.1";
constexpr char kMirrorFolder[] = "15.2";

// One player of Riot's record of the game.
nlohmann::json participant(uint32_t id, const std::string& puuid, const std::string& name,
                           uint32_t champion, const std::string& champion_name, uint32_t subteam,
                           uint32_t placement, const std::vector<uint32_t>& items,
                           const std::vector<uint32_t>& augments) {
  nlohmann::json p = {{"participantId", id},
                      {"puuid", puuid},
                      {"riotIdGameName", name},
                      {"riotIdTagline", "EUW"},
                      {"championId", champion},
                      {"championName", champion_name},
                      {"playerSubteamId", subteam},
                      {"subteamPlacement", placement},
                      {"placement", placement},
                      {"win", placement <= 2},
                      {"champLevel", 14},
                      {"kills", 5},
                      {"deaths", 2},
                      {"assists", 3},
                      {"totalDamageDealtToChampions", 12000},
                      {"physicalDamageDealtToChampions", 2000},
                      {"magicDamageDealtToChampions", 9000},
                      {"trueDamageDealtToChampions", 1000}};
  for (size_t i = 0; i < 7; ++i) p[fill("item{}", i)] = i < items.size() ? items[i] : 0;
  for (size_t i = 0; i < augments.size(); ++i) p[fill("playerAugment{}", i + 1)] = augments[i];
  return p;
}

// A game played an hour ago (in the season in force): the account (participant 1, Ahri) with
// three items and two augments, a teammate, and two opponents. The timeline holds two kills by
// the account: damage under its first augment's name id, and damage of a spell of its champion.
fakes::FakeMatch recorded_game() {
  const int64_t start_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count() -
                           3'600'000;
  const nlohmann::json participants = nlohmann::json::array({
      participant(1, kMe, kGameName, 103, "Ahri", 1, 1, {1001, 1002, 1004}, {1, 2}),
      participant(2, "puuid-mate", "Equipier", 266, "Aatrox", 1, 1, {1003}, {3}),
      participant(3, "puuid-third", "Adverse", 20, "Nunu", 2, 2, {1001}, {2}),
      participant(4, "puuid-fourth", "Autre", 62, "MonkeyKing", 2, 2, {}, {}),
  });
  const nlohmann::json payload = {{"metadata", {{"dataVersion", "2"}, {"matchId", kMatchId}}},
                                  {"info",
                                   {{"gameCreation", start_ms - 30'000},
                                    {"gameStartTimestamp", start_ms},
                                    {"gameDuration", 1500},
                                    {"gameVersion", "15.2.642.1234"},
                                    {"gameMode", "CHERRY"},
                                    {"queueId", 1750},
                                    {"participants", participants}}}};
  auto damage = [](const char* spell, double magic, double true_damage) {
    return nlohmann::json{
        {"participantId", 1},  {"name", "Ahri"},       {"spellName", spell},
        {"spellSlot", 0},      {"type", "OTHER"},      {"basic", false},
        {"physicalDamage", 0}, {"magicDamage", magic}, {"trueDamage", true_damage}};
  };
  const nlohmann::json kills = nlohmann::json::array({
      {{"type", "CHAMPION_KILL"},
       {"timestamp", 300'000},
       {"victimId", 3},
       {"victimDamageReceived",
        {damage("Cherry_Augment1", 400, 20), damage("AhriOrbofDeception", 250, 0)}}},
      {{"type", "CHAMPION_KILL"},
       {"timestamp", 600'000},
       {"victimId", 4},
       {"victimDamageReceived", {damage("cherry_augment1", 300, 0)}}},
  });
  const nlohmann::json timeline = {
      {"metadata", {{"matchId", kMatchId}}},
      {"info", {{"frames", nlohmann::json::array({{{"events", kills}}})}}}};
  fakes::FakeMatch m;
  m.id = kMatchId;
  m.payload = payload.dump();
  m.timeline = timeline.dump();
  m.puuids = {kMe, "puuid-mate", "puuid-third", "puuid-fourth"};
  m.start_time_s = start_ms / 1000;
  return m;
}

// The width of a PNG file (the IHDR width); 0 for anything else.
uint32_t png_width(const fs::path& path) {
  const std::string bytes = read_file(path);
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return 0;
  uint32_t width = 0;
  for (int i = 16; i < 20; ++i) width = (width << 8) | static_cast<unsigned char>(bytes[i]);
  return width;
}

class RecapCatalog : public ProgramTest {
 protected:
  fs::path game_data() const { return data_folder() / "game-data"; }

  // "ok <value>" as the value, or the answer in angle brackets.
  static std::string shown(Driver& driver, const std::string& name, const std::string& property) {
    const std::string answer = driver.get(name, property);
    return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : "<" + answer + ">";
  }
  // The first line of a text of several lines: the driver answers in lines, so the connection
  // is dropped with the rest of the answer.
  static std::string first_line(Driver& driver, const std::string& name,
                                const std::string& property) {
    const std::string line = shown(driver, name, property);
    driver.disconnect();
    return line;
  }
};

TEST_F(RecapCatalog, ARecapShowsItsItemsAugmentsAndDeathRecapFromTheFetchedCatalog) {
  // The catalog's three sources: the mirror's augments and descriptions, the service's items.
  mirror_.set_augments(kMirrorFolder, fakes::FakeGameFiles::sample_augments(3));
  fakes::serve_items(dragon_, kVersion, fakes::FakeGameFiles::sample_items(4));
  riot_.add_match("europe", recorded_game());
  sign_in();
  league_->start();
  write_config("riot_id = \"\"\nclose_to_tray = false\nopen_recap_at_match_end = false\n");
  ASSERT_TRUE(start().started());
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
  ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
  ASSERT_EQ(driver.ask("click save"), "ok");
  ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");

  // The program built the catalog from the fakes and fetched every icon, the wide one shrunk.
  ASSERT_TRUE(eventually([&] {
    const std::string text = read_file(game_data() / "catalog.json");
    const auto catalog = nlohmann::json::parse(text, nullptr, false);
    return catalog.is_object() && catalog.value("icons_complete", false);
  })) << read_file(game_data() / "catalog.json").substr(0, 2000)
      << ::testing::PrintToString(mirror_.requests());
  EXPECT_EQ(nlohmann::json::parse(read_file(game_data() / "catalog.json")).value("version", ""),
            kVersion);
  EXPECT_EQ(png_width(game_data() / "items" / "1001.png"), 32u);
  EXPECT_EQ(png_width(game_data() / "items" / "1004.png"), 64u);  // 128 px wide at the service
  EXPECT_EQ(png_width(game_data() / "augments" / "1.png"), 32u);
  ASSERT_TRUE(eventually([&] {
    return value("SELECT count(*) FROM matches WHERE match_id = '" + std::string(kMatchId) +
                 "' AND provisional = 0") == "1";
  }));

  // The game's recap on the matches screen.
  ASSERT_EQ(driver.ask("click tab-matches"), "ok");
  ASSERT_TRUE(driver.answers("get matches-page visible", "ok true"));
  ASSERT_TRUE(driver.answers("get match-list/0/champion text", "ok Ahri"));
  ASSERT_EQ(driver.ask("click match-list/0"), "ok");
  ASSERT_TRUE(driver.answers("get page-view host.matches.detailKind", "ok recap"))
      << shown(driver, "page-view", "host.matches.detailKind");
  std::string me;
  ASSERT_TRUE(eventually([&] {
    for (int i = 0; i < 4 && me.empty(); ++i) {
      if (driver.get(fill("recap-frame-{}", i), "player.isLocal") == "ok true")
        me = fill("recap-frame-{}", i);
    }
    return !me.empty();
  }));

  // Its items: names, French descriptions and the icons the program stored.
  const auto item = [&](int slot, const char* field) {
    return first_line(driver, fill("{}/recap-item-{}", me, slot),
                      std::string("modelData.entry.") + field);
  };
  ASSERT_TRUE(eventually([&] { return item(0, "name") == "Objet de test 1"; })) << item(0, "name");
  EXPECT_EQ(item(0, "icon"), (game_data() / "items" / "1001.png").string());
  EXPECT_EQ(item(0, "hasDescription"), "true");
  EXPECT_NE(item(0, "description").find("PV"), std::string::npos) << item(0, "description");
  EXPECT_EQ(item(1, "name"), "Objet de test 2");
  EXPECT_EQ(item(2, "name"), "Objet de test 4");
  EXPECT_EQ(item(2, "icon"), (game_data() / "items" / "1004.png").string());
  EXPECT_EQ(driver.get(me + "/recap-item-3", "visible"), "missing") << "an empty slot";

  // Its augments, the same way.
  const auto augment = [&](int index, const char* field) {
    return first_line(driver, fill("{}/recap-augment-{}", me, index),
                      std::string("modelData.") + field);
  };
  EXPECT_EQ(augment(0, "name"), "Am\u00e9lioration n\u00b0 1");
  EXPECT_EQ(augment(0, "icon"), (game_data() / "augments" / "1.png").string());
  EXPECT_NE(augment(0, "description").find("d\u00e9g\u00e2ts"), std::string::npos)
      << augment(0, "description");
  EXPECT_EQ(augment(1, "name"), "Am\u00e9lioration n\u00b0 2");
  EXPECT_EQ(augment(1, "icon"), (game_data() / "augments" / "2.png").string());

  // The death recap, fetched from Riot's timeline: the damage under the first augment's name id
  // (in any letter case) is that augment's, the champion's spell goes to "Autres effets".
  if (driver.get(me, "player.expanded") != "ok true") {
    ASSERT_EQ(driver.ask("click " + me + "/recap-player-" + me.substr(12)), "ok");
  }
  ASSERT_TRUE(driver.answers("get " + me + " player.expanded", "ok true"));
  const auto effect = [&](int index, const char* field) {
    return first_line(driver, fill("{}/death-effect-{}", me, index),
                      std::string("modelData.") + field);
  };
  ASSERT_TRUE(eventually([&] { return effect(0, "name") == "Am\u00e9lioration n\u00b0 1"; }))
      << effect(0, "name") << " / " << shown(driver, me, "player.deathRecap.kind");
  EXPECT_EQ(effect(0, "fromCatalog"), "true");
  EXPECT_EQ(effect(0, "icon"), (game_data() / "augments" / "1.png").string());
  EXPECT_NE(effect(0, "description").find("d\u00e9g\u00e2ts"), std::string::npos);
  EXPECT_EQ(effect(1, "name"), "Autres effets");
  EXPECT_EQ(effect(1, "fromCatalog"), "false");
  EXPECT_EQ(driver.get(fill("{}/death-effect-2", me), "visible"), "missing");
}

}  // namespace
}  // namespace th::program
