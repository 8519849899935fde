#pragma once
// The program as a process: the real binary started against the local fakes
// (League client over HTTPS and WSS, Riot web API, champion data service, game-files mirror,
// release server), with its own APPDATA, LOCALAPPDATA, PROGRAMDATA, runtime folder and a private
// D-Bus session holding an unlocked gnome-keyring, so that runs in parallel share nothing. The
// window is offscreen; the test reads and drives it through the program's test driver socket and
// reads the database file directly.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/util/format.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/game_files/game_files.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/releases/fake_releases.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/fakes/tls/test_tls.h"

extern char** environ;

namespace th::program {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous limits: sanitizer builds on a loaded two-core machine start the program slowly.
inline constexpr auto kLimit = 60s;
// The background threads' clock runs this many times faster than real time, so that the 20 s
// waits of the capture pass in a fraction of a second.
inline constexpr const char* kClockRate = "40";

inline constexpr char kMe[] = "puuid-me";
inline constexpr char kGameName[] = "Moi";
inline constexpr char kTag[] = "EUW";

// Polls `done` every 20 ms until it holds or `limit` passes.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = kLimit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// Polls `done` every 20 ms until it holds, for a state that the program's background work
// reaches. That work runs below normal priority, so a busy machine slows it without bound: the
// wait fails only when `progress` (a measure of that work) has stayed the same for `stall`.
inline bool eventually_while_progressing(const std::function<bool()>& done,
                                         const std::function<std::size_t()>& progress,
                                         std::chrono::milliseconds stall) {
  std::size_t last = progress();
  auto deadline = Clock::now() + stall;
  for (;;) {
    if (done()) return true;
    const std::size_t now = progress();
    if (now != last) {
      last = now;
      deadline = Clock::now() + stall;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// The bytes of `path` that could be read; empty when it cannot be opened. Never throws: a file of
// /proc whose process ends between the open and the read fails its read (ESRCH), and a folder
// opens but cannot be read; both give what was read until then.
inline std::string read_file(const fs::path& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

inline void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The path that runs for `name`: itself when it holds a '/', else the first executable of that
// name on PATH; empty when there is none.
inline std::string executable_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// A started process, leader of a process group of its own; the group is killed and the process
// collected when dropped while it still runs. The process is also killed when the thread that
// started it ends (the test process killed, say by a time-out), so nothing it started outlives
// the test: start processes from a thread that outlives them (the test's own thread).
class Process {
 public:
  struct Io {
    int stdin_fd = -1;   // -1: /dev/null
    int stdout_fd = -1;  // -1: /dev/null
    int stderr_fd = -1;  // -1: /dev/null
  };

  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env)
      : Process(argv, env, Io{-1, -1, -1}) {}
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, Io io) {
    // Everything the child needs is made before the fork: between fork and exec the child
    // (a copy of a process with threads) makes only system calls.
    const std::string program = executable_path(argv.at(0));
    if (program.empty()) return;
    std::vector<char*> args, vars;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
    vars.push_back(nullptr);
    const int fds[3] = {io.stdin_fd, io.stdout_fd, io.stderr_fd};
    // The child writes its errno here when exec fails; the pipe closes on a successful exec.
    int status_pipe[2];
    if (::pipe2(status_pipe, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(status_pipe[0]);
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
      for (int target = 0; target < 3; ++target) {
        int source = fds[target];
        if (source < 0) source = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
        if (source < 0) ::_exit(127);
        if (source == target) {
          ::fcntl(source, F_SETFD, 0);
        } else if (::dup2(source, target) < 0) {
          ::_exit(127);
        }
      }
      ::execve(program.c_str(), args.data(), vars.data());
      const int error = errno;
      (void)!::write(status_pipe[1], &error, sizeof error);
      ::_exit(127);
    }
    ::close(status_pipe[1]);
    if (child < 0) {
      ::close(status_pipe[0]);
      return;
    }
    // Also here, so that the group exists before anything signals it.
    ::setpgid(child, child);
    int error = 0;
    ssize_t n;
    do {
      n = ::read(status_pipe[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(status_pipe[0]);
    if (n > 0) {
      int ignored = 0;
      ::waitpid(child, &ignored, 0);
      return;
    }
    pid_ = child;
  }
  ~Process() { kill(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }

  // The exit code once the process ended within `limit` (-2 for a signal); none when it still
  // runs.
  std::optional<int> wait(std::chrono::milliseconds limit = kLimit) {
    if (code_) return code_;
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = Clock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        return code_;
      }
      if (done < 0 || Clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(10ms);
    }
  }
  bool running() { return started() && !wait(0ms); }

  // Kills the process and whatever it started in its group, and collects it.
  void kill() {
    if (pid_ > 0 && !code_) {
      // Not collected yet, so the group id is still the process's own and cannot be reused.
      ::kill(-pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      code_ = -2;
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// True while `pid` names a process that has not ended (a zombie has ended, and so has a process
// whose stat file is gone or can no longer be read).
inline bool process_alive(pid_t pid) {
  const std::string stat = read_file(fs::path("/proc") / std::to_string(pid) / "stat");
  const auto name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) return false;
  const char state = stat[name_end + 2];
  return state != 'Z' && state != 'X';
}

// Every live process whose process group is one of `groups`.
inline std::vector<pid_t> process_group_members(const std::vector<pid_t>& groups) {
  std::vector<pid_t> members;
  std::error_code error;
  // Advanced with an error code: a process may end while the folder is listed.
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_file(it->path() / "stat");
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) continue;
    // After the name: state, parent, process group.
    std::istringstream fields(stat.substr(name_end + 1));
    char state = 0;
    pid_t parent = 0, group = 0;
    if (!(fields >> state >> parent >> group) || state == 'Z' || state == 'X') continue;
    if (std::find(groups.begin(), groups.end(), group) != groups.end()) {
      members.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return members;
}

inline std::vector<std::string> base_environment(const fs::path& home) {
  std::vector<std::string> env{"HOME=" + home.string(), "LANG=C.UTF-8"};
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

// A line read from `fd` within `limit`; empty on time-out or end of file.
inline std::string read_line(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char c = 0;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

// A D-Bus session bus of its own with an unlocked gnome-keyring on it.
class PrivateKeyring {
 public:
  explicit PrivateKeyring(const fs::path& root) : root_(root) {
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    fs::create_directories(root / "data");
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    bus_ =
        std::make_unique<Process>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                                           "--nopidfile", "--print-address=1"},
                                  base_environment(root), Process::Io{-1, out[1], -1});
    ::close(out[1]);
    address_ = read_line(out[0], kLimit);
    ::close(out[0]);
    if (address_.empty()) return;

    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    std::vector<std::string> env = environment();
    keyring_ =
        std::make_unique<Process>(std::vector<std::string>{"gnome-keyring-daemon", "--foreground",
                                                           "--unlock", "--components=secrets"},
                                  env, Process::Io{in[0], -1, -1});
    ::close(in[0]);
    const std::string password = "test-password";
    (void)!::write(in[1], password.data(), password.size());
    ::close(in[1]);
    ready_ = eventually([&] { return secrets_owned(); });
  }
  ~PrivateKeyring() {
    keyring_.reset();
    bus_.reset();
  }

  bool ready() const { return ready_; }
  // The bus and keyring daemons (each the leader of its process group).
  std::vector<pid_t> pids() const {
    std::vector<pid_t> out;
    for (const auto* p : {bus_.get(), keyring_.get()}) {
      if (p && p->started()) out.push_back(p->pid());
    }
    return out;
  }
  // The variables that put a process on this bus.
  std::vector<std::string> environment() const {
    std::vector<std::string> env = base_environment(root_);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
    env.push_back("XDG_RUNTIME_DIR=" + (root_ / "run").string());
    env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
    return env;
  }

 private:
  bool secrets_owned() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    Process ask({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:org.freedesktop.secrets"},
                environment(), Process::Io{-1, out[1], -1});
    ::close(out[1]);
    std::string reply;
    for (std::string line = read_line(out[0], 10s); !line.empty(); line = read_line(out[0], 10s)) {
      reply += line;
    }
    ::close(out[0]);
    ask.wait();
    return reply.find("boolean true") != std::string::npos;
  }

  fs::path root_;
  std::string address_;
  std::unique_ptr<Process> bus_;
  std::unique_ptr<Process> keyring_;
  bool ready_ = false;
};

// The client side of the program's test driver.
class Driver {
 public:
  explicit Driver(fs::path socket) : socket_(std::move(socket)) {}
  ~Driver() { disconnect(); }

  // One request and its answer line; "" when the program cannot be reached.
  std::string ask(const std::string& request) {
    if (fd_ < 0 && !connect()) return "";
    const std::string line = request + "\n";
    if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
      disconnect();
      return "";
    }
    std::string reply = read_line(fd_, kLimit);
    if (reply.empty()) disconnect();
    return reply;
  }
  std::string get(const std::string& name, const std::string& property) {
    return ask("get " + name + " " + property);
  }
  // Waits until `request` is answered with `expected`.
  bool answers(const std::string& request, const std::string& expected,
               std::chrono::milliseconds limit = kLimit) {
    return eventually([&] { return ask(request) == expected; }, limit);
  }
  void disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool connect() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }

  fs::path socket_;
  int fd_ = -1;
};

// The rows of `sql` on the database file, columns joined by '|' (NULL as "NULL"); opened
// read-only for each query, so the program keeps its own connection undisturbed.
inline std::vector<std::string> query_rows(const fs::path& db_path, const std::string& sql) {
  std::vector<std::string> out;
  if (!fs::exists(db_path)) return out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (c) row += '|';
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row += text ? reinterpret_cast<const char*>(text) : "NULL";
      }
      out.push_back(row);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// An Arena 3x6 end-of-game block of `game_id`: the account at `placement` with champion 103,
// five other subteams.
inline std::string arena_block(uint64_t game_id, uint32_t placement) {
  auto player = [](const std::string& puuid, const std::string& name, uint32_t champion,
                   uint32_t subteam, uint32_t place) {
    return nlohmann::json{{"puuid", puuid},
                          {"riotIdGameName", name},
                          {"riotIdTagline", "EUW"},
                          {"championId", champion},
                          {"championName", fill("Champ{}", champion)},
                          {"subteamId", subteam},
                          {"placement", place}};
  };
  nlohmann::json players = nlohmann::json::array();
  players.push_back(player(kMe, kGameName, 103, 1, placement));
  for (uint32_t s = 2; s <= 6; ++s) {
    players.push_back(player(fill("puuid-{}", s), fill("Autre{}", s), 200 + s, s, s));
  }
  return nlohmann::json{{"gameId", game_id},    {"queueId", 1750},
                        {"gameMode", "CHERRY"}, {"platformId", "EUW1"},
                        {"gameLength", 1500},   {"statsBlock", {{"players", players}}}}
      .dump();
}

// Riot's record of an Arena game of the account.
inline fakes::FakeMatch riot_match(const std::string& match_id, int64_t start_ms,
                                   uint32_t placement, uint32_t champion = 103,
                                   const std::string& champion_name = "Ahri") {
  nlohmann::json me = {
      {"puuid", kMe},           {"championId", champion}, {"championName", champion_name},
      {"placement", placement}, {"win", placement <= 3},  {"kills", 4}};
  nlohmann::json other = {{"puuid", "puuid-other"},
                          {"championId", 1},
                          {"championName", "Annie"},
                          {"placement", 8},
                          {"win", false}};
  nlohmann::json payload = {{"metadata", {{"dataVersion", "2"}, {"matchId", match_id}}},
                            {"info",
                             {{"gameCreation", start_ms - 30'000},
                              {"gameStartTimestamp", start_ms},
                              {"gameMode", "CHERRY"},
                              {"queueId", 1750},
                              {"participants", {other, me}}}}};
  fakes::FakeMatch m;
  m.id = match_id;
  m.payload = payload.dump();
  m.puuids = {kMe, "puuid-other"};
  m.queue = 1750;
  m.start_time_s = start_ms / 1000;
  return m;
}

inline constexpr char kSummonerPath[] = "/lol-summoner/v1/current-summoner";
inline constexpr char kGameflowPath[] = "/lol-gameflow/v1/session";
inline constexpr char kEndOfGameEvent[] =
    "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block";
inline constexpr char kGameflowEvent[] = "OnJsonApiEvent_lol-gameflow_v1_session";

inline std::string gameflow(const char* phase, uint64_t game_id) {
  return fill(
      R"({{"phase":"{}","gameData":{{"gameId":{},"queue":{{"id":1750,"gameMode":"CHERRY"}}}}}})",
      phase, game_id);
}

// The update key of the test's releases (the program is given its public half).
inline const fakes::TestSigningKey& update_key() {
  static const fakes::TestSigningKey key;
  return key;
}

// Every fake peer, the program's folders, and the program's runs.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/th-program-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    keyring_ = std::make_unique<PrivateKeyring>(root_ / "keyring");
    ASSERT_TRUE(keyring_->ready()) << "no private D-Bus session with gnome-keyring";
    league_ = std::make_unique<fakes::FakeLeagueClient>(root_ / "league");
    write_file(root_ / "ca.pem", fakes::test_pki().root_pem);
    riot_.add_account(kMe, kGameName, kTag);
    riot_.set_active_region(kMe, "euw1");
    riot_.set_masteries("euw1", kMe, R"([{"championId":103,"championPoints":1000}])");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
  }

  void TearDown() override {
    // Nothing the test started outlives it: not the program runs, not the bus, nor anything
    // they started in their process groups.
    std::vector<pid_t> groups = keyring_ ? keyring_->pids() : std::vector<pid_t>{};
    for (const auto& program : programs_) {
      if (program->started()) groups.push_back(program->pid());
    }
    programs_.clear();
    league_.reset();
    keyring_.reset();
    EXPECT_TRUE(eventually([&] { return process_group_members(groups).empty(); }, 10s))
        << ::testing::PrintToString(process_group_members(groups));
    if (HasFailure()) {
      for (const auto& log : logs_) {
        std::cerr << "--- " << log.string() << '\n' << read_file(log).substr(0, 20000) << '\n';
      }
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path appdata() const { return root_ / "appdata"; }
  fs::path data_folder() const { return appdata() / "tallyhorn"; }
  fs::path localappdata() const { return root_ / "local"; }
  fs::path database() const { return data_folder() / "tallyhorn.db"; }
  fs::path driver_socket() const { return root_ / "run" / "driver.sock"; }

  // The files the champion art job has cached (portraits, cards, splashes).
  std::size_t art_files() const {
    std::error_code error;
    std::size_t n = 0;
    for (fs::recursive_directory_iterator it(data_folder() / "portraits", error), end;
         !error && it != end; it.increment(error)) {
      n += it->is_regular_file(error);
    }
    return n;
  }

  // The program's environment: the private bus, the three folders, the fakes' addresses, the
  // offscreen platform.
  std::vector<std::string> program_environment() const {
    std::vector<std::string> env = keyring_->environment();
    // The program's own runtime folder (its single-instance files live there).
    for (auto& e : env) {
      if (e.rfind("XDG_RUNTIME_DIR=", 0) == 0) e = "XDG_RUNTIME_DIR=" + (root_ / "run").string();
    }
    const std::string ca = (root_ / "ca.pem").string();
    for (const std::string& e : std::vector<std::string>{
             "APPDATA=" + appdata().string(),
             "LOCALAPPDATA=" + localappdata().string(),
             "PROGRAMDATA=" + league_->program_data().string(),
             "XDG_CONFIG_HOME=" + (root_ / "config").string(),
             "QT_QPA_PLATFORM=offscreen",
             "QT_QUICK_BACKEND=software",
             "no_proxy=127.0.0.1,localhost",
             "TH_TEST_RIOT_DOMAIN=" + riot_.domain(),
             // Only the Riot hosts use the HTTPS port; the other fakes are addressed directly.
             fill("TH_TEST_CONNECT_TO=:443:127.0.0.1:{}", riot_.port()),
             "TH_TEST_CA_FILE=" + ca,
             "TH_TEST_LEAGUE_CLIENT_ROOT=" + ca,
             "TH_TEST_DATA_DRAGON=" + dragon_.base_url(),
             "TH_TEST_GAME_FILES_MIRROR=" + mirror_.base_url(),
             "TH_TEST_RELEASE_SERVER=" + releases_.base_url(),
             "TH_TEST_UPDATE_KEY=" + update_key().public_key_base64(),
             std::string("TH_TEST_CLOCK_RATE=") + kClockRate,
             "TH_TEST_DRIVER=" + driver_socket().string(),
         }) {
      env.push_back(e);
    }
    // The test's own variables replace those above.
    for (const auto& [name, value] : extra_env_) {
      std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
      env.push_back(name + "=" + value);
    }
    return env;
  }

  // Starts the program (at `path`, the built program by default) with `arguments`; its standard
  // error goes to a log printed when the test fails.
  Process& start(const std::vector<std::string>& arguments = {},
                 const fs::path& path = TH_PROGRAM) {
    const fs::path log = root_ / fill("program-{}.log", logs_.size());
    logs_.push_back(log);
    const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv{path.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    programs_.push_back(
        std::make_unique<Process>(argv, program_environment(), Process::Io{-1, err, err}));
    ::close(err);
    return *programs_.back();
  }

  // Writes config.toml with these lines.
  void write_config(const std::string& lines) { write_file(data_folder() / "config.toml", lines); }

  std::vector<std::string> rows(const std::string& sql) const {
    return query_rows(database(), sql);
  }
  std::string value(const std::string& sql) const {
    auto r = rows(sql);
    return r.empty() ? std::string() : r.front();
  }

  // Waits until `count` matches of `puuid` are stored, while the import goes on storing them: it
  // runs below normal priority, as long as a busy machine makes it; a minute without a new match
  // fails the wait.
  bool eventually_stored(const std::string& puuid, std::size_t count) {
    const std::string sql = fill("SELECT count(*) FROM matches WHERE puuid = '{}'", puuid);
    const auto stored = [&]() -> std::size_t {
      const std::string n = value(sql);
      return n.empty() ? 0 : std::stoul(n);
    };
    return eventually_while_progressing([&] { return stored() == count; }, stored, kLimit);
  }

  // Waits until the program has stored the data service's champion list (one transaction, so
  // champion 103 being there means all are): a block read before that names its champions by the
  // names the block gives (Champ103), not by the list's.
  void wait_for_champion_list() {
    ASSERT_TRUE(eventually([&] {
      return value("SELECT key FROM champions WHERE id = 103") == "Ahri";
    })) << "the champion list is stored";
  }

  // The client signed in as the account, out of game.
  void sign_in() {
    league_->set_json(kSummonerPath, fill(R"({{"gameName":"{}","tagLine":"{}","puuid":"{}"}})",
                                          kGameName, kTag, kMe));
    league_->set_json(kGameflowPath, R"({"phase":"Lobby"})");
  }

  // The number of Riot requests in the busiest span of `window` of the request log.
  size_t busiest(std::chrono::milliseconds window) const {
    const auto log = riot_.requests();
    size_t most = 0;
    for (size_t i = 0; i < log.size(); ++i) {
      size_t n = 0;
      for (size_t j = i; j < log.size() && log[j].arrived - log[i].arrived < window; ++j) ++n;
      most = std::max(most, n);
    }
    return most;
  }

  // The Riot request log: arrival in ms after the first request, the client's port (one per
  // connection) and the target.
  std::string request_log() const {
    const auto log = riot_.requests();
    std::string out;
    for (const auto& r : log) {
      out += fill(
          "{} {} {}\n",
          std::chrono::duration_cast<std::chrono::milliseconds>(r.arrived - log.front().arrived)
              .count(),
          r.client_port, r.target);
    }
    return out;
  }

  fs::path root_;
  std::unique_ptr<PrivateKeyring> keyring_;
  fakes::FakeRiotServer riot_;
  std::unique_ptr<fakes::FakeLeagueClient> league_;
  fakes::FakeChampionData dragon_;
  fakes::FakeGameFiles mirror_;
  fakes::FakeReleasesServer releases_;
  std::map<std::string, std::string> extra_env_;
  std::vector<std::unique_ptr<Process>> programs_;
  std::vector<fs::path> logs_;
};

// --- champion select and the game that follows ---

inline constexpr char kChampSelectPath[] = "/lol-champ-select/v1/session";
inline constexpr char kPickablePath[] = "/lol-champ-select/v1/pickable-champion-ids";
inline constexpr char kDisabledPath[] = "/lol-champ-select/v1/disabled-champion-ids";
// The client's REST interface spells it "favorte".
inline constexpr char kCrowdFavoritesPath[] =
    "/lol-lobby-team-builder/champ-select/v1/crowd-favorte-champion-list";
inline constexpr char kChampSelectEvent[] = "OnJsonApiEvent_lol-champ-select_v1_session";

// The gameflow session of an Arena champion select.
inline std::string gameflow_champ_select() {
  return R"({"phase":"ChampSelect","gameData":{"gameId":0,"queue":{"id":1750,"gameMode":"CHERRY"}}})";
}

// The gameflow session of a running Arena game in which the account plays `champion`.
inline std::string gameflow_playing(const char* phase, uint64_t game_id, uint32_t champion) {
  return nlohmann::json{
      {"phase", phase},
      {"gameData",
       {{"gameId", game_id},
        {"queue", {{"id", 1750}, {"gameMode", "CHERRY"}}},
        {"playerChampionSelections", {{{"puuid", kMe}, {"championId", champion}}}}}}}
      .dump();
}

// A champion-select session: the account in cell 0 intending `intent`, its teammate in cell 1
// holding `ally_pick` (0: nothing yet), an opponent in cell 2 holding `opponent_pick`.
inline std::string champ_select_session(uint32_t intent, uint32_t ally_pick,
                                        uint32_t opponent_pick = 0) {
  auto member = [](int cell, int team, uint32_t champion, uint32_t pick_intent) {
    return nlohmann::json{{"cellId", cell},
                          {"team", team},
                          {"championId", champion},
                          {"championPickIntent", pick_intent}};
  };
  return nlohmann::json{
      {"localPlayerCellId", 0},
      {"myTeam",
       {member(0, 1, 0, intent), member(1, 1, ally_pick, 0), member(2, 2, opponent_pick, 0)}},
      {"actions", nlohmann::json::array()},
      {"bans",
       {{"myTeamBans", nlohmann::json::array()}, {"theirTeamBans", nlohmann::json::array()}}}}
      .dump();
}

// Serves a champion select: the session and the three champion lists (ids as JSON arrays).
inline void serve_champ_select(fakes::FakeLeagueClient& client, const std::string& session,
                               const std::string& pickable, const std::string& crowd_favorites) {
  client.set_json(kChampSelectPath, session);
  client.set_json(kPickablePath, pickable);
  client.set_json(kDisabledPath, "[]");
  client.set_json(kCrowdFavoritesPath, crowd_favorites);
}

}  // namespace th::program
