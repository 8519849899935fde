// The fixture's own reads of /proc and of files: a read that fails after its open, as a read of
// /proc/<pid>/stat does once the process has ended, gives what was read and never throws, and an
// ended process is neither alive nor a member of its group.
#include <gtest/gtest.h>

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

TEST(Fixture, ReadsThatFailGiveWhatWasRead) {
  char pattern[] = "/tmp/th-fixture-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  write_file(root / "file", "bytes");
  EXPECT_EQ(read_file(root / "file"), "bytes");
  EXPECT_EQ(read_file(root / "missing"), "");
  // A folder opens, then its read fails.
  EXPECT_EQ(read_file(root), "");
  fs::remove_all(root);
}

TEST(Fixture, AnEndedProcessIsGone) {
  auto process =
      std::make_unique<Process>(std::vector<std::string>{"sleep", "600"}, base_environment("/tmp"));
  ASSERT_TRUE(process->started());
  const pid_t pid = process->pid();
  EXPECT_TRUE(process_alive(pid));
  EXPECT_EQ(process_group_members({pid}), std::vector<pid_t>{pid});
  process.reset();  // killed and collected: its files in /proc are gone
  EXPECT_FALSE(process_alive(pid));
  EXPECT_TRUE(process_group_members({pid}).empty());
}

}  // namespace
}  // namespace th::program
