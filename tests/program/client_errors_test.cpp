// The program as one process while the League client answers errors: a client that answers
// HTTP 500 or does not answer within its time limit is in no game. The window, minimised, stays
// so; the page stays on the stored account, and only says that the client is not detected.

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr char kClientNotice[] =
    "client:Client League of Legends non d\u00e9tect\u00e9 : affichage des donn\u00e9es "
    "enregistr\u00e9es.";
constexpr char kShownAccount[] = "ok Moi#EUW";

class ClientErrors : public ProgramTest {
 protected:
  void first_run(Driver& driver) {
    ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
    ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
    ASSERT_EQ(driver.ask("click save"), "ok");
    ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");
  }

  // The notices shown, in order, as "id:text" joined by '|'.
  static std::string notices(Driver& driver) {
    std::string out;
    for (const char* id : {"problem", "friend", "official", "client", "notice", "stats"}) {
      const std::string text = driver.get(std::string("notices/") + id, "message");
      if (text == "missing") continue;
      if (!out.empty()) out += '|';
      out += std::string(id) + ":" + (text.rfind("ok ", 0) == 0 ? text.substr(3) : text);
    }
    return out;
  }

  static std::string account_label(Driver& driver) {
    return driver.get("account", "contentItem.text");
  }

  // What must hold all along while the client fails and after it comes back: no game tab and
  // no in-game page, the window minimised, the stored account in the select. Every break seen
  // is kept.
  void look(Driver& driver, const char* phase) {
    const std::string tab = driver.get("tab-in-game", "visible");
    if (tab != "missing") breaks_.push_back(th::fill("{}: tab-in-game {}", phase, tab));
    const std::string target = driver.get("page-view", "host.targetKind");
    if (target == "ok 4") breaks_.push_back(th::fill("{}: in-game page asked for", phase));
    const std::string minimized = driver.ask("window minimized");
    if (minimized != "ok true")
      breaks_.push_back(th::fill("{}: window minimized {}", phase, minimized));
    const std::string label = account_label(driver);
    if (label != kShownAccount) breaks_.push_back(th::fill("{}: account select {}", phase, label));
  }

  // Waits until `done`, looking at the window at each try. The client says now and then that
  // its gameflow changed: each event ends the watcher's wait, so that it reads the client again
  // at the (faster) time of the background threads.
  bool watch_until(Driver& driver, const char* phase, const std::function<bool()>& done) {
    auto pushed = Clock::now() - 1h;
    return eventually([&] {
      look(driver, phase);
      if (done()) return true;
      if (Clock::now() - pushed >= 200ms) {
        league_->push_event(kGameflowEvent, R"({"phase":"Lobby"})");
        pushed = Clock::now();
      }
      return false;
    });
  }

  std::vector<std::string> breaks_;
};

TEST_F(ClientErrors, AClientThatAnswersErrorsOrStallsIsNoGameAndNoAccountChange) {
  sign_in();
  league_->start();
  write_config("riot_id = \"\"\nclose_to_tray = false\n");
  ASSERT_TRUE(start().started());
  Driver driver(driver_socket());
  first_run(driver);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(league_->wait_for_event_frames(1, kLimit)) << "the event socket is subscribed";
  // The account is stored and shown; the client names it, so no notice.
  ASSERT_TRUE(driver.answers("get account contentItem.text", kShownAccount))
      << account_label(driver);
  ASSERT_TRUE(eventually([&] { return notices(driver).empty(); })) << notices(driver);
  ASSERT_EQ(driver.get("page-view", "host.shownKind"), "ok 0");

  // The player is elsewhere: the window is minimised.
  ASSERT_EQ(driver.ask("minimize"), "ok");
  ASSERT_TRUE(driver.answers("window minimized", "ok true"));

  // 1. The client answers its summoner with an internal error. The watcher reads the client
  // again after each of its waits; after a few readings every session it could have posted has
  // reached the page.
  league_->set_json(
      kSummonerPath,
      R"({"errorCode":"RPC_ERROR","httpStatus":500,"implementationDetails":{},"message":"Internal error"})",
      500);
  size_t asked = league_->request_count(kSummonerPath);
  EXPECT_TRUE(watch_until(driver, "error", [&] {
    return notices(driver) == kClientNotice && league_->request_count(kSummonerPath) >= asked + 3;
  })) << notices(driver);

  // 2. The client stalls past the time limit of a request. Two more readings: the first one
  // ran out of time.
  fakes::FakeClientReply stalled;
  stalled.body = fill(R"({{"gameName":"{}","tagLine":"{}","puuid":"{}"}})", kGameName, kTag, kMe);
  stalled.delay = 30s;
  league_->set_reply(kSummonerPath, stalled);
  asked = league_->request_count(kSummonerPath);
  EXPECT_TRUE(watch_until(driver, "stall", [&] {
    return notices(driver) == kClientNotice && league_->request_count(kSummonerPath) >= asked + 2;
  })) << notices(driver);

  // 3. The client answers again: the notice goes, nothing else has moved.
  sign_in();
  EXPECT_TRUE(watch_until(driver, "back", [&] { return notices(driver).empty(); }))
      << notices(driver);
  look(driver, "back");
  EXPECT_EQ(driver.get("page-view", "host.shownKind"), "ok 0");
  EXPECT_TRUE(breaks_.empty()) << ::testing::PrintToString(breaks_);
}

}  // namespace
}  // namespace th::program
