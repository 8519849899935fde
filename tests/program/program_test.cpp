// The program as one process: first run, the road of a finished Arena game, a client restart in
// the middle of a game, the second start, the end with image decodes running, the release check of
// the command line and the staged update at start-up.

#include "app/release/build_commit.h"
#include "core/update_package/update_context.h"
#include "core/update_package/version.h"
#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr uint64_t kGame = 7'300'000'001;
constexpr char kMatchId[] = "EUW1_7300000001";
constexpr const char* kKeyLine = "riot_id = \"\"\nclose_to_tray = false\n";

// The history Riot holds for the account before the program first runs.
constexpr int kHistory = 30;
constexpr int64_t kHistoryStartMs = 1'750'000'000'000;

class Program : public ProgramTest {
 protected:
  void serve_history() {
    for (int i = 0; i < kHistory; ++i) {
      riot_.add_match("europe", riot_match(fill("EUW1_70000000{:02}", i),
                                           kHistoryStartMs + i * 3'600'000, 1 + i % 6));
    }
  }

  // A program that already has the key and the account (its history stored), signed in.
  Process& start_ready() {
    sign_in();
    league_->start();
    write_config(kKeyLine);
    store_key_through_first_run();
    return *programs_.back();
  }

  // The first run: the key screen, the key typed and saved, the page.
  void store_key_through_first_run() {
    Process& program = start();
    ASSERT_TRUE(program.started());
    Driver driver(driver_socket());
    ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
    EXPECT_EQ(driver.get("page", "visible"), "ok false");
    EXPECT_EQ(driver.get("settings", "enabled"), "ok false");
    EXPECT_EQ(driver.get("key-input", "text"), "ok ");
    ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
    ASSERT_EQ(driver.ask("click save"), "ok");
    ASSERT_TRUE(driver.answers("get page visible", "ok true"))
        << driver.get("key-message", "text") << " / " << driver.get("key-input", "text");
    EXPECT_EQ(driver.get("settings-view", "visible"), "ok false");
    EXPECT_EQ(driver.get("settings", "enabled"), "ok true");
  }

  void wait_for_account() {
    ASSERT_TRUE(eventually([&] {
      return value("SELECT puuid || ' ' || game_name || '#' || tag_line FROM accounts") ==
             "puuid-me Moi#EUW";
    }));
  }

  // Pushes gameflow updates until `done`: each one wakes the client watcher, whose next pass
  // then runs at the (faster) time of the background threads.
  bool nudge_until(const std::function<bool()>& done, uint64_t game, const char* phase) {
    return eventually(
        [&] {
          if (done()) return true;
          league_->push_event(kGameflowEvent, gameflow(phase, game));
          std::this_thread::sleep_for(100ms);
          return done();
        },
        kLimit);
  }

  // The rows of the matches tab as the window shows them: the list's count, then for each row
  // its champion, placement and provisional mark ("-" while hidden), joined by '|'.
  std::vector<std::string> shown_matches(Driver& driver) {
    const auto shown = [&](const std::string& name, const std::string& property) {
      const std::string answer = driver.get(name, property);
      return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : "<" + answer + ">";
    };
    const std::string count = shown("match-list/matches", "count");
    std::vector<std::string> out{count};
    const bool number =
        !count.empty() && count.find_first_not_of("0123456789") == std::string::npos;
    for (int i = 0; number && i < std::stoi(count); ++i) {
      const std::string row = fill("match-list/{}/", i);
      const bool marked = shown(row + "provisional", "visible") == "true";
      out.push_back(fill("{}|{}|{}", shown(row + "champion", "text"),
                         shown(row + "placement", "text"),
                         marked ? shown(row + "provisional", "text") : "-"));
    }
    return out;
  }

  std::vector<std::string> match_rows() const {
    // The last column tells Riot's record from the one built from the block.
    return rows(
        "SELECT match_id, placement, provisional, champion_name, "
        "coalesce(json_extract(raw, '$.metadata.matchId'), 'block') FROM matches "
        "WHERE match_id = '" +
        std::string(kMatchId) + "'");
  }
};

TEST_F(Program, FirstRunKeyScreenThenAccountAndItsHistoryWithinTheRateWindows) {
  serve_history();
  sign_in();
  league_->start();
  store_key_through_first_run();
  if (HasFatalFailure()) return;

  // The key went to the credential store, never into the file.
  EXPECT_EQ(read_file(data_folder() / "config.toml").find(fakes::FakeRiotServer::kApiKey),
            std::string::npos);

  // The signed-in account is registered and its whole Arena history imported.
  wait_for_account();
  ASSERT_TRUE(eventually_stored(kMe, static_cast<std::size_t>(kHistory)));
  EXPECT_EQ(value("SELECT count(*) FROM matches WHERE provisional != 0"), "0");
  // Both windows of the Riot web API held, over the instants the fake logged the arrivals. The
  // fake stamps a request once its thread has been woken and has read it, up to some 10 ms after
  // it left on a loaded machine, so two stamps 20 requests apart may come closer than their
  // sends by that much: 25 ms are allowed for it. (A request's connection set-up once made the
  // arrivals 250 ms closer.)
  EXPECT_LE(busiest(1000ms - 25ms), 20u) << request_log();
  EXPECT_LE(busiest(120s), 100u);
  for (const auto& request : riot_.requests()) {
    EXPECT_EQ(request.token, std::optional<std::string>(fakes::FakeRiotServer::kApiKey))
        << request.target;
  }
}

TEST_F(Program, FinishedGameIsProvisionalThenOneFinalMatch) {
  start_ready();
  if (HasFatalFailure()) return;
  wait_for_account();
  ASSERT_TRUE(league_->wait_for_event_frames(1, kLimit)) << "the event socket is subscribed";
  // The provisional row takes its champion's name from the stored list.
  wait_for_champion_list();
  if (HasFatalFailure()) return;

  // The game runs, then ends: the client pushes its end-of-game block.
  league_->set_json(kGameflowPath, gameflow("InProgress", kGame));
  league_->push_event(kGameflowEvent, gameflow("InProgress", kGame));
  ASSERT_TRUE(eventually([&] { return league_->request_count(kGameflowPath) >= 3; }));
  league_->set_json(kGameflowPath, gameflow("EndOfGame", kGame));
  league_->push_event(kEndOfGameEvent, arena_block(kGame, 2));

  // Riot does not know the game yet: a provisional match from the block, in the database and
  // on the matches tab.
  ASSERT_TRUE(eventually([&] {
    return match_rows() == std::vector<std::string>{std::string(kMatchId) + "|2|1|Ahri|block"};
  })) << ::testing::PrintToString(match_rows());
  Driver driver(driver_socket());
  ASSERT_EQ(driver.ask("click tab-matches"), "ok");
  ASSERT_TRUE(driver.answers("get matches-page visible", "ok true"));
  const std::vector<std::string> provisional{"1", "Ahri|2\u1D49|Provisoire"};
  EXPECT_TRUE(eventually([&] { return shown_matches(driver) == provisional; }))
      << ::testing::PrintToString(shown_matches(driver));

  // Riot publishes it, played half an hour ago (in the current season): its record replaces the
  // provisional row, once.
  const int64_t started_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count() -
                             30 * 60 * 1000;
  riot_.add_match("europe", riot_match(kMatchId, started_ms, 2));
  league_->set_json(kGameflowPath, R"({"phase":"Lobby"})");
  ASSERT_TRUE(nudge_until(
      [&] {
        return match_rows() == std::vector<std::string>{fill("{}|2|0|Ahri|{}", kMatchId, kMatchId)};
      },
      kGame, "Lobby"))
      << ::testing::PrintToString(match_rows());
  EXPECT_EQ(value("SELECT count(*) FROM matches"), "1");
  EXPECT_EQ(rows("SELECT match_id, done FROM end_of_game_blocks"),
            std::vector<std::string>{std::string(kMatchId) + "|1"});
  // Still one after more passes of the watcher.
  for (int pass = 0; pass < 3; ++pass) {
    const size_t reads = league_->request_count(kGameflowPath);
    league_->push_event(kGameflowEvent, gameflow("Lobby", kGame));
    ASSERT_TRUE(eventually([&] { return league_->request_count(kGameflowPath) > reads; }));
  }
  EXPECT_EQ(value("SELECT count(*) FROM matches"), "1");
  EXPECT_EQ(value("SELECT count(*) FROM matches WHERE provisional != 0"), "0");

  // The window shows the one final match, and its statistics count the game once.
  const std::vector<std::string> final_match{"1", "Ahri|2\u1D49|-"};
  EXPECT_TRUE(eventually([&] { return shown_matches(driver) == final_match; }))
      << ::testing::PrintToString(shown_matches(driver));
  ASSERT_EQ(driver.ask("click tab-challenge"), "ok");
  ASSERT_TRUE(driver.answers("get home-page visible", "ok true"));
  ASSERT_TRUE(driver.answers("click statistics-link", "ok")) << driver.ask("click statistics-link");
  ASSERT_TRUE(driver.answers("get statistics-page visible", "ok true"));
  EXPECT_EQ(driver.get("stat-card-1/title", "text"), "ok Tentatives");
  EXPECT_TRUE(driver.answers("get stat-card-1/value text", "ok 1"))
      << driver.get("stat-card-1/value", "text");
}

TEST_F(Program, GameCapturedAcrossAClientRestartWithNewPortAndPassword) {
  start_ready();
  if (HasFatalFailure()) return;
  wait_for_account();
  ASSERT_TRUE(league_->wait_for_event_frames(1, kLimit));
  league_->set_json(kGameflowPath, gameflow("InProgress", kGame));
  league_->push_event(kGameflowEvent, gameflow("InProgress", kGame));
  ASSERT_TRUE(eventually([&] { return league_->request_count(kGameflowPath) >= 3; }));

  // Mid-game the client closes its socket and comes back on another port with a new password.
  const uint16_t old_port = league_->port();
  const size_t frames = league_->event_frames().size();
  league_->close_events();
  league_->restart("second-Pa55word");
  ASSERT_NE(league_->port(), old_port);
  sign_in();
  league_->set_json(kGameflowPath, gameflow("InProgress", kGame));
  ASSERT_TRUE(eventually([&] { return league_->event_frames().size() > frames; }))
      << "the watcher reconnects with the new lockfile";

  wait_for_champion_list();
  if (HasFatalFailure()) return;
  league_->set_json(kGameflowPath, gameflow("EndOfGame", kGame));
  league_->push_event(kEndOfGameEvent, arena_block(kGame, 4));
  ASSERT_TRUE(eventually([&] {
    return match_rows() == std::vector<std::string>{std::string(kMatchId) + "|4|1|Ahri|block"};
  })) << ::testing::PrintToString(match_rows());
  for (const auto& request : league_->requests()) {
    if (request.target == kGameflowPath) {
      EXPECT_TRUE(request.authorized);
    }
  }
}

TEST_F(Program, SecondStartBringsTheFirstWindowForwardAndEnds) {
  write_config("close_to_tray = false\n");
  Process& first = start();
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("window visible", "ok true"));
  ASSERT_EQ(driver.ask("minimize"), "ok");
  ASSERT_TRUE(driver.answers("window minimized", "ok true"));

  Process& second = start();
  EXPECT_EQ(second.wait(), std::optional<int>(0));
  EXPECT_TRUE(driver.answers("window minimized", "ok false"));
  EXPECT_EQ(driver.ask("window visible"), "ok true");
  EXPECT_TRUE(first.running());
}

TEST_F(Program, ClosedWhileImagesDecodeItEndsCleanly) {
  serve_history();
  start_ready();
  if (HasFatalFailure()) return;
  wait_for_account();
  // The champion art job has cached the art the pages draw (portraits, cards, splashes).
  ASSERT_TRUE(eventually([&] { return art_files() >= 3; })) << art_files();
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("get home-page visible", "ok true"));
  // Each page change asks for images (the matches' portraits, the banner's art); the window
  // closes while they decode, and the program ends as a close ends it.
  for (const char* tab : {"click tab-matches", "click tab-challenge", "click tab-matches"}) {
    ASSERT_EQ(driver.ask(tab), "ok");
  }
  (void)driver.ask("click close");  // the answer may not come back before the end
  EXPECT_EQ(programs_.back()->wait(), std::optional<int>(0));
  const std::string log = read_file(logs_.back());
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
}

// A release folder of this build's own release, signed with the test's update key.
fs::path release_folder(const fs::path& root, const std::string& name,
                        const std::function<void(fakes::ManifestFields&)>& edit = {}) {
  const fs::path folder = root / name;
  fakes::write_release_files(folder.string(),
                             fakes::signed_release(update_key(), "beta", kBuildVersion, "PK build",
                                                   [&](fakes::ManifestFields& f) {
                                                     f.commit = std::string(release::kBuildCommit);
                                                     if (edit) edit(f);
                                                   }));
  return folder;
}

TEST_F(Program, VerifyReleaseOnGoodAndTamperedPackages) {
  const fs::path good = release_folder(root_, "good");
  const fs::path tampered = release_folder(root_, "tampered");
  const fs::path package = tampered / package_file_name(kBuildVersion, "beta");
  std::string bytes = read_file(package);
  bytes.back() ^= 1;
  write_file(package, bytes);
  const fs::path resigned = release_folder(root_, "other-commit", [](fakes::ManifestFields& f) {
    f.commit = "ffffffffffffffffffffffffffffffffffffffff";
  });

  const struct {
    fs::path folder;
    int code;
  } cases[] = {{good, 0}, {tampered, 1}, {resigned, 1}, {root_ / "missing", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    Process& run = start({"--verify-release", c.folder.string()});
    EXPECT_EQ(run.wait(), std::optional<int>(c.code));
  }
  EXPECT_FALSE(fs::exists(database())) << "no start-up beyond the hook";
}

TEST_F(Program, StagedUpdateOfTheConfiguredChannelGoesToTheUpdaterAtStart) {
  // An installation: the program in "current", the updater beside that folder.
  const fs::path install = root_ / "install";
  fs::create_directories(install / "current");
  const fs::path program = install / "current" / "tallyhorn";
  std::error_code linked;
  fs::create_hard_link(TH_PROGRAM, program, linked);
  if (linked) fs::copy_file(TH_PROGRAM, program);
  fs::copy_file(TH_FAKE_UPDATER, install / "Update.exe");
  const fs::path record = root_ / "updater-arguments";
  extra_env_["FAKE_UPDATER_RECORD"] = record.string();

  // A newer release staged on both channels; the settings ask for the stable one.
  const fs::path updates = localappdata() / "tallyhorn" / "updates";
  for (const auto& [channel, version] :
       {std::pair{"stable", "1.2.0"}, std::pair{"beta", "1.3.0-beta.1"}}) {
    fakes::write_release_files(
        (updates / staged_entry_name(channel, version)).string(),
        fakes::signed_release(update_key(), channel, version, fill("PK {}", version)));
  }
  write_config("update_channel = \"stable\"\nclose_to_tray = false\n");

  Process& run = start({}, program);
  EXPECT_EQ(run.wait(), std::optional<int>(0));
  ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
  ASSERT_TRUE(eventually([&] { return read_file(record).find("--package") != std::string::npos; }));
  std::vector<std::string> arguments;
  std::istringstream lines(read_file(record));
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  const fs::path package =
      updates / staged_entry_name("stable", "1.2.0") / package_file_name("1.2.0", "stable");
  EXPECT_EQ(arguments,
            (std::vector<std::string>{(install / "Update.exe").string(), "apply", "--waitPid",
                                      std::to_string(run.pid()), "--package", package.string()}));
  EXPECT_FALSE(fs::exists(database())) << "no window opened";
}

// The private bus and its keyring, and whatever they start in their process groups, end with
// the process that holds them: when it drops them, and when it is killed (as a test process is
// on a time-out) without dropping anything.
TEST(PrivateKeyringLifetime, ItsProcessesEndWithTheProcessThatHoldsThem) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "holder killed" : "holder ended");
    char pattern[] = "/tmp/th-keyring-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    // This test starts no thread, so the forked holder may do anything a process does.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      ::close(report[0]);
      {
        PrivateKeyring keyring(root);
        std::string line = keyring.ready() ? "" : "not ready";
        for (const pid_t pid : process_group_members(keyring.pids())) {
          line += std::to_string(pid) + " ";
        }
        line += "\n";
        (void)!::write(report[1], line.data(), line.size());
        while (killed) ::pause();
      }
      ::_exit(0);
    }
    ::close(report[1]);
    const std::string line = read_line(report[0], kLimit);
    ::close(report[0]);
    std::vector<pid_t> members;
    std::istringstream fields(line);
    for (pid_t pid = 0; fields >> pid;) members.push_back(pid);
    EXPECT_GE(members.size(), 2u) << line;  // the bus and the keyring at least

    if (killed) ::kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(WIFEXITED(status), !killed);
    EXPECT_TRUE(eventually(
        [&] { return std::none_of(members.begin(), members.end(), process_alive); }, 10s))
        << line;
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
}

}  // namespace
}  // namespace th::program
