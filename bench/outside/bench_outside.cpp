// The release program measured from outside, beside a floor: a minimal Qt Quick program built
// with the same Qt (bench/outside/floor). Both are started alternately on an X server of the
// benchmark's own (Xvfb, the default Qt Quick backend) and read the same way, through the X
// server and /proc only:
//   first_frame_ms  exec to the first frame painted in the window (its pixels read back);
//   settled_ms      exec to the last change of the window's pixels within the first 10 s;
//   rss_mb, pss_mb  resident and proportional memory 10 s after the start;
//   threads         the thread count then;
//   idle_cpu_pct    the CPU time over the next 60 s, in percent of one core;
//   idle_frames     how many times the window's pixels changed over those 60 s.
// Each figure of the program is also given as a ratio to the floor's ("_ratio"). The program runs
// once with an empty data folder (the first-run key screen) and once with 5,000 stored matches
// over 170 champions with their champion art (the home page with its cards). Outgoing
// connections are sent to a closed local port, so nothing leaves the machine.
// Goals with 5,000 matches: RSS at most 1.4 x and the first frame at most 1.3 x the floor's;
// idle: no frame drawn and under 0.5 % of one core.
//
// TH_OUTSIDE_IDLE_S shortens the idle reading (seconds) and TH_OUTSIDE_ROUNDS sets how many
// alternate starts each figure averages (1 unless set).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/qt_support/program_data.h"

// Last: Xlib's macros (None, Status, ...) would clash with the project's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace th {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kSettleWindow = 10s;

int env_int(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int stdout_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, stdout_fd >= 0 ? stdout_fd : null, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, null, STDERR_FILENO);
  std::vector<char*> args;
  std::vector<std::string> a = argv;
  for (std::string& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  std::vector<std::string> e = env;
  std::vector<char*> envp;
  for (std::string& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, a[0].c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(null);
  return failed ? -1 : pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(50ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// An X server of the benchmark's own, with a black root and no window manager.
struct XServer {
  pid_t pid = -1;
  Display* display = nullptr;
  std::string name;

  XServer() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    // The server writes its display number on its standard output.
    pid = spawn(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-br"},
        {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin")}, out[1]);
    ::close(out[1]);
    std::string number;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(out[0]);
    if (number.empty()) return;
    name = ":" + number;
    display = XOpenDisplay(name.c_str());
  }
  ~XServer() {
    if (display) XCloseDisplay(display);
    stop(pid);
  }
};

// The biggest mapped top-level window of the display; 0 without one.
Window main_window(Display* display) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window best = 0;
  long best_area = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable) continue;
    const long area = static_cast<long>(attributes.width) * attributes.height;
    if (area > best_area && attributes.width >= 400) {
      best = children[i];
      best_area = area;
    }
  }
  if (children) XFree(children);
  return best;
}

int ignore_errors(Display*, XErrorEvent*) {
  return 0;
}

// A fingerprint of the window's pixels; none while the window shows nothing but black (not yet
// painted) or cannot be read.
std::optional<uint64_t> fingerprint(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  uint64_t hash = 1469598103934665603ull;
  bool painted = false;
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFFul;
      painted |= pixel != 0;
      hash = (hash ^ pixel) * 1099511628211ull;
    }
  }
  XDestroyImage(image);
  if (!painted) return std::nullopt;
  return hash;
}

long status_field(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
  }
  return -1;
}

long pss_kb(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return -1;
}

// User and system CPU time of the process, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  // One line; read with getline, which gives up quietly when the process ends meanwhile.
  std::string text;
  std::getline(stat, text);
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    fields.push_back(text.substr(at, space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  // Fields 14 and 15 of the file (utime, stime) are the 12th and 13th after the name.
  if (fields.size() < 13) return 0;
  return static_cast<double>(std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str())) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Reading {
  double first_frame_ms = 0;
  double settled_ms = 0;
  double rss_mb = 0;
  double pss_mb = 0;
  double threads = 0;
  double idle_cpu_pct = 0;
  double idle_frames = 0;
  bool ok = false;
};

// One start of `binary`, read from outside until the end of the idle reading, then stopped.
Reading read_one(XServer& x, const std::string& binary, const fs::path& home, int idle_seconds) {
  Reading r;
  const fs::path runtime = home / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::vector<std::string> env = {
      "DISPLAY=" + x.name,
      "QT_QPA_PLATFORM=xcb",
      "HOME=" + home.string(),
      "APPDATA=" + home.string(),
      "LOCALAPPDATA=" + (home / "local").string(),
      "PROGRAMDATA=" + (home / "programdata").string(),
      "XDG_RUNTIME_DIR=" + runtime.string(),
      "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin"),
      // No session bus, and every outgoing connection to a closed local port.
      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
      "https_proxy=http://127.0.0.1:9",
      "http_proxy=http://127.0.0.1:9",
      "HTTPS_PROXY=http://127.0.0.1:9",
      "no_proxy=",
  };
  const auto started = Clock::now();
  const pid_t pid = spawn({binary}, env);
  if (pid <= 0) return r;
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  };
  std::optional<uint64_t> last;
  double first = -1;
  double settled = -1;
  Window window = 0;
  while (Clock::now() - started < kSettleWindow) {
    if (!window) window = main_window(x.display);
    const std::optional<uint64_t> now = fingerprint(x.display, window);
    if (now && first < 0) first = since();
    if (now && now != last) {
      settled = since();
      last = now;
    }
    if (int status = 0; ::waitpid(pid, &status, WNOHANG) == pid) return r;  // it ended
    std::this_thread::sleep_for(first < 0 ? 2ms : 20ms);
  }
  r.rss_mb = static_cast<double>(status_field(pid, "VmRSS:")) / 1024.0;
  r.pss_mb = static_cast<double>(pss_kb(pid)) / 1024.0;
  r.threads = static_cast<double>(status_field(pid, "Threads:"));
  const double cpu_before = cpu_seconds(pid);
  const auto idle_start = Clock::now();
  int changes = 0;
  while (Clock::now() - idle_start < std::chrono::seconds(idle_seconds)) {
    std::this_thread::sleep_for(200ms);
    const std::optional<uint64_t> now = fingerprint(x.display, window);
    if (now && now != last) {
      ++changes;
      last = now;
    }
  }
  const double idle_s = std::chrono::duration<double>(Clock::now() - idle_start).count();
  r.idle_cpu_pct = (cpu_seconds(pid) - cpu_before) / idle_s * 100.0;
  r.idle_frames = changes;
  r.first_frame_ms = first;
  r.settled_ms = settled;
  r.ok = first >= 0;
  stop(pid);
  return r;
}

XServer* server = nullptr;

void BM_Outside(benchmark::State& state, bool with_matches) {
  char pattern[] = "/tmp/th-outside-XXXXXX";
  const fs::path home = mkdtemp(pattern);
  if (with_matches) bench::seed_program_data(home / "tallyhorn", true);
  const int idle = env_int("TH_OUTSIDE_IDLE_S", 60);
  const int rounds = std::max(1, env_int("TH_OUTSIDE_ROUNDS", 1));
  Reading floor_sum;
  Reading program_sum;
  const auto add = [](Reading& sum, const Reading& r) {
    sum.first_frame_ms += r.first_frame_ms;
    sum.settled_ms += r.settled_ms;
    sum.rss_mb += r.rss_mb;
    sum.pss_mb += r.pss_mb;
    sum.threads += r.threads;
    sum.idle_cpu_pct += r.idle_cpu_pct;
    sum.idle_frames += r.idle_frames;
  };
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      const fs::path floor_home = home / "floor";
      fs::create_directories(floor_home);
      const Reading f = read_one(*server, TH_FLOOR, floor_home, idle);
      const Reading p = read_one(*server, TH_PROGRAM, home, idle);
      if (!f.ok || !p.ok) {
        state.SkipWithError(!f.ok ? "the floor drew no frame" : "the program drew no frame");
        fs::remove_all(home);
        return;
      }
      add(floor_sum, f);
      add(program_sum, p);
    }
    state.SetIterationTime(program_sum.first_frame_ms / rounds / 1e3);
  }
  const auto put = [&](const char* name, double program, double floor) {
    state.counters[name] = program / rounds;
    state.counters[std::string("floor_") + name] = floor / rounds;
    if (floor > 0) state.counters[std::string(name) + "_ratio"] = program / floor;
  };
  put("first_frame_ms", program_sum.first_frame_ms, floor_sum.first_frame_ms);
  put("settled_ms", program_sum.settled_ms, floor_sum.settled_ms);
  put("rss_mb", program_sum.rss_mb, floor_sum.rss_mb);
  put("pss_mb", program_sum.pss_mb, floor_sum.pss_mb);
  put("threads", program_sum.threads, floor_sum.threads);
  put("idle_cpu_pct", program_sum.idle_cpu_pct, floor_sum.idle_cpu_pct);
  put("idle_frames", program_sum.idle_frames, floor_sum.idle_frames);
  fs::remove_all(home);
}

}  // namespace
}  // namespace th

int main(int argc, char** argv) {
  XSetErrorHandler(th::ignore_errors);
  th::XServer x;
  if (!x.display) {
    std::fprintf(stderr, "Xvfb cannot start here\n");
    return 1;
  }
  th::server = &x;
  benchmark::RegisterBenchmark("Outside/EmptyDataFolder", th::BM_Outside, false)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Outside/FiveThousandMatches", th::BM_Outside, true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  th::server = nullptr;
  return 0;
}
