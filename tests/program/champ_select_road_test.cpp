// The program as one process on the road of an Arena game: the champion select deals the crowd
// favourites and marks a teammate's pick, the game shows its page with the champion's record,
// and the finished game is captured and leads back to the challenge or to its recap.

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr uint64_t kGame = 7'300'000'042;
constexpr char kMatchId[] = "EUW1_7300000042";
constexpr uint32_t kAhri = 103;
constexpr uint32_t kKaisa = 145;

// The crowd favourites in the client's order, all of them champions of the data service.
constexpr char kCrowdFavorites[] = "[145,266,20]";
constexpr char kPickable[] = "[103,145,266,20,62]";

struct RoadCase {
  const char* name;
  bool open_recap;
};
void PrintTo(const RoadCase& road, std::ostream* out) {
  *out << "recap at match end " << road.name;
}

class ChampSelectRoad : public ProgramTest, public ::testing::WithParamInterface<RoadCase> {
 protected:
  // The first run: the key typed on the key screen and saved, then the page.
  void first_run(Driver& driver) {
    ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
    ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
    ASSERT_EQ(driver.ask("click save"), "ok");
    ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");
  }

  // A property of the page host, through the page's view.
  static std::string host(Driver& driver, const std::string& property) {
    return driver.get("page-view", "host." + property);
  }

  // How many of a card grid's built cards draw their art; -1 when it cannot be read.
  static int cards_with_art(Driver& driver, const std::string& grid) {
    const std::string answer = driver.get(grid, "cardsWithArt");
    if (answer.rfind("ok ", 0) != 0) return -1;
    return std::stoi(answer.substr(3));
  }

  // The instant of a deal time as the view gives it ("ok <ms>"); none while it is -1.
  static std::optional<double> deal_time(Driver& driver, const char* property) {
    const std::string answer = host(driver, std::string("champSelect.") + property);
    if (answer.rfind("ok ", 0) != 0) return std::nullopt;
    const double value = std::stod(answer.substr(3));
    if (value < 0) return std::nullopt;
    return value;
  }
};

TEST_P(ChampSelectRoad, DealAllyMarkGamePageAndTheCapturedGame) {
  const RoadCase& road = GetParam();
  // An earlier game of this season with another champion, so the match list of the recap holds
  // more than the captured game.
  const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  riot_.add_match("europe",
                  riot_match("EUW1_7300000001", now_ms - 48 * 3'600'000, 3, 266, "Aatrox"));
  sign_in();
  league_->start();
  write_config(fill("riot_id = \"\"\nclose_to_tray = false\nopen_recap_at_match_end = {}\n",
                    road.open_recap ? "true" : "false"));
  ASSERT_TRUE(start().started());
  Driver driver(driver_socket());
  first_run(driver);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(league_->wait_for_event_frames(1, kLimit)) << "the event socket is subscribed";

  // The champions and the history are in; the home page shows the season's cards.
  ASSERT_TRUE(eventually([&] {
    return value("SELECT count(*) FROM matches WHERE match_id = 'EUW1_7300000001'") == "1";
  }));
  ASSERT_TRUE(driver.answers("get page-view host.home.body", "ok 2"))
      << host(driver, "home.notice");
  ASSERT_EQ(host(driver, "shownKind"), "ok 0");
  EXPECT_EQ(driver.get("tab-champ-select", "visible"), "missing") << "no selection, no tab";
  // The champion art job writes the cards' art from the data service; the home grid draws it.
  EXPECT_TRUE(eventually([&] { return cards_with_art(driver, "home-grid") >= 5; }))
      << driver.get("home-grid", "cardsWithArt");
  // A picture of the window beside the test's build files, to look at.
  EXPECT_EQ(driver.ask("grab " + (fs::current_path() / "program_home_cards.png").string()), "ok");

  // The player is elsewhere: the window is minimised and another window has the focus.
  ASSERT_EQ(driver.ask("minimize"), "ok");
  ASSERT_TRUE(driver.answers("window minimized", "ok true"));
  ASSERT_EQ(driver.ask("blur"), "ok");
  ASSERT_TRUE(driver.answers("window active", "ok false"));

  // 1. The client enters an Arena champion select with three crowd favourites.
  serve_champ_select(*league_, champ_select_session(kAhri, 0), kPickable, kCrowdFavorites);
  league_->set_json(kGameflowPath, gameflow_champ_select());
  league_->push_event(kGameflowEvent, gameflow_champ_select());
  ASSERT_TRUE(driver.answers("get page-view host.shownKind", "ok 3")) << host(driver, "targetKind");
  // The window came forward without taking the focus.
  EXPECT_TRUE(driver.answers("window minimized", "ok false"));
  EXPECT_EQ(driver.ask("window visible"), "ok true");
  EXPECT_EQ(driver.ask("window active"), "ok false");
  // The tab, selected, and the hand of the three favourites. The hand fills once the statistics
  // the new selection reloads are in: until then it is empty and its notice shows.
  EXPECT_EQ(driver.get("tab-champ-select", "modelData.label"), "ok Sélection");
  EXPECT_EQ(driver.get("tab-champ-select", "modelData.selected"), "ok true");
  EXPECT_EQ(driver.get("champ-select-page", "visible"), "ok true");
  EXPECT_EQ(driver.get("anvil-title", "text"), "ok Champions de l'Enclume");
  EXPECT_TRUE(driver.answers("get page-view host.champSelect.countText", "ok 3"))
      << host(driver, "champSelect.countText");
  EXPECT_TRUE(driver.answers("get hand-grid visible", "ok true"));
  EXPECT_TRUE(eventually([&] { return cards_with_art(driver, "hand-grid") == 3; }))
      << driver.get("hand-grid", "cardsWithArt");
  EXPECT_EQ(driver.get("anvil-notice", "visible"), "ok false");
  // The banner counts the favourites still to validate that can be picked.
  EXPECT_EQ(driver.get("champ-select-banner/banner-title", "text"), "ok Sélection des champions");
  EXPECT_TRUE(driver.answers("get champ-select-banner/banner-detail text",
                             "ok Champions de l'Enclume · 3 à valider et disponibles"));
  // The deal, on the frame clock: scheduled as the selection came in (its anchor). A new
  // selection reloads the account's statistics, so the hand gets its cards a moment later; the
  // cards are then timed from 380 ms after that moment (never before anchor + 380 ms), and the
  // first card rises 380 ms after that: 760 ms after the anchor at the earliest.
  std::optional<double> anchor, start, rise;
  ASSERT_TRUE(eventually([&] {
    anchor = deal_time(driver, "dealAnchorMs");
    start = deal_time(driver, "dealStartMs");
    rise = deal_time(driver, "firstCardRiseMs");
    return anchor && start && rise;
  }));
  EXPECT_GE(*start - *anchor, 380.0);
  EXPECT_EQ(*rise - *start, 380.0);
  EXPECT_GE(*rise - *anchor, 760.0);

  // 2. Once the hand has settled, the teammate takes a favourite: its card gets the mark.
  ASSERT_TRUE(driver.answers("get page-view host.champSelect.dealing", "ok false"))
      << "the entrance ends";
  EXPECT_EQ(driver.ask("grab " + (fs::current_path() / "program_champ_select.png").string()), "ok");
  // The other champions open under the hand with their art, and fold again.
  ASSERT_EQ(driver.ask("click others-toggle"), "ok");
  EXPECT_TRUE(eventually([&] { return cards_with_art(driver, "others-grid") == 2; }))
      << driver.get("others-grid", "cardsWithArt");
  EXPECT_EQ(driver.ask("grab " + (fs::current_path() / "program_champ_select_others.png").string()),
            "ok");
  ASSERT_EQ(driver.ask("click others-toggle"), "ok");
  EXPECT_EQ(host(driver, "champSelect.lastAllyMark"), "ok 0");
  const std::string picked = champ_select_session(kAhri, kKaisa);
  league_->set_json(kChampSelectPath, picked);
  league_->push_event(kChampSelectEvent, picked);
  EXPECT_TRUE(driver.answers("get page-view host.champSelect.lastAllyMark", fill("ok {}", kKaisa)));
  EXPECT_EQ(host(driver, "champSelect.countText"), "ok 3") << "the taken card stays in the hand";
  EXPECT_TRUE(driver.answers("get champ-select-banner/banner-detail text",
                             "ok Champions de l'Enclume · 2 à valider et disponibles"));

  // 3. The game starts: the selection's hand leaves and the game's page follows.
  league_->set_json(kGameflowPath, gameflow_playing("InProgress", kGame, kAhri));
  league_->push_event(kGameflowEvent, gameflow_playing("InProgress", kGame, kAhri));
  ASSERT_TRUE(driver.answers("get page-view host.shownKind", "ok 4")) << host(driver, "targetKind");
  EXPECT_EQ(driver.get("tab-champ-select", "visible"), "missing");
  EXPECT_EQ(driver.get("tab-in-game", "modelData.label"), "ok En partie");
  EXPECT_EQ(driver.get("tab-in-game", "modelData.selected"), "ok true");
  EXPECT_EQ(driver.get("in-game-page", "visible"), "ok true");
  EXPECT_EQ(driver.ask("window active"), "ok false");
  // The banner names the champion; the champion's record, and no game of Ahri yet this season.
  EXPECT_TRUE(driver.answers("get in-game-banner/banner-title text", "ok Ahri"));
  EXPECT_TRUE(driver.answers("get in-game-banner/banner-detail text",
                             "ok Un top 1 validerait Ahri : 1 / 5"))
      << driver.get("in-game-banner/banner-detail", "text");
  EXPECT_TRUE(driver.answers("get page-view host.inGame.kind", "ok 2"))
      << host(driver, "inGame.notice");
  EXPECT_TRUE(driver.answers("get page-view host.inGame.recentNotice",
                             "ok Première Partie avec Ahri cette Saison"));

  // 4. The game ends: the client hands its end-of-game block over. The provisional row takes its
  // champion's name from the stored list.
  wait_for_champion_list();
  if (HasFatalFailure()) return;
  league_->set_json(kGameflowPath, gameflow_playing("EndOfGame", kGame, kAhri));
  league_->push_event(kEndOfGameEvent, arena_block(kGame, 1));
  ASSERT_TRUE(eventually([&] {
    return rows(
               "SELECT match_id, placement, provisional, champion_name FROM matches WHERE "
               "match_id = '" +
               std::string(kMatchId) + "'") ==
           std::vector<std::string>{std::string(kMatchId) + "|1|1|Ahri"};
  })) << ::testing::PrintToString(rows("SELECT match_id, provisional FROM matches"));

  if (road.open_recap) {
    // The matches, with the finished game selected and its recap shown.
    ASSERT_TRUE(driver.answers("get page-view host.shownKind", "ok 2"))
        << host(driver, "targetKind");
    EXPECT_EQ(driver.get("tab-matches", "modelData.selected"), "ok true");
    EXPECT_TRUE(driver.answers("get page-view host.matches.listModel.selectedIndex", "ok 0"));
    EXPECT_TRUE(driver.answers("get match-list/0 selected", "ok true"));
    EXPECT_EQ(driver.get("match-list/0", "championName"), "ok Ahri");
    EXPECT_EQ(driver.get("match-list/1", "championName"), "ok Aatrox");
    EXPECT_EQ(driver.get("match-list/1", "selected"), "ok false");
    EXPECT_TRUE(driver.answers("get page-view host.matches.detailKind", "ok recap"));
  } else {
    // Back to the challenge.
    ASSERT_TRUE(driver.answers("get page-view host.shownKind", "ok 0"))
        << host(driver, "targetKind");
    EXPECT_EQ(driver.get("tab-challenge", "modelData.label"), "ok Défi");
    EXPECT_EQ(driver.get("tab-challenge", "modelData.selected"), "ok true");
    EXPECT_EQ(driver.get("home-page", "visible"), "ok true");
  }
  EXPECT_EQ(driver.get("tab-in-game", "visible"), "missing");
  EXPECT_EQ(driver.ask("window active"), "ok false");
}

INSTANTIATE_TEST_SUITE_P(RecapAtMatchEnd, ChampSelectRoad,
                         ::testing::Values(RoadCase{"Off", false}, RoadCase{"On", true}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace th::program
