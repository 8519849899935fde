/*
 * Implements both ends of the reopen request over a Unix stream socket. The running copy calls
 * ReopenListener::listen once, then calls accept_request whenever the listening descriptor becomes
 * readable. Each returned ReopenRequest keeps its connection until answer sends the single answer
 * byte and closes it. The second copy calls send_reopen_request and then calls read_answer on the
 * returned connection until it reports Answered or Closed. Each socket is opened close-on-exec and
 * held by a UniqueFd, so every early return closes it.
 */
#include "platform/instance/reopen_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/instance/runtime_folder.h"

namespace th::platform {

namespace {

constexpr char kAnswerByte = '1';
// Longest request: ten digits and the line end.
constexpr size_t kRequestLimit = 11;

// Rejects a path that leaves no room in sun_path for the terminating NUL, which the zeroed address
// supplies.
bool socket_address(const std::string& path, sockaddr_un& address, std::string& error) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = "socket path too long: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int stream_socket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

}  // namespace

// Closes the current descriptor, if any, before taking the new one; reset(-1) only closes.
void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::optional<PeerIdentity> kernel_peer_credentials(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // A credential record of the wrong size counts as unknown, the same as a failed call.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return PeerIdentity{credentials.pid, credentials.uid};
}

std::optional<uint32_t> parse_process_id(std::string_view text) {
  // The leading-zero test also rejects "0" itself. Ten digits cannot overflow uint64_t (at most
  // 9999999999), so the range check below sees the exact value.
  if (text.empty() || text.size() > 10 || text.front() == '0') return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // Process ids are positive values of pid_t.
  if (value > 0x7fffffff) return std::nullopt;
  return static_cast<uint32_t>(value);
}

void ReopenRequest::answer() {
  if (!connection) return;
  (void)::send(connection.get(), &kAnswerByte, 1, MSG_NOSIGNAL);
  connection.reset();
}

ReopenListener ReopenListener::listen(const std::string& folder, const std::string& name,
                                      std::string& error, PeerCredentialReader peers) {
  ReopenListener listener;
  const std::string path = folder + "/" + name;
  sockaddr_un address{};
  if (!socket_address(path, address, error)) return listener;
  UniqueFd fd(stream_socket());
  if (!fd) {
    error = system_error_text(errno);
    return listener;
  }
  // A socket file outlives the copy that bound it.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = system_error_text(errno);
    return listener;
  }
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), 8) != 0) {
    error = system_error_text(errno);
    return listener;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  // The listener is made non-blocking so accept4 returns at once when no connection waits.
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    error = system_error_text(errno);
    return listener;
  }
  listener.fd_ = std::move(fd);
  listener.peers_ = std::move(peers);
  return listener;
}

std::optional<ReopenRequest> ReopenListener::accept_request(std::chrono::milliseconds read_limit) {
  if (!fd_) return std::nullopt;
  UniqueFd connection(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!connection) return std::nullopt;
  const auto peer = peers_ ? peers_(connection.get()) : std::nullopt;
  // With no reader, or a reader that cannot tell, the connection is closed unanswered.
  if (!peer || peer->uid != ::getuid()) return std::nullopt;

  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + read_limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is recomputed on every turn, so interrupted polls and partial reads share one
    // deadline; a limit below one millisecond gives up at once.
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{connection.get(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    // The buffer holds one byte more than the longest valid request, so an overlong request shows
    // up in a single read.
    char buffer[kRequestLimit + 1];
    const ssize_t n = ::recv(connection.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;
    text.append(buffer, static_cast<size_t>(n));
    const size_t end = text.find('\n');
    if (end != std::string::npos) {
      // Anything after the line end rejects the request, so "123\n" gives pid 123 but "123\nx"
      // gives none.
      if (end + 1 != text.size()) return std::nullopt;
      const auto pid = parse_process_id(std::string_view(text).substr(0, end));
      if (!pid) return std::nullopt;
      return ReopenRequest{*pid, std::move(connection)};
    }
    // If no line end has arrived within kRequestLimit bytes, the request cannot be valid.
    if (text.size() >= kRequestLimit) return std::nullopt;
  }
}

ReopenConnection send_reopen_request(const std::string& folder, const std::string& name,
                                     uint32_t own_pid) {
  ReopenConnection result;
  sockaddr_un address{};
  if (!socket_address(folder + "/" + name, address, result.error)) return result;
  UniqueFd fd(stream_socket());
  if (!fd) {
    result.error = system_error_text(errno);
    return result;
  }
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // ENOENT means there is no socket file, and ECONNREFUSED means a file that nobody listens on.
    if (errno == ENOENT || errno == ECONNREFUSED) {
      result.status = ReopenSend::NoListener;
    } else {
      result.error = system_error_text(errno);
    }
    return result;
  }
  const std::string request = std::to_string(own_pid) + "\n";
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The listener went away between connect and send: as if nobody listened.
      result.status = ReopenSend::NoListener;
      return result;
    }
    sent += static_cast<size_t>(n);
  }
  result.status = ReopenSend::Sent;
  result.connection = std::move(fd);
  return result;
}

// EAGAIN means no answer yet. Any other byte, the end of the stream or a failed read counts as
// Closed.
AnswerState read_answer(int connection) {
  for (;;) {
    char byte = 0;
    const ssize_t n = ::recv(connection, &byte, 1, MSG_DONTWAIT);
    if (n == 1) return byte == kAnswerByte ? AnswerState::Answered : AnswerState::Closed;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return AnswerState::Pending;
    return AnswerState::Closed;
  }
}

}  // namespace th::platform
