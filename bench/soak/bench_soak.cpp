// Soak of the whole program: 200 Arena games pushed by the fake League client in quick succession
// while the window shows the home page. Each game runs, ends with its end-of-game block on the
// client's event socket, becomes a provisional match and then Riot's record. The figures: every
// game ends as one final match, and the resident memory of the program at the end is within 10 %
// of its memory after the first game (both printed); the anonymous memory (RssAnon), read in the
// same state after game 50 and at the end (every game so far final, then settled), grows by under
// 20 kB a game over games 50 to 200. Riot's
// long rate window (100 requests in 120 s) paces the 200 fetches, so one run takes some minutes.
//
// It runs the program of a build with the test hooks (as ./test makes) against the fakes of the
// end-to-end tests; GoogleTest's fixture class only holds them here.
//
// TH_SOAK_WRAPPER names a program that runs the soaked one (a heap profiler's launcher, say): it is
// started with the program's path as its first argument, the figures are read from the program
// itself (the process of the wrapper's group running the built program), and at the end the
// program is sent SIGTERM and the wrapper is given up to five minutes to end before the teardown
// kills what is left, so that a profiler can write out what the program held.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr int kGames = 200;
constexpr uint64_t kFirstGame = 7'400'000'000;
// Longer than Riot's 120 s window: the import of a finished game may wait for it.
constexpr std::chrono::minutes kGameLimit{4};
// The background threads' clock runs only this much faster than real time here. Riot's pacing
// keeps the real clock, and a watch pass waiting for its long window must still end within the
// 30 minutes after a stored block during which block passes follow their schedule (6 real
// minutes at this rate; at the end-to-end tests' rate they would be 45 s).
constexpr const char* kSoakClockRate = "5";

// A field of the process's status file in kB: "VmRSS:" (every resident page, file pages
// included) or "RssAnon:" (anonymous memory only, what the program itself allocated).
long status_kb(pid_t pid, const char* field) {
  std::ifstream status(fill("/proc/{}/status", pid));
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + length);
  }
  return -1;
}

long resident_kb(pid_t pid) {
  return status_kb(pid, "VmRSS:");
}

// The field once it has stopped moving: the same, within 256 kB, over three readings a second
// apart (at most 30 s).
long settled_kb(pid_t pid, const char* field) {
  long last = status_kb(pid, field);
  int steady = 0;
  for (int i = 0; i < 30 && steady < 3; ++i) {
    std::this_thread::sleep_for(1s);
    const long now = status_kb(pid, field);
    steady = std::labs(now - last) < 256 ? steady + 1 : 0;
    last = now;
  }
  return last;
}

long settled_resident_kb(pid_t pid) {
  return settled_kb(pid, "VmRSS:");
}

// The game after which the growth per game is measured, to the last: the caches of the first
// games (fonts, images, statements) are full by then.
constexpr int kGrowthFrom = 50;

class Soak : public ProgramTest {
 public:
  void TestBody() override {}
  using ProgramTest::SetUp;
  using ProgramTest::TearDown;
  using ProgramTest::value;

  // The key stored in the private keyring and the account known: the window opens on the page.
  bool start_with_key() {
    league_->set_json(kSummonerPath, fill(R"({{"gameName":"{}","tagLine":"{}","puuid":"{}"}})",
                                          kGameName, kTag, kMe));
    league_->set_json(kGameflowPath, R"({"phase":"Lobby"})");
    league_->start();
    // Each ended game leads back to the challenge, not to its recap: the window stays on the
    // home page between the games.
    write_config("close_to_tray = false\nopen_recap_at_match_end = false\n");
    extra_env_["TH_TEST_CLOCK_RATE"] = kSoakClockRate;
    program_ = wrapped() ? &start({TH_PROGRAM}, wrapper_) : &start();
    Driver driver(driver_socket());
    if (!driver.answers("get settings-view visible", "ok true")) return false;
    driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey);
    driver.ask("click save");
    return driver.answers("get page visible", "ok true") &&
           eventually([&] { return !rows("SELECT puuid FROM accounts").empty(); });
  }

  std::string final_count() const {
    return value("SELECT count(*) FROM matches WHERE provisional = 0");
  }

  // One game: it runs, ends, and its block is pushed; Riot already serves its record.
  bool play(int i) {
    const uint64_t game = kFirstGame + static_cast<uint64_t>(i);
    riot_.add_match(
        "europe", riot_match(fill("EUW1_{}", game), 1'760'000'000'000 + i * 2'400'000, 1 + i % 8));
    const size_t reads = league_->request_count(kGameflowPath);
    league_->set_json(kGameflowPath, gameflow("InProgress", game));
    league_->push_event(kGameflowEvent, gameflow("InProgress", game));
    // The watch thread may wait for Riot's long rate window before it reads the client again.
    if (!eventually([&] { return league_->request_count(kGameflowPath) > reads; }, kGameLimit)) {
      return false;
    }
    league_->set_json(kGameflowPath, gameflow("EndOfGame", game));
    league_->push_event(kEndOfGameEvent, arena_block(game, 1 + i % 8));
    return eventually(
        [&] {
          return value(fill("SELECT count(*) FROM matches WHERE match_id = 'EUW1_{}'", game)) ==
                 "1";
        },
        kGameLimit);
  }

  // Wakes the watcher until the first `games` games are final.
  bool settle(int games = kGames) {
    return eventually(
        [&] {
          league_->set_json(kGameflowPath, R"({"phase":"Lobby"})");
          league_->push_event(kGameflowEvent, R"({"phase":"Lobby"})");
          std::this_thread::sleep_for(200ms);
          return final_count() == std::to_string(games);
        },
        std::chrono::minutes(20));
  }

  // Wakes the watcher until the first game is final.
  bool settle_first() {
    return eventually(
        [&] {
          league_->push_event(kGameflowEvent, gameflow("EndOfGame", kFirstGame));
          std::this_thread::sleep_for(200ms);
          return final_count() == "1";
        },
        std::chrono::minutes(3));
  }

  // The process whose memory is read: the program itself, or with a wrapper the member of its
  // group that runs the built program (found once it has started).
  pid_t measured_pid() {
    if (!wrapped()) return program_->pid();
    if (measured_ > 0) return measured_;
    std::error_code error;
    const fs::path program = fs::canonical(TH_PROGRAM, error);
    eventually([&] {
      for (pid_t pid : process_group_members({program_->pid()})) {
        std::error_code unreadable;
        if (fs::read_symlink(fill("/proc/{}/exe", pid), unreadable) == program) measured_ = pid;
      }
      return measured_ > 0;
    });
    return measured_;
  }

  // The database's size in kB as its connections see it (the pages still in the write-ahead
  // log included).
  long database_kb() const {
    const std::string pages = value("PRAGMA page_count");
    const std::string size = value("PRAGMA page_size");
    if (pages.empty() || size.empty()) return 0;
    return std::atol(pages.c_str()) * std::atol(size.c_str()) / 1024;
  }

  bool wrapped() const { return wrapper_ != nullptr; }

  // With a wrapper: the program ends on SIGTERM and the wrapper gets its time to end.
  void end_wrapped() {
    if (!wrapped() || measured_pid() <= 0) return;
    ::kill(measured_pid(), SIGTERM);
    program_->wait(std::chrono::minutes(5));
  }

  Process* program_ = nullptr;
  const char* wrapper_ = std::getenv("TH_SOAK_WRAPPER");
  pid_t measured_ = -1;
};

void BM_SoakOfGames(benchmark::State& state) {
  for (auto _ : state) {
    Soak soak;
    soak.SetUp();
    if (!soak.start_with_key()) {
      state.SkipWithError("the program did not reach its page");
      break;
    }
    long first_kb = 0;
    long final_kb = 0;
    long anon_from_kb = 0;
    long db_from_kb = 0;
    for (int i = 0; i < kGames; ++i) {
      if (!soak.play(i)) {
        state.SkipWithError("a game was not captured");
        break;
      }
      if (i == 0) {
        // The first game final: its memory is the reference, read once the resident size has
        // stopped moving (the reading when the match turned final is printed beside it).
        if (!soak.settle_first()) {
          state.SkipWithError("the first game did not become final");
          break;
        }
        final_kb = resident_kb(soak.measured_pid());
        first_kb = settled_resident_kb(soak.measured_pid());
      }
      // Anonymous memory after game 50, settled as at the end: every game played so far final
      // (Riot's records come well after the games themselves, and their first imports fill the
      // caches of that path), then the reading once it stops moving.
      if (i + 1 == kGrowthFrom) {
        if (!soak.settle(kGrowthFrom)) {
          state.SkipWithError("the first games did not become final");
          break;
        }
        anon_from_kb = settled_kb(soak.measured_pid(), "RssAnon:");
        db_from_kb = soak.database_kb();
      }
    }
    const bool settled = soak.settle();
    const long end_kb = resident_kb(soak.measured_pid());
    const long anon_end_kb = settled_kb(soak.measured_pid(), "RssAnon:");
    const long db_end_kb = soak.database_kb();
    const std::string finals = soak.final_count();
    const std::string all = soak.value("SELECT count(*) FROM matches");
    std::printf("games: %d, final matches: %s, stored matches: %s\n", kGames, finals.c_str(),
                all.c_str());
    std::printf(
        "resident memory when the first game turned final: %ld kB, once settled: %ld kB, at the "
        "end: %ld kB\n",
        final_kb, first_kb, end_kb);
    std::printf("anonymous memory after game %d: %ld kB, at the end: %ld kB (both settled)\n",
                kGrowthFrom, anon_from_kb, anon_end_kb);
    std::printf("database after game %d: %ld kB, at the end: %ld kB\n", kGrowthFrom, db_from_kb,
                db_end_kb);
    state.counters["final_matches"] = std::stod(finals.empty() ? "0" : finals);
    state.counters["stored_matches"] = std::stod(all.empty() ? "0" : all);
    state.counters["rss_first_final_MB"] = final_kb / 1024.0;
    state.counters["rss_first_game_MB"] = first_kb / 1024.0;
    state.counters["rss_end_MB"] = end_kb / 1024.0;
    state.counters["anon_game_50_MB"] = anon_from_kb / 1024.0;
    state.counters["anon_end_MB"] = anon_end_kb / 1024.0;
    // What the history itself holds in memory: SQLite's page cache keeps the pages the queries
    // read, the whole database file while it is under the cache's 2 MB bound, so the anonymous
    // growth above includes the file's growth per stored match.
    state.counters["database_kB_per_stored_match"] =
        static_cast<double>(db_end_kb - db_from_kb) / (kGames - kGrowthFrom);
    state.counters["anon_growth_per_game_kB"] =
        anon_from_kb > 0 ? static_cast<double>(anon_end_kb - anon_from_kb) / (kGames - kGrowthFrom)
                         : 0;
    state.counters["rss_growth_pct"] =
        first_kb > 0 ? 100.0 * (end_kb - first_kb) / static_cast<double>(first_kb) : 0;
    if (!settled) state.SkipWithError("not every game became final");
    soak.end_wrapped();
    soak.TearDown();
  }
}

BENCHMARK(BM_SoakOfGames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace th::program
