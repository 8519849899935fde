#include "tests/test_main/thread_wait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace th::test {

pid_t current_thread_id() {
  return static_cast<pid_t>(::syscall(SYS_gettid));
}

bool wait_until_blocked(pid_t tid, std::chrono::milliseconds limit) {
  const std::string syscall_file = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The number of the system call the thread is blocked in ("running" while it runs).
    std::ifstream in(syscall_file);
    if (!in) return false;  // the thread ended
    long number = -1;
    if (in >> number && number == SYS_futex) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace th::test
