// The program's screens at the widths a user narrows the window to, against the fakes with a
// history imported through them: the matches tab first opened in a narrow window.

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr const char* kKeyLine = "riot_id = \"\"\nclose_to_tray = false\n";

class Layout : public ProgramTest {
 protected:
  // Thirty games of the last thirty days with the fake's champions, in the season in force.
  void serve_history() {
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const std::pair<uint32_t, const char*> champions[] = {
        {266, "Aatrox"}, {103, "Ahri"}, {145, "Kaisa"}, {62, "MonkeyKing"}, {20, "Nunu"}};
    for (int i = 0; i < 30; ++i) {
      const auto& [id, name] = champions[i % 5];
      riot_.add_match("europe",
                      riot_match(fill("EUW1_70000000{:02}", i),
                                 now_ms - int64_t{i + 1} * 20 * 3'600'000, 1 + i % 6, id, name));
    }
  }

  // The first run: the key typed and saved; then the page, its history imported.
  void start_with_history(Driver& driver) {
    serve_history();
    sign_in();
    league_->start();
    write_config(kKeyLine);
    Process& program = start();
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
    ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
    ASSERT_EQ(driver.ask("click save"), "ok");
    ASSERT_TRUE(driver.answers("get page visible", "ok true"));
    ASSERT_TRUE(eventually_stored(kMe, 30));
  }

  static double number(const std::string& answer) {
    return answer.rfind("ok ", 0) == 0 ? std::atof(answer.c_str() + 3) : -1;
  }
};

TEST_F(Layout, TheMatchesTabFirstOpenedInANarrowWindowHoldsTheRecapAndAFullList) {
  Driver driver(driver_socket());
  start_with_history(driver);
  if (HasFatalFailure()) return;
  ASSERT_EQ(driver.ask("resize 720 860"), "ok");
  ASSERT_TRUE(driver.answers("window width", "ok 720"));
  ASSERT_EQ(driver.ask("click tab-matches"), "ok");
  ASSERT_TRUE(driver.answers("get matches-list-toggle visible", "ok true"));
  // Under the toggle, the recap of the newest match.
  ASSERT_TRUE(eventually([&] {
    return number(driver.get("matches-narrow/recap-scroll", "height")) > 200;
  })) << driver.get("matches-narrow/recap-scroll", "height")
      << " " << driver.get("matches-narrow/matches-detail-pane", "height");
  EXPECT_TRUE(driver.answers("get matches-narrow/recap-frame-0 visible", "ok true"));
  fs::create_directories(TH_SCREENS_DIR);
  ASSERT_EQ(driver.ask("grab " + (fs::path(TH_SCREENS_DIR) / "layout_matches_narrow.png").string()),
            "ok");

  // The list opens over it, 320 px wide, its rows under the search box.
  ASSERT_EQ(driver.ask("click matches-list-toggle"), "ok");
  ASSERT_TRUE(driver.answers("get matches-narrow/matches-list-pane visible", "ok true"));
  EXPECT_EQ(number(driver.get("matches-narrow/matches-list-pane", "width")), 320);
  EXPECT_TRUE(driver.answers("get matches-narrow/match-list/0 visible", "ok true"));
  EXPECT_GT(number(driver.get("matches-narrow/match-list/0", "height")), 0);
  EXPECT_GT(number(driver.get("matches-narrow/season", "width")), 140);
  ASSERT_EQ(
      driver.ask("grab " + (fs::path(TH_SCREENS_DIR) / "layout_matches_narrow_list.png").string()),
      "ok");
}

}  // namespace
}  // namespace th::program
