#include "platform/instance/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/instance/runtime_folder.h"

namespace th::platform {

NamedMutex::~NamedMutex() {
  close();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

NamedMutex NamedMutex::open(const std::string& folder, const std::string& name,
                            std::string& error) {
  NamedMutex mutex;
  const std::string path = folder + "/" + name;
  // O_NOFOLLOW: a link planted in place of the file is refused rather than followed.
  mutex.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (mutex.fd_ < 0) error = system_error_text(errno);
  return mutex;
}

WaitOutcome NamedMutex::try_acquire() {
  if (fd_ < 0) return {WaitStatus::Failed, system_error_text(EBADF)};
  if (owned_) return {WaitStatus::Acquired, {}};
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      owned_ = true;
      return {WaitStatus::Acquired, {}};
    }
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return {WaitStatus::TimedOut, {}};
    return {WaitStatus::Failed, system_error_text(errno)};
  }
}

WaitOutcome NamedMutex::wait(std::chrono::milliseconds timeout) {
  // flock has no timed form, so the wait retries the non-blocking lock with a growing pause
  // (1 ms up to 16 ms) until the deadline; a blocking flock could not be given up in time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::chrono::milliseconds pause{1};
  for (;;) {
    WaitOutcome outcome = try_acquire();
    if (outcome.status != WaitStatus::TimedOut) return outcome;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return outcome;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    if (pause < std::chrono::milliseconds(16)) pause *= 2;
  }
}

bool NamedMutex::release() {
  if (fd_ < 0 || !owned_) return false;
  owned_ = false;
  return ::flock(fd_, LOCK_UN) == 0;
}

void NamedMutex::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

void release_and_close(NamedMutex& mutex) {
  (void)mutex.release();
  mutex.close();
}

}  // namespace th::platform
