#pragma once
// A named mutex between the processes of one user: an exclusive `flock` on a file named after
// the object in a private folder (see runtime_folder.h). The kernel drops the lock when its
// holder ends in any way, so a crashed holder never leaves it behind: the next waiter simply
// acquires it. The file descriptor is close-on-exec, so a program started by the holder (the
// updater) never keeps the lock alive.
//
// Like the locks it stands for, two handles of the same name exclude each other even inside one
// process.

#include <chrono>
#include <string>

namespace th::platform {

enum class WaitStatus { Acquired, TimedOut, Failed };

struct WaitOutcome {
  WaitStatus status = WaitStatus::Failed;
  std::string error;  // the system's text when Failed
};

class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Creates or opens the object `name` in `folder` (not yet owned). On failure the handle is
  // closed and `error` holds the system's text.
  static NamedMutex open(const std::string& folder, const std::string& name, std::string& error);

  bool is_open() const { return fd_ >= 0; }
  bool owned() const { return owned_; }
  int native_handle() const { return fd_; }

  // Waits up to `timeout` (zero: only tries) to own the mutex.
  WaitOutcome wait(std::chrono::milliseconds timeout);
  // One try without waiting: Acquired, TimedOut (held elsewhere) or Failed.
  WaitOutcome try_acquire();
  // Gives up ownership; false when it was not owned or the system refused.
  bool release();
  // Closes the handle (which also drops a held lock).
  void close();

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// Releases the mutex when this handle owns it (a failure is ignored), then closes it.
void release_and_close(NamedMutex& mutex);

}  // namespace th::platform
