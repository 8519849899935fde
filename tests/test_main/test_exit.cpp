#include "tests/test_main/test_exit.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace th::test {
namespace {

std::string read_first_line(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The threads of this process, other than the caller, that neither ended nor sleep.
std::string running_threads() {
  const std::string self = std::to_string(static_cast<long>(::syscall(SYS_gettid)));
  std::string running;
  std::error_code error;
  // Advanced with an error code: a thread may end while the folder is listed.
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error)) {
    const auto& entry = *it;
    const std::string tid = entry.path().filename().string();
    if (tid == self) continue;
    const std::string stat = read_first_line(entry.path() / "stat");
    // The state follows the name, which is in parentheses and may hold any character.
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= stat.size()) continue;  // gone
    const char state = stat[name_end + 2];
    if (state == 'S' || state == 'Z' || state == 'X') continue;
    if (!running.empty()) running += ", ";
    running += read_first_line(entry.path() / "comm") + " (" + tid + ", " + state + ")";
  }
  return running;
}

}  // namespace

bool wait_for_other_threads_to_settle(std::chrono::milliseconds limit, std::string* running) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::string now = running_threads();
    if (now.empty()) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      if (running) *running = std::move(now);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int end_test_binary(int code) {
  std::string running;
  if (!wait_for_other_threads_to_settle(std::chrono::seconds(60), &running)) {
    std::fprintf(stderr, "threads still running at the end of the tests: %s\n", running.c_str());
    std::fflush(stderr);
    return 1;
  }
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs now, while every other thread sleeps, rather than after the static
  // destructors, some of which end threads of the libraries (it then does not run again).
  __lsan_do_leak_check();
#endif
  return code;
}

}  // namespace th::test
