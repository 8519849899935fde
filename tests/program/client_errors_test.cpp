// The program as one process while the League client answers errors. Out of game, a client that
// answers HTTP 500 or does not answer within its time limit is in no game: the window, minimised,
// stays so; the page stays on the stored account, and only says that the client is not detected.
// During a game, such a reading changes nothing: the game stays on the page and is captured;
// only a client that is gone ends it.

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr char kClientNotice[] =
    "client:Client League of Legends non d\u00e9tect\u00e9 : affichage des donn\u00e9es "
    "enregistr\u00e9es.";
constexpr char kShownAccount[] = "ok Moi#EUW";
constexpr char kInternalError[] =
    R"({"errorCode":"RPC_ERROR","httpStatus":500,"implementationDetails":{},"message":"Internal error"})";
constexpr char kLobby[] = R"({"phase":"Lobby"})";

constexpr uint64_t kGame = 7'300'000'301;
constexpr char kMatch[] = "EUW1_7300000301";
constexpr uint64_t kNextGame = 7'300'000'302;
constexpr uint32_t kAhri = 103;

std::string summoner_json() {
  return fill(R"({{"gameName":"{}","tagLine":"{}","puuid":"{}"}})", kGameName, kTag, kMe);
}

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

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

  static std::string host(Driver& driver, const std::string& property) {
    return driver.get("page-view", "host." + property);
  }

  // A break seen, kept once.
  void note(std::string text) {
    if (std::find(breaks_.begin(), breaks_.end(), text) == breaks_.end())
      breaks_.push_back(std::move(text));
  }

  void still_minimised(Driver& driver, const char* phase) {
    const std::string minimized = driver.ask("window minimized");
    if (minimized != "ok true") note(th::fill("{}: window minimized {}", phase, minimized));
  }

  // What must hold all along while the client fails out of game and after it comes back: no
  // game tab and no in-game page, the window minimised, the stored account in the select. Every
  // break seen is kept.
  void look_out_of_game(Driver& driver, const char* phase) {
    const std::string tab = driver.get("tab-in-game", "visible");
    if (tab != "missing") note(th::fill("{}: tab-in-game {}", phase, tab));
    const std::string target = host(driver, "targetKind");
    if (target == "ok 4") note(th::fill("{}: in-game page asked for", phase));
    still_minimised(driver, phase);
    const std::string label = account_label(driver);
    if (label != kShownAccount) note(th::fill("{}: account select {}", phase, label));
  }

  // What must hold all along while a game runs and the client fails: the game's tab and page,
  // the window minimised.
  void look_in_game(Driver& driver, const char* phase) {
    const std::string tab = driver.get("tab-in-game", "visible");
    if (tab != "ok true") note(th::fill("{}: tab-in-game {}", phase, tab));
    const std::string target = host(driver, "targetKind");
    if (target != "ok 4") note(th::fill("{}: page {}", phase, target));
    still_minimised(driver, phase);
  }

  // Waits until `done`, calling `look` at each try. The client pushes `event` as its gameflow
  // now and then: each event ends the watcher's wait, so that it reads the client again at the
  // (faster) time of the background threads.
  bool watch_until(const std::function<void()>& look, const std::string& event,
                   const std::function<bool()>& done) {
    auto pushed = Clock::now() - 1h;
    return eventually([&] {
      look();
      if (done()) return true;
      if (Clock::now() - pushed >= 200ms) {
        league_->push_event(kGameflowEvent, event);
        pushed = Clock::now();
      }
      return false;
    });
  }

  // Holds once the client was asked `path` `more` times since this was made. Only the client
  // watcher reads the summoner and the gameflow session, each once per reading of the client,
  // so a reading that got the reply set before this was made has been handled (and whatever it
  // posted is on its way to the page) once the next reading has begun.
  std::function<bool()> readings_after(const char* path, size_t more) {
    const size_t asked = league_->request_count(path);
    return [this, path, more, asked] { return league_->request_count(path) >= asked + more; };
  }

  // Starts the program with `config` on a client signed in to the stored account, through its
  // first run, with the event socket subscribed and the account shown in the select.
  void start_signed_in(Driver& driver, const std::string& config) {
    sign_in();
    league_->start();
    write_config(config);
    ASSERT_TRUE(start().started());
    first_run(driver);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(league_->wait_for_event_frames(1, kLimit)) << "the event socket is subscribed";
    ASSERT_TRUE(driver.answers("get account contentItem.text", kShownAccount))
        << account_label(driver);
  }

  std::string match_row() const {
    return value(
        fill("SELECT placement || '|' || provisional FROM matches WHERE match_id = '{}'", kMatch));
  }

  std::vector<std::string> breaks_;
};

TEST_F(ClientErrors, AClientThatAnswersErrorsOrStallsIsNoGameAndNoAccountChange) {
  Driver driver(driver_socket());
  start_signed_in(driver, "riot_id = \"\"\nclose_to_tray = false\n");
  if (HasFatalFailure()) return;
  // The client names the stored account, so no notice.
  ASSERT_TRUE(eventually([&] { return notices(driver).empty(); })) << notices(driver);
  ASSERT_EQ(driver.get("page-view", "host.shownKind"), "ok 0");

  // The player is elsewhere: the window is minimised.
  ASSERT_EQ(driver.ask("minimize"), "ok");
  ASSERT_TRUE(driver.answers("window minimized", "ok true"));
  auto out_of_game = [&](const char* phase) {
    return [this, &driver, phase] { look_out_of_game(driver, phase); };
  };

  // 1. The client answers its summoner with an internal error. The watcher reads the client
  // again after each of its waits; after a few readings every session it could have posted has
  // reached the page.
  league_->set_json(kSummonerPath, kInternalError, 500);
  size_t asked = league_->request_count(kSummonerPath);
  EXPECT_TRUE(watch_until(out_of_game("error"), kLobby, [&] {
    return notices(driver) == kClientNotice && league_->request_count(kSummonerPath) >= asked + 3;
  })) << notices(driver);

  // 2. The client stalls past the time limit of a request. Two more readings: the first one
  // ran out of time.
  fakes::FakeClientReply stalled;
  stalled.body = summoner_json();
  stalled.delay = 30s;
  league_->set_reply(kSummonerPath, stalled);
  asked = league_->request_count(kSummonerPath);
  EXPECT_TRUE(watch_until(out_of_game("stall"), kLobby, [&] {
    return notices(driver) == kClientNotice && league_->request_count(kSummonerPath) >= asked + 2;
  })) << notices(driver);

  // 3. The client answers again: the notice goes, nothing else has moved.
  sign_in();
  EXPECT_TRUE(watch_until(out_of_game("back"), kLobby, [&] { return notices(driver).empty(); }))
      << notices(driver);
  look_out_of_game(driver, "back");
  EXPECT_EQ(driver.get("page-view", "host.shownKind"), "ok 0");
  EXPECT_TRUE(breaks_.empty()) << ::testing::PrintToString(breaks_);
}

// A reading of the client that fails during a game tells nothing of the game: the page keeps it
// (no end, no new start that would bring the minimised window forward) and the game is captured
// at its end. A client that is gone is in no game.
TEST_F(ClientErrors, DuringAGameErrorsAndStallsChangeNothingAndAClientGoneEndsTheGame) {
  Driver driver(driver_socket());
  start_signed_in(driver,
                  "riot_id = \"\"\nclose_to_tray = false\nopen_recap_at_match_end = false\n");
  if (HasFatalFailure()) return;

  // A game with Ahri runs and has its page; the player then minimises the window.
  const std::string playing = gameflow_playing("InProgress", kGame, kAhri);
  league_->set_json(kGameflowPath, playing);
  ASSERT_TRUE(watch_until([] {}, playing, [&] { return host(driver, "shownKind") == "ok 4"; }))
      << host(driver, "targetKind");
  ASSERT_EQ(driver.ask("minimize"), "ok");
  ASSERT_TRUE(driver.answers("window minimized", "ok true"));
  auto in_game = [&](const char* phase) {
    return [this, &driver, phase] { look_in_game(driver, phase); };
  };

  // The client fails in three ways, one after the other, then answers again; gameflow events
  // keep coming all along. Each failure lasts until the watcher has handled a reading that got
  // it; a stalled reply comes after the time limit of a request (5 s).
  struct Failure {
    const char* phase;
    const char* path;
    fakes::FakeClientReply reply;
  };
  const Failure failures[] = {
      {"summoner answers 500", kSummonerPath, {500, kInternalError}},
      {"game session answers 500", kGameflowPath, {500, kInternalError}},
      {"game session stalls", kGameflowPath, {200, playing, 12s}},
  };
  for (const Failure& failure : failures) {
    league_->set_reply(failure.path, failure.reply);
    EXPECT_TRUE(watch_until(in_game(failure.phase), playing, readings_after(failure.path, 2)))
        << failure.phase;
    league_->set_json(kSummonerPath, summoner_json());
    league_->set_json(kGameflowPath, playing);
  }
  // The client answers again while the game still runs.
  EXPECT_TRUE(watch_until(in_game("back"), playing, readings_after(kGameflowPath, 2)));

  // The game ends: through its end-of-game phase it is the same game; then its block comes,
  // stored as a provisional match, and Riot's record replaces it.
  const std::string ended = gameflow_playing("EndOfGame", kGame, kAhri);
  league_->set_json(kGameflowPath, ended);
  EXPECT_TRUE(watch_until(in_game("end of game"), ended, readings_after(kGameflowPath, 2)));
  league_->push_event(kEndOfGameEvent, arena_block(kGame, 3));
  auto minimised = [&](const char* phase) {
    return [this, &driver, phase] { still_minimised(driver, phase); };
  };
  EXPECT_TRUE(watch_until(minimised("block"), ended, [&] { return match_row() == "3|1"; }))
      << match_row();
  riot_.add_match("europe", riot_match(kMatch, now_ms() - 30 * 60 * 1000, 3, kAhri, "Ahri"));
  EXPECT_TRUE(watch_until(minimised("record"), ended, [&] { return match_row() == "3|0"; }))
      << match_row();
  EXPECT_TRUE(breaks_.empty()) << ::testing::PrintToString(breaks_);

  // The next game (it brings the window forward); the client then closes, its lockfile gone:
  // the game ends on the page.
  const std::string next = gameflow_playing("InProgress", kNextGame, kAhri);
  league_->set_json(kGameflowPath, next);
  ASSERT_TRUE(watch_until([] {}, next, [&] { return host(driver, "shownKind") == "ok 4"; }))
      << host(driver, "targetKind");
  league_->remove_lockfile();
  EXPECT_TRUE(watch_until([] {}, next,
                          [&] {
                            return driver.get("tab-in-game", "visible") == "missing" &&
                                   host(driver, "targetKind") == "ok 0";
                          }))
      << driver.get("tab-in-game", "visible") << " " << host(driver, "targetKind");
}

}  // namespace
}  // namespace th::program
