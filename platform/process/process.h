#pragma once
// Processes of the self-update: starting the external updater as a program of its own, and a
// later copy's wait for that updater, which is then no child of the waiting process.
//
// A process can only learn the exit status of its own children, so the updater writes its
// decimal exit code into "{package path}.exit" before it ends; `read_exit_code_file` reads it.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th::platform {

// The path of the running program (/proc/self/exe); none when it cannot be read.
std::optional<std::string> own_executable_path();

// The image path of process `pid` (/proc/{pid}/exe); none when the process does not exist, has
// ended, or is not ours to inspect.
std::optional<std::string> process_image_path(pid_t pid);

struct SpawnResult {
  pid_t pid = 0;      // 0 on failure
  std::string error;  // the system's text on failure
};

// Starts `program` with `arguments` (argument vector, no shell) in a session of its own, its
// standard streams on /dev/null and the default signal handling; it is not waited for. Fails when
// the program is missing or cannot be run.
SpawnResult spawn_detached(const std::string& program, const std::vector<std::string>& arguments);

// A process watched through a pidfd: it cannot be mistaken for a later process of the same id.
class WatchedProcess {
 public:
  WatchedProcess() = default;
  ~WatchedProcess();
  WatchedProcess(WatchedProcess&& other) noexcept;
  WatchedProcess& operator=(WatchedProcess&& other) noexcept;
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

  // Opens process `pid`; none when it does not exist (or has already been reaped).
  static std::optional<WatchedProcess> open(pid_t pid);

  pid_t pid() const { return pid_; }
  // Waits up to `timeout` for the process to end: true when it ended.
  bool wait_for_exit(std::chrono::milliseconds timeout) const;

 private:
  int fd_ = -1;
  pid_t pid_ = 0;
};

// The decimal exit code written into `path` by the updater: ASCII digits, an optional line end,
// a value that fits 32 bits; none when the file is missing or holds anything else.
std::optional<uint32_t> read_exit_code_file(const std::string& path);

}  // namespace th::platform
