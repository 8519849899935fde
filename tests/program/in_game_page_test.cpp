// The program as one process on the in-game page: the banner counts nothing until the game's
// champion is identified, a stored game without a placement reads "-" in the match list and in
// the recent games, and the recent games follow the stored matches during a game (a provisional
// game becomes final when Riot publishes it).

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr uint64_t kFirstGame = 7'300'000'201;
constexpr char kFirstMatch[] = "EUW1_7300000201";
constexpr uint64_t kSecondGame = 7'300'000'202;
constexpr char kStoredWithoutPlacement[] = "EUW1_7300000200";
constexpr uint32_t kAhri = 103;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class InGamePage : public ProgramTest {
 protected:
  static std::string shown(Driver& driver, const std::string& name, const std::string& property) {
    const std::string answer = driver.get(name, property);
    return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : "<" + answer + ">";
  }
  static std::string host(Driver& driver, const std::string& property) {
    return driver.get("page-view", "host." + property);
  }

  // The client reports this gameflow session, pushing it until `done`: each push wakes the
  // client watcher, whose next pass then runs at the (faster) time of the background threads.
  bool report_until(const std::string& session, const std::function<bool()>& done) {
    league_->set_json(kGameflowPath, session);
    return eventually([&] {
      if (done()) return true;
      league_->push_event(kGameflowEvent, session);
      std::this_thread::sleep_for(100ms);
      return done();
    });
  }

  std::string first_match_row() const {
    return value(fill("SELECT placement || '|' || provisional FROM matches WHERE match_id = '{}'",
                      kFirstMatch));
  }
};

TEST_F(InGamePage, BannerWaitsForTheChampionAndRecentGamesFollowTheStoredMatches) {
  // This season Ahri was played once; Riot's record of that game holds no placement.
  riot_.add_match("europe",
                  riot_match(kStoredWithoutPlacement, now_ms() - 3 * 3'600'000, 0, kAhri, "Ahri"));
  sign_in();
  league_->start();
  write_config("riot_id = \"\"\nclose_to_tray = false\nopen_recap_at_match_end = false\n");
  ASSERT_TRUE(start().started());
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
  ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
  ASSERT_EQ(driver.ask("click save"), "ok");
  ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");
  ASSERT_TRUE(league_->wait_for_event_frames(1, kLimit)) << "the event socket is subscribed";
  ASSERT_TRUE(eventually([&] {
    return value(fill("SELECT placement FROM matches WHERE match_id = '{}'",
                      kStoredWithoutPlacement)) == "0";
  }));
  ASSERT_TRUE(driver.answers("get page-view host.home.body", "ok 2"))
      << host(driver, "home.notice");

  // The match list: the game without a placement reads "-".
  ASSERT_EQ(driver.ask("click tab-matches"), "ok");
  ASSERT_TRUE(driver.answers("get match-list/0/champion text", "ok Ahri"));
  EXPECT_EQ(driver.get("match-list/0/placement", "text"), "ok -");
  ASSERT_EQ(driver.ask("click tab-challenge"), "ok");

  // 1. A game starts before the client names the champion: the in-game page, whose banner
  // says the champion is being identified and counts nothing yet.
  ASSERT_TRUE(report_until(gameflow("InProgress", kFirstGame), [&] {
    return host(driver, "shownKind") == "ok 4";
  })) << host(driver, "targetKind");
  ASSERT_TRUE(driver.answers("get in-game-banner/banner-title text",
                             "ok Champion en cours d\u2019identification"))
      << shown(driver, "in-game-banner/banner-title", "text");
  const std::string head = shown(driver, "in-game-banner/banner-head-text", "text");
  EXPECT_FALSE(head.empty());
  EXPECT_EQ(head.find("valid"), std::string::npos) << head;

  // 2. The champion is known: its name, the counts, and its game of the season reading "-".
  ASSERT_TRUE(report_until(gameflow_playing("InProgress", kFirstGame, kAhri), [&] {
    return shown(driver, "in-game-banner/banner-title", "text") == "Ahri";
  }));
  EXPECT_NE(shown(driver, "in-game-banner/banner-head-text", "text").find(" validés"),
            std::string::npos);
  ASSERT_TRUE(driver.answers("get page-view host.inGame.kind", "ok 2"))
      << host(driver, "inGame.notice");
  ASSERT_TRUE(driver.answers("get in-game-recent/row-right text", "ok -"))
      << shown(driver, "in-game-recent/row-right", "text");

  // 3. The game ends; Riot does not know it yet: a provisional match from the client's block.
  league_->set_json(kGameflowPath, gameflow_playing("EndOfGame", kFirstGame, kAhri));
  league_->push_event(kEndOfGameEvent, arena_block(kFirstGame, 3));
  ASSERT_TRUE(eventually([&] { return first_match_row() == "3|1"; })) << first_match_row();
  // The client reports the end of the game before the next one starts, as it always does
  // (minutes pass between two games): the page has left the in-game page.
  ASSERT_TRUE(report_until(gameflow_playing("EndOfGame", kFirstGame, kAhri), [&] {
    return host(driver, "shownKind") != "ok 4";
  })) << host(driver, "shownKind");

  // 4. The next game, with Ahri again: the provisional game heads the recent games.
  ASSERT_TRUE(report_until(gameflow_playing("InProgress", kSecondGame, kAhri),
                           [&] {
                             return host(driver, "shownKind") == "ok 4" &&
                                    shown(driver, "in-game-recent/row-right", "text") == "3\u1D49";
                           }))
      << host(driver, "shownKind") << " " << shown(driver, "in-game-recent/row-right", "text");
  EXPECT_EQ(driver.get("in-game-recent/row-provisional", "visible"), "ok true");

  // 5. Riot publishes the first game during the second: its record replaces the provisional
  // row, and the in-game page asks for its recent games again.
  riot_.add_match("europe", riot_match(kFirstMatch, now_ms() - 30 * 60 * 1000, 3, kAhri, "Ahri"));
  ASSERT_TRUE(report_until(gameflow_playing("InProgress", kSecondGame, kAhri), [&] {
    return first_match_row() == "3|0";
  })) << first_match_row();
  EXPECT_TRUE(driver.answers("get in-game-recent/row-provisional visible", "ok false"));
  EXPECT_EQ(driver.get("in-game-recent/row-right", "text"), "ok 3\u1D49");
}

}  // namespace
}  // namespace th::program
