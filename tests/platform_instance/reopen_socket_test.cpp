/*
 * Tests the reopen channel over a Unix stream socket in a private folder: send_reopen_request
 * connects and writes a process id, accept_request parses it and checks the peer, and answer()
 * replies. read_answer reports the reply as Answered, or as Closed when the listener drops the
 * connection without answering. ReopenListener::listen takes an optional function that gives the
 * peer's identity, and tests replace it to fake another user or a peer with no identity. A socket
 * file with no listener behind it gives NoListener. parse_process_id accepts only plain decimal
 * digits up to 2147483647, with no zero and no leading zeros.
 */
#include "platform/instance/reopen_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>

#include "tests/platform_instance/private_folder.h"

namespace th::platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kName = "quorvel.tallyhorn.main-window";

// Waits until the listener has a connection to accept.
void wait_readable(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  // A failed ASSERT in a void helper only returns from the helper, so the calling test goes on
  // after a 5 s poll timeout.
  ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
}

AnswerState wait_answer(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  // A poll timeout or error is reported as Pending, the state read_answer gives before any reply,
  // so a test expecting Answered or Closed fails.
  if (::poll(&waiting, 1, 5000) != 1) return AnswerState::Pending;
  return read_answer(fd);
}

TEST(ReopenSocket, RequestCarriesThePidAndGetsItsAnswer) {
  testing::PrivateFolder folder;
  std::string error;
  ReopenListener listener = ReopenListener::listen(folder.str(), kName, error);
  ASSERT_TRUE(listener.is_open()) << error;
  EXPECT_FALSE(listener.accept_request(10ms)) << "nothing waits yet";

  ReopenConnection sent = send_reopen_request(folder.str(), kName, 4242);
  ASSERT_EQ(sent.status, ReopenSend::Sent) << sent.error;
  // Right after sending, no reply has come yet, so read_answer returns Pending.
  EXPECT_EQ(read_answer(sent.connection.get()), AnswerState::Pending);

  wait_readable(listener.native_handle());
  auto request = listener.accept_request();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->pid, 4242u);
  request->answer();
  EXPECT_EQ(wait_answer(sent.connection.get()), AnswerState::Answered);
}

TEST(ReopenSocket, PeerOfAnotherUserIsRefusedUnanswered) {
  testing::PrivateFolder folder;
  std::string error;
  // Returns the real kernel credentials with the uid raised by one, so the peer looks like another
  // user while its other fields stay real.
  const auto stranger = [](int fd) -> std::optional<PeerIdentity> {
    auto real = kernel_peer_credentials(fd);
    if (!real) return std::nullopt;
    real->uid += 1;
    return real;
  };
  ReopenListener listener = ReopenListener::listen(folder.str(), kName, error, stranger);
  ASSERT_TRUE(listener.is_open()) << error;
  ReopenConnection sent = send_reopen_request(folder.str(), kName, 77);
  ASSERT_EQ(sent.status, ReopenSend::Sent);
  wait_readable(listener.native_handle());
  EXPECT_FALSE(listener.accept_request());
  // The refused connection is closed without an answer, which read_answer reports as Closed.
  EXPECT_EQ(wait_answer(sent.connection.get()), AnswerState::Closed);

  // A peer the kernel cannot name is refused as well.
  ReopenListener blind = ReopenListener::listen(folder.str(), "blind", error,
                                                [](int) { return std::optional<PeerIdentity>(); });
  ReopenConnection blind_sent = send_reopen_request(folder.str(), "blind", 78);
  wait_readable(blind.native_handle());
  EXPECT_FALSE(blind.accept_request());
  EXPECT_EQ(wait_answer(blind_sent.connection.get()), AnswerState::Closed);
}

TEST(ReopenSocket, MalformedRequestsAreClosedUnanswered) {
  testing::PrivateFolder folder;
  std::string error;
  ReopenListener listener = ReopenListener::listen(folder.str(), kName, error);
  ASSERT_TRUE(listener.is_open());
  // Each string breaks the format in one way: a sign, a space before the newline, bytes after the
  // newline, letters, eleven digits, or a zero pid.
  for (const std::string bytes : {"+12\n", "12 \n", "12\n3", "abc\n", "12345678901\n", "0\n"}) {
    SCOPED_TRACE(bytes);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.str() + "/" + kName;
    // copy writes no terminator, but the value-initialised address has already zeroed sun_path, so
    // the path stays terminated while it fits.
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    wait_readable(listener.native_handle());
    // For every malformed request, accept_request gives nothing within 200ms.
    EXPECT_FALSE(listener.accept_request(200ms));
    EXPECT_EQ(wait_answer(fd), AnswerState::Closed);
    ::close(fd);
  }
}

TEST(ReopenSocket, SocketLeftByAnEndedCopyMeansNobodyListens) {
  testing::PrivateFolder folder;
  std::string error;
  { ReopenListener gone = ReopenListener::listen(folder.str(), kName, error); }
  // Destroying the listener leaves its socket file on disk.
  ASSERT_TRUE(std::filesystem::exists(folder.path() / kName)) << "the file outlives the socket";
  // A stale socket file and a path that was never bound both give NoListener.
  EXPECT_EQ(send_reopen_request(folder.str(), kName, 5).status, ReopenSend::NoListener);
  EXPECT_EQ(send_reopen_request(folder.str(), "never-bound", 5).status, ReopenSend::NoListener);

  // A new listener binds over the file left by the ended one.
  ReopenListener next = ReopenListener::listen(folder.str(), kName, error);
  ASSERT_TRUE(next.is_open()) << error;
  EXPECT_EQ(send_reopen_request(folder.str(), kName, 5).status, ReopenSend::Sent);
}

TEST(ProcessIdText, OnlyPlainDecimalDigits) {
  const struct {
    std::string_view text;
    std::optional<uint32_t> pid;
  } cases[] = {
      {"1", 1u},
      {"4194304", 4194304u},
      {"2147483647", 2147483647u},
      {"2147483648", {}},
      {"0", {}},
      {"007", {}},
      {"+7", {}},
      {"-7", {}},
      {" 7", {}},
      {"7 ", {}},
      {"", {}},
      {"7a", {}},
      {"99999999999", {}},
      {"\xd9\xa3", {}},
  };
  // An expected empty optional means the text must be rejected.
  for (const auto& c : cases) EXPECT_EQ(parse_process_id(c.text), c.pid) << c.text;
}

}  // namespace
}  // namespace th::platform
