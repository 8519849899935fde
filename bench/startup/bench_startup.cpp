// Start-up of the program: from the start of a process to the first frame of its main window
// (offscreen, software renderer), and the resident memory after that frame; once with an empty
// data folder (the first-run key screen) and once with 5,000 stored matches of one account.
// Goals: under 0.6 s and under 120 MB.
//
// Each measure is a fresh process: this binary started again with --child, which runs the
// program's launch step and reports when the first frame is drawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QQmlEngineExtensionPlugin>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/main/page/main_page.h"
#include "app/main/window/launch_step.h"
#include "core/store/queries.h"
#include "core/store/store.h"
#include "platform/credentials/memory_credential_store.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

extern char** environ;

namespace th {
namespace {

namespace fs = std::filesystem;

long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The child: the launch step of the program on the data folder of APPDATA; one line on stdout
// at the first frame ("<resident kB>"), then the process ends.
int run_child(int argc, char** argv) {
  QApplication app(argc, argv);
  auto credentials = std::make_shared<MemoryCredentialStore>();
  auto launched =
      on_application_launch(app, LaunchArgs{{}, nullptr, false, main_window_page()}, *credentials, credentials, [](QQuickWindow&) {
        std::printf("%ld\n", resident_kb());
        std::fflush(stdout);
        _exit(0);
      });
  if (!launched) {
    std::fprintf(stderr, "no window: %s\n", launched.error().c_str());
    return 1;
  }
  return app.exec();
}

fs::path fresh_folder() {
  char pattern[] = "/tmp/th-startup-XXXXXX";
  return mkdtemp(pattern);
}

// 5,000 Arena matches of one account over 170 champions, with payloads of a realistic size.
void seed_matches(const fs::path& data) {
  fs::create_directories(data);
  auto opened = open_store(data / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
  if (!opened) std::abort();
  auto store = std::move(opened).value();
  auto db = store->connection.lock();
  if (!db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES "
                   "('bench-puuid', 'Bench', 'EUW')")) {
    std::abort();
  }
  const std::string raw(20'000, 'x');
  std::mt19937 random(42);
  auto tx = sqlite::Transaction::begin(*db);
  if (!tx) std::abort();
  for (int i = 0; i < 5000; ++i) {
    const auto placement = static_cast<uint8_t>(1 + random() % 8);
    const MatchRow row{"EUW1_" + std::to_string(7'000'000'000 + i),
                       "Champion" + std::to_string(i % 170),
                       1'741'132'800'000 + int64_t{i} * 3'600'000,
                       static_cast<uint32_t>(1 + random() % 170),
                       placement <= 4,
                       false,
                       placement};
    if (!write_match_row(*db, "bench-puuid", row, 1750, raw)) std::abort();
  }
  if (!tx->commit()) std::abort();
}

std::string self_path;

// One child process; returns the seconds to its first frame and its resident memory in MB.
std::pair<double, double> measure(const fs::path& appdata) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const fs::path runtime = appdata / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  std::vector<std::string> env_text = {
      "APPDATA=" + appdata.string(), "LOCALAPPDATA=" + (appdata / "local").string(),
      "PROGRAMDATA=" + (appdata / "programdata").string(), "XDG_RUNTIME_DIR=" + runtime.string(),
      "QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software", "HOME=" + appdata.string(),
      // No session bus: the portal and the credential store are not asked.
      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::string child_flag = "--child";
  char* args[] = {self_path.data(), child_flag.data(), nullptr};
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, self_path.c_str(), &actions, nullptr, args, env.data()) != 0) {
    std::abort();
  }
  close(out[1]);
  std::string line;
  char buffer[64];
  ssize_t n = 0;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
    line.append(buffer, static_cast<size_t>(n));
    if (line.find('\n') != std::string::npos) break;
  }
  const auto framed = std::chrono::steady_clock::now();
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  if (line.empty()) std::abort();  // the child drew no frame
  return {std::chrono::duration<double>(framed - started).count(),
          std::atol(line.c_str()) / 1024.0};
}

void BM_Startup(benchmark::State& state, bool with_matches) {
  const fs::path appdata = fresh_folder();
  if (with_matches) seed_matches(appdata / "tallyhorn");
  double rss_total = 0;
  for (auto _ : state) {
    auto [seconds, rss_mb] = measure(appdata);
    state.SetIterationTime(seconds);
    rss_total += rss_mb;
  }
  state.counters["resident_MB"] = rss_total / static_cast<double>(state.iterations());
  fs::remove_all(appdata);
}

}  // namespace
}  // namespace th

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--child") return th::run_child(argc, argv);
  th::self_path = std::filesystem::read_symlink("/proc/self/exe").string();
  benchmark::RegisterBenchmark("Startup/EmptyDataFolder", th::BM_Startup, false)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("Startup/FiveThousandMatches", th::BM_Startup, true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
