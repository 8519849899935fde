/*
 * Tests the process helpers on real child processes. spawn_detached runs a program with its
 * arguments unchanged, in a new session, with its standard streams on /dev/null, and reports a
 * failure as pid 0 with an error text. WatchedProcess::open watches a child by pid until it exits,
 * and own_executable_path and process_image_path resolve program images. read_exit_code_file
 * accepts a file holding one unsigned 32-bit decimal number, with at most one trailing newline.
 * TempDir gives each test a fresh folder, and reap collects children so none is left unreaped.
 */
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace th::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("th-process-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Removes anything left by an earlier process that had the same pid.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path path_;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Blocks until the child ends and collects it; the exit status is discarded.
void reap(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
}

TEST(Process, OwnImagePathIsThisProgram) {
  const auto own = own_executable_path();
  ASSERT_TRUE(own);
  EXPECT_TRUE(fs::equivalent(*own, "/proc/self/exe"));
  EXPECT_EQ(process_image_path(::getpid()), own);
  // 0 and -1 do not name a single process, so neither gives a path.
  EXPECT_FALSE(process_image_path(0));
  EXPECT_FALSE(process_image_path(-1));
}

TEST(Process, SpawnedProgramGetsItsArgumentsANewSessionAndNullStreams) {
  TempDir dir;
  const fs::path out = dir.path_ / "out";
  // The arguments reach the program unchanged: no shell interprets them.
  const std::string tricky = "a b;$(touch " + (dir.path_ / "pwned").string() + ")";
  // sh -c assigns the first argument after the script to $0 and the next one to $1, so $0 is the
  // output file and $1 the tricky text. The script writes $1, then the targets of its three
  // standard streams, its own pid, and field 6 of its stat line, which is the session id.
  const SpawnResult spawned = spawn_detached(
      "/bin/sh",
      {"-c",
       "s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); "
       "{ printf '%s\\n' \"$1\" \"$s\"; echo $$; cut -d' ' -f6 /proc/$$/stat; } > \"$0\"",
       out.string(), tricky});
  ASSERT_GT(spawned.pid, 0) << spawned.error;
  reap(spawned.pid);
  // The three stream targets come out one per line, so $s expands to three /dev/null lines. The
  // pid appears twice because a new session's id equals the pid of its leader.
  const std::string expected = tricky + "\n/dev/null\n/dev/null\n/dev/null\n" +
                               std::to_string(spawned.pid) + "\n" + std::to_string(spawned.pid) +
                               "\n";
  EXPECT_EQ(read_file(out), expected) << "session id equals the program's pid";
  // This file would exist only if a shell had run the $(touch ...) inside the argument.
  EXPECT_FALSE(fs::exists(dir.path_ / "pwned"));
}

TEST(Process, SpawnFailsForMissingOrNonExecutablePrograms) {
  TempDir dir;
  // A missing program gives pid 0 and an error text instead of a child that fails later.
  const SpawnResult missing = spawn_detached((dir.path_ / "Update.exe").string(), {});
  EXPECT_EQ(missing.pid, 0);
  EXPECT_FALSE(missing.error.empty());

  std::ofstream(dir.path_ / "plain") << "#!/bin/sh\nexit 0\n";
  // Dropping every execute bit makes the script unrunnable even though its contents are valid.
  fs::permissions(dir.path_ / "plain", fs::perms::owner_read | fs::perms::owner_write);
  const SpawnResult plain = spawn_detached((dir.path_ / "plain").string(), {});
  EXPECT_EQ(plain.pid, 0);
  EXPECT_FALSE(plain.error.empty());
}

TEST(Process, WatchedProcessEndsWhenItsProgramEnds) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child blocks reading until the parent closes the write end, which lets the test choose
  // when the child exits.
  if (child == 0) {
    ::close(pipe_fds[1]);
    char byte;
    (void)::read(pipe_fds[0], &byte, 1);
    ::_exit(0);
  }
  ::close(pipe_fds[0]);
  auto watched = WatchedProcess::open(child);
  ASSERT_TRUE(watched);
  // The child is still blocked, so a 20ms wait must time out.
  EXPECT_FALSE(watched->wait_for_exit(20ms));
  ::close(pipe_fds[1]);
  EXPECT_TRUE(watched->wait_for_exit(10000ms));
  reap(child);
  // Once waitpid has collected the child, its pid no longer names a process.
  EXPECT_FALSE(WatchedProcess::open(child)) << "a reaped process cannot be opened";
  EXPECT_FALSE(WatchedProcess::open(0));
}

TEST(Process, ExitCodeFile) {
  TempDir dir;
  const fs::path path = dir.path_ / "Tallyhorn-1.2.0-beta-full.nupkg.exit";
  // A file that does not exist yet gives no code.
  EXPECT_FALSE(read_exit_code_file(path.string()));
  const struct {
    std::string_view text;
    std::optional<uint32_t> code;
  } cases[] = {
      {"0", 0u},          {"0\n", 0u},   {"1", 1u},  {"4294967295", 4294967295u},
      {"4294967296", {}}, {"", {}},      {"\n", {}}, {"-1", {}},
      {"1 ", {}},         {"1\n\n", {}}, {"x", {}},  {"00000000000000001", {}},
  };
  for (const auto& c : cases) {
    // trunc rewrites the file for each case, so no text from an earlier case remains.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(read_exit_code_file(path.string()), c.code) << c.text;
  }
}

}  // namespace
}  // namespace th::platform
