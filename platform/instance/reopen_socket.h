#pragma once
// The reopen request between two copies of the program: a Unix stream socket in the private
// runtime folder, named after the main window's mark. The running copy listens; a second copy
// connects, sends its process id as decimal digits and a line end, and waits for the one-byte
// answer that stands for "the window was brought to the front". The listener serves only peers
// of its own user id, as the kernel reports them (SO_PEERCRED), whatever the folder allows.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace th::platform {

// An owned file descriptor, closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Who is at the other end of a connection.
struct PeerIdentity {
  pid_t pid = 0;
  uid_t uid = 0;
};

// Reads the peer of a connected socket; none when the system cannot tell.
using PeerCredentialReader = std::function<std::optional<PeerIdentity>(int fd)>;

// The kernel's account of the peer (SO_PEERCRED).
std::optional<PeerIdentity> kernel_peer_credentials(int fd);

// The process id of a request: one to ten ASCII digits, no sign, no leading zero, no space,
// from 1 to the largest process id; none for anything else.
std::optional<uint32_t> parse_process_id(std::string_view text);

// One accepted request, answered at most once.
struct ReopenRequest {
  uint32_t pid = 0;
  UniqueFd connection;

  // Sends the answer; failures are ignored (the requester may be gone).
  void answer();
};

class ReopenListener {
 public:
  ReopenListener() = default;

  // Listens on "{folder}/{name}". A socket file left by a copy that ended is replaced: only the
  // holder of the instance lock listens, so no live listener can own it. `peers` is the check
  // of the peer's identity (tests inject one).
  static ReopenListener listen(const std::string& folder, const std::string& name,
                               std::string& error,
                               PeerCredentialReader peers = kernel_peer_credentials);

  bool is_open() const { return static_cast<bool>(fd_); }
  // Becomes readable when a request waits (for an event loop's notifier).
  int native_handle() const { return fd_.get(); }

  // Accepts one waiting connection without blocking and reads its request (up to `read_limit`
  // for the digits to arrive). None when no connection waits, when the peer is of another user
  // or unknown, or when what it sent is not a process id; such a connection is closed unanswered.
  std::optional<ReopenRequest> accept_request(
      std::chrono::milliseconds read_limit = std::chrono::milliseconds(1000));

 private:
  UniqueFd fd_;
  PeerCredentialReader peers_;
};

enum class ReopenSend { Sent, NoListener, Failed };

struct ReopenConnection {
  ReopenSend status = ReopenSend::Failed;
  UniqueFd connection;  // Sent: wait on it for the answer
  std::string error;    // Failed: the system's text
};

// The second copy's side: connects to "{folder}/{name}" and sends `own_pid`. NoListener when no
// copy listens there (no socket, or one left by a copy that ended).
ReopenConnection send_reopen_request(const std::string& folder, const std::string& name,
                                     uint32_t own_pid);

enum class AnswerState { Pending, Answered, Closed };

// Reads the answer of a sent request without blocking: Answered once the byte arrived, Closed
// when the listener hung up without answering (or the read failed).
AnswerState read_answer(int connection);

}  // namespace th::platform
