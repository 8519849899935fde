/*
 * Tests for the single-instance guard, the reopen handler and the `--logon` argument check.
 * Cross-process tests fork and exec the helper program in a role, with pipes on its standard
 * streams. They wait for "ready", read "reopened" lines, close its input to end it, and compare
 * exit codes (0 do not run, 10 a "second" told to run, -1 killed). In-process tests use
 * `RecordingWindow`: they send reopen requests with the platform calls, or fake the peer's
 * credentials, and check what the handler did to the window and what it answered.
 */
#include "app/main/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <sstream>

#include "tests/platform_instance/private_folder.h"

namespace th::app {
namespace {

using namespace std::chrono_literals;
using testing::PrivateFolder;

// A helper copy of the program with its standard input and output on pipes.
class Copy {
 public:
  Copy(const std::string& folder, int wait_ms, const std::string& role) {
    // O_CLOEXEC keeps the child from inheriting the parent's pipe ends; `dup2` gives fds 0–2
    // copies without the flag. Had the child kept the write end of its own input, closing `stdin_`
    // would never give it end of input, and running roles would never end.
    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    const std::string wait = std::to_string(wait_ms);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::execl(TH_INSTANCE_HELPER, TH_INSTANCE_HELPER, folder.c_str(), wait.c_str(), role.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent keeps the write end of input, and the read ends of output (as a FILE for line
    // reads) and diagnostics.
    stdin_ = in[1];
    stdout_ = ::fdopen(out[0], "r");
    stderr_ = err[0];
  }
  ~Copy() {
    // Input is closed before waiting; otherwise a running role waits for end of input and
    // `waitpid` never returns.
    end_input();
    if (pid_ > 0) finish();
    if (stdout_ != nullptr) std::fclose(stdout_);
    ::close(stderr_);
  }

  // The next line the copy prints, without its line end ("" at the end of its output).
  std::string line() {
    char buffer[256];
    // Blocks until the copy prints a line or closes its output.
    if (std::fgets(buffer, sizeof buffer, stdout_) == nullptr) return {};
    std::string text = buffer;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  void end_input() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }
  // Waits for the copy to end: its exit code (-1 when killed).
  int finish() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A copy ended by a signal, such as the "crash" role's SIGKILL, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string diagnostics() {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(stderr_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  FILE* stdout_ = nullptr;
  int stderr_ = -1;
};

// Waits generous enough for a loaded machine where the outcome is an answer or a free mutex.
constexpr int kLongWait = 20000;

TEST(SingleInstance, SecondCopyAsksTheFirstToReopenAndEnds) {
  PrivateFolder folder;
  Copy first(folder.str(), kLongWait, "first");
  ASSERT_EQ(first.line(), "ready");
  for (int request = 0; request < 2; ++request) {
    Copy second(folder.str(), kLongWait, "second");
    // Each second copy is expected to hand its request to the first and end with 0 and no
    // diagnostics. The second round shows the first keeps serving requests after answering one.
    EXPECT_EQ(second.finish(), 0);
    EXPECT_EQ(second.diagnostics(), "");
    EXPECT_EQ(first.line(), "reopened");
  }
  first.end_input();
  EXPECT_EQ(first.finish(), 0);
}

TEST(SingleInstance, CopyStartedWhileAnotherIsLoadingTimesOutSilently) {
  PrivateFolder folder;
  Copy loading(folder.str(), kLongWait, "loading");
  ASSERT_EQ(loading.line(), "ready");
  // The loading copy still holds the starting mutex, so a 100 ms wait ends with 0 and no
  // diagnostics.
  Copy second(folder.str(), 100, "second");
  EXPECT_EQ(second.finish(), 0);
  EXPECT_EQ(second.diagnostics(), "");
}

TEST(SingleInstance, CrashedCopyLeavesNoLockBehind) {
  PrivateFolder folder;
  Copy crashed(folder.str(), kLongWait, "crash");
  // The crash role is killed while holding both mutexes. A following "second" must be told to run
  // (10), so neither mutex may outlive its holder.
  EXPECT_EQ(crashed.finish(), -1);
  Copy next(folder.str(), kLongWait, "second");
  EXPECT_EQ(next.finish(), 10);
  EXPECT_EQ(next.diagnostics(), "");
}

TEST(SingleInstance, RunningCopyWithoutWindow) {
  PrivateFolder folder;
  {
    Copy windowless(folder.str(), kLongWait, "windowless");
    ASSERT_EQ(windowless.line(), "ready");
    // Neither an answer nor the mutex within the wait: the new copy ends.
    Copy second(folder.str(), 100, "second");
    EXPECT_EQ(second.finish(), 0);
    EXPECT_EQ(second.diagnostics(), "");

    // The running copy ends during the wait: the new copy runs.
    Copy patient(folder.str(), kLongWait, "second");
    windowless.end_input();
    EXPECT_EQ(windowless.finish(), 0);
    EXPECT_EQ(patient.finish(), 10);
  }
}

TEST(SingleInstance, UnusableFolderIsAFailureLine) {
  PrivateFolder folder;
  InstanceSettings settings;
  settings.folder = (folder.path() / "missing").string();
  std::ostringstream diagnostics;
  const InstanceGuard guard = acquire_single_instance(settings, diagnostics);
  EXPECT_FALSE(guard.run);
  // A missing folder gives `run` false and a single line ending in the system error text.
  EXPECT_EQ(diagnostics.str(),
            "Failed to check for a running instance: No such file or directory\n");
}

// A window that records what the reopen answer did to it.
class RecordingWindow final : public WindowOperations {
 public:
  bool has_reopen_mark() const override { return marked; }
  void leave_notification_area() override { log += "tray-off "; }
  bool is_minimized() const override { return minimized; }
  void restore() override { log += "restore "; }
  void show() override { log += "show "; }
  void bring_to_front() override { log += "front"; }

  bool marked = true;
  bool minimized = false;
  std::string log;
};

TEST(ReopenAnswer, WindowIsShownOrRestoredThenAnswered) {
  PrivateFolder folder;
  const struct {
    bool marked, minimized;
    std::string log;
    platform::AnswerState answer;
  } cases[] = {
      {true, false, "tray-off show front", platform::AnswerState::Answered},
      {true, true, "tray-off restore front", platform::AnswerState::Answered},
      {false, false, "", platform::AnswerState::Closed},
  };
  for (const auto& c : cases) {
    RecordingWindow window;
    window.marked = c.marked;
    window.minimized = c.minimized;
    std::ostringstream diagnostics;
    auto handler = install_reopen_handler(window, diagnostics, folder.str());
    ASSERT_TRUE(handler) << diagnostics.str();
    auto sent = platform::send_reopen_request(folder.str(), std::string(kWindowMarkName), 99);
    ASSERT_EQ(sent.status, platform::ReopenSend::Sent);
    pollfd waiting{handler->native_handle(), POLLIN, 0};
    // Waits up to 5 s for the request to reach the handler before handling it.
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    handler->handle_pending();
    EXPECT_EQ(window.log, c.log);
    pollfd answer{sent.connection.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&answer, 1, 5000), 1);
    EXPECT_EQ(platform::read_answer(sent.connection.get()), c.answer);
  }
}

TEST(ReopenAnswer, PeerOfAnotherUserGetsNoAnswerAndTheWindowStaysPut) {
  PrivateFolder folder;
  InstanceSettings settings;
  settings.folder = folder.str();
  std::ostringstream diagnostics;
  InstanceGuard first = acquire_single_instance(settings, diagnostics);
  ASSERT_TRUE(first.run);
  RecordingWindow window;
  auto handler = install_reopen_handler(window, diagnostics, folder.str(), [](int fd) {
    auto peer = platform::kernel_peer_credentials(fd);
    // Adding one to the uid makes the peer look like another user, so the handler must neither
    // touch the window nor write diagnostics.
    if (peer) peer->uid += 1;
    return peer;
  });
  ASSERT_TRUE(handler);
  // Releasing the starting mutex leaves the reopen answer as the only thing the second copy can
  // wait for.
  release_and_close_mutex(first.starting);

  settings.wait = 300ms;
  // `acquire_single_instance` blocks for up to its wait, so it runs on another thread while this
  // one serves the handler.
  auto second = std::async(std::launch::async, [&] {
    std::ostringstream lines;
    return acquire_single_instance(settings, lines).run;
  });
  // Serve requests until the second copy has given up.
  while (second.wait_for(1ms) != std::future_status::ready) {
    pollfd waiting{handler->native_handle(), POLLIN, 0};
    if (::poll(&waiting, 1, 10) == 1) handler->handle_pending();
  }
  EXPECT_FALSE(second.get());
  EXPECT_EQ(window.log, "");
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(ReopenAnswer, ListenerThatCannotStartIsReported) {
  PrivateFolder folder;
  RecordingWindow window;
  std::ostringstream diagnostics;
  EXPECT_FALSE(install_reopen_handler(window, diagnostics, (folder.path() / "missing").string()));
  EXPECT_EQ(diagnostics.str().rfind("Failed to publish the window: ", 0), 0u) << diagnostics.str();
}

TEST(StartedAtLogon, OnlyTheExactFirstArgument) {
  const struct {
    std::vector<std::string> arguments;
    bool logon;
  } cases[] = {
      {{"--logon"}, true},       {{"--logon", "x"}, true}, {{}, false},
      {{"x", "--logon"}, false}, {{"--Logon"}, false},     {{"--logon "}, false},
      {{"--logon=1"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(started_at_logon(c.arguments), c.logon);
  // Only the exact, case-sensitive "--logon" right after the program name counts. The argc
  // overload skips argv[0], so an argc of 1 sees no arguments.
  const char* argv[] = {"tallyhorn", "--logon"};
  EXPECT_TRUE(started_at_logon(2, argv));
  EXPECT_FALSE(started_at_logon(1, argv));
}

}  // namespace
}  // namespace th::app
