/*
 * Wraps the Linux process calls the self-update needs: reading /proc exe links, starting a
 * detached program with posix_spawn, watching a possibly unrelated process through a pidfd, and
 * reading the exit code file the updater leaves. WatchedProcess owns one pidfd, moves it between
 * objects and closes it on destruction. Only an object returned by open can report an exit; a
 * default-constructed one always answers false.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <utility>

// The current environment, handed unchanged to the spawned program.
extern char** environ;

namespace th::platform {

namespace {

std::optional<std::string> read_link(const std::string& path) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  // readlink does not terminate its text, and a result that fills the whole buffer may be
  // truncated. Such a result counts as failure, like an error or an empty result.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::nullopt;
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

}  // namespace

std::optional<std::string> own_executable_path() {
  return read_link("/proc/self/exe");
}

std::optional<std::string> process_image_path(pid_t pid) {
  // Only positive ids name one process; anything else is refused without touching /proc.
  if (pid <= 0) return std::nullopt;
  return read_link("/proc/" + std::to_string(pid) + "/exe");
}

SpawnResult spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // argv[0] is the program path itself. The pointers borrow from program and arguments, which stay
  // alive until posix_spawn returns.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int e = posix_spawn_file_actions_init(&actions); e != 0) return {0, std::strerror(e)};
  if (int e = posix_spawnattr_init(&attributes); e != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return {0, std::strerror(e)};
  }
  sigset_t no_signals;
  sigset_t all_signals;
  sigemptyset(&no_signals);
  sigfillset(&all_signals);
  int error = 0;
  // Opens /dev/null on descriptors 0, 1 and 2 in the child: read-only for input, write-only for
  // the two outputs. The loop stops at the first failure.
  for (int fd = 0; fd <= 2 && error == 0; ++fd)
    error = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == 0 ? O_RDONLY : O_WRONLY, 0);
  if (error == 0)
    error = posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &no_signals);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &all_signals);
  pid_t pid = 0;
  if (error == 0)
    error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  // Both objects are destroyed on every path once both inits have succeeded, whether or not the
  // spawn ran.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return {0, std::strerror(error)};
  return {pid, {}};
}

WatchedProcess::~WatchedProcess() {
  if (fd_ >= 0) ::close(fd_);
}

// The moved-from object is left with fd -1 and pid 0, so its destructor closes nothing.
WatchedProcess::WatchedProcess(WatchedProcess&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pid_(std::exchange(other.pid_, 0)) {}

WatchedProcess& WatchedProcess::operator=(WatchedProcess&& other) noexcept {
  if (this != &other) {
    // The descriptor held before the move is closed first; a self-move changes nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

std::optional<WatchedProcess> WatchedProcess::open(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  // Called through syscall with no flags; a negative result means no pidfd could be opened.
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd < 0) return std::nullopt;
  ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  WatchedProcess process;
  process.fd_ = static_cast<int>(fd);
  process.pid_ = pid;
  return process;
}

bool WatchedProcess::wait_for_exit(std::chrono::milliseconds timeout) const {
  if (fd_ < 0) return false;
  // The deadline is fixed once, so a retry after a signal waits only for the time left rather than
  // the full timeout again.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{fd_, POLLIN, 0};
    // A pidfd becomes readable when its process ends. A negative remaining time is clamped to 0,
    // which polls once without waiting.
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready > 0) return true;
    // An interrupted poll retries. A timeout, or any other error, reports that the process has not
    // ended.
    if (ready < 0 && errno == EINTR) continue;
    return false;
  }
}

std::optional<uint32_t> read_exit_code_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  char buffer[16];
  in.read(buffer, sizeof buffer);
  // A short read sets eof and fail but not bad, so only real read errors end here.
  if (in.bad()) return std::nullopt;
  std::string_view text(buffer, static_cast<size_t>(in.gcount()));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // More than 10 characters fail, so a file longer than 11 bytes never parses. Ten digits are
  // enough for UINT32_MAX (4294967295) and cannot overflow the 64-bit value. For example,
  // "4294967296" passes this check but fails the range check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace th::platform
