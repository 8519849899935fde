/*
 * Reads and sets the nice value of the calling thread alone. It passes the kernel thread id from
 * gettid to getpriority and setpriority with PRIO_PROCESS.
 */
#include "platform/thread_priority/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace th {

namespace {

id_t calling_thread_id() {
  return static_cast<id_t>(::syscall(SYS_gettid));
}

}  // namespace

std::optional<int> current_thread_nice() {
  errno = 0;  // -1 is a valid nice value: only errno tells a failure
  const int nice = ::getpriority(PRIO_PROCESS, calling_thread_id());
  if (nice == -1 && errno != 0) return std::nullopt;
  return nice;
}

bool set_current_thread_nice(int nice) {
  return ::setpriority(PRIO_PROCESS, calling_thread_id(), nice) == 0;
}

bool lower_current_thread_priority() {
  const std::optional<int> now = current_thread_nice();
  // Skips the call for a thread already at nice 10 or lower priority. Setting 10 on a thread at,
  // say, 15 would be a raise, which an ordinary user is refused.
  if (now && *now >= kBelowNormalNice) return true;
  return set_current_thread_nice(kBelowNormalNice);
}

}  // namespace th
