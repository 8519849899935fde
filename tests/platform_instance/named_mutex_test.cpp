/*
 * Tests a lock named by a file in a private folder: handles opened on one name in one folder
 * exclude each other, and a different name is a separate lock. Each test makes its own
 * PrivateFolder, opens handles through open_mutex and checks the WaitStatus results of wait,
 * try_acquire and release. Other tests check the lock file's mode, the handle's close-on-exec flag
 * and that a symlink is refused. The RuntimeFolder test checks that checked_private_folder accepts
 * only a 0700 directory that is not a link, and creates a missing one only when its second
 * argument is true.
 */
#include "platform/instance/named_mutex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/instance/runtime_folder.h"
#include "tests/platform_instance/private_folder.h"

namespace th::platform {
namespace {

using namespace std::chrono_literals;

// Records a non-fatal failure with the error text when the handle did not open, but returns the
// handle either way, so later calls on it show their own failures.
NamedMutex open_mutex(const testing::PrivateFolder& folder, const std::string& name) {
  std::string error;
  NamedMutex mutex = NamedMutex::open(folder.str(), name, error);
  EXPECT_TRUE(mutex.is_open()) << error;
  return mutex;
}

TEST(NamedMutex, TwoHandlesOfOneNameExcludeEachOther) {
  testing::PrivateFolder folder;
  NamedMutex first = open_mutex(folder, "quorvel.tallyhorn.instance");
  NamedMutex second = open_mutex(folder, "quorvel.tallyhorn.instance");
  NamedMutex other = open_mutex(folder, "quorvel.tallyhorn.starting");

  // wait with zero time acquires a free lock at once instead of timing out.
  EXPECT_EQ(first.wait(0ms).status, WaitStatus::Acquired);
  EXPECT_EQ(second.try_acquire().status, WaitStatus::TimedOut);
  EXPECT_EQ(second.wait(30ms).status, WaitStatus::TimedOut);
  EXPECT_EQ(other.try_acquire().status, WaitStatus::Acquired) << "another name is another lock";

  EXPECT_TRUE(first.release());
  // Releasing a handle that no longer holds the lock reports false.
  EXPECT_FALSE(first.release()) << "released twice";
  EXPECT_EQ(second.wait(0ms).status, WaitStatus::Acquired);
}

TEST(NamedMutex, ClosingTheHolderFreesTheLock) {
  testing::PrivateFolder folder;
  NamedMutex waiter = open_mutex(folder, "m");
  {
    NamedMutex holder = open_mutex(folder, "m");
    ASSERT_EQ(holder.try_acquire().status, WaitStatus::Acquired);
    ASSERT_EQ(waiter.try_acquire().status, WaitStatus::TimedOut);
  }
  // Leaving the inner scope destroys holder, and its closed handle must free the lock with no
  // release call, so the waiter acquires within 1000ms.
  EXPECT_EQ(waiter.wait(1000ms).status, WaitStatus::Acquired);
}

TEST(NamedMutex, HandleIsCloseOnExecAndFileIsPrivate) {
  testing::PrivateFolder folder;
  NamedMutex mutex = open_mutex(folder, "m");
  const int flags = ::fcntl(mutex.native_handle(), F_GETFD);
  ASSERT_GE(flags, 0);
  EXPECT_NE(flags & FD_CLOEXEC, 0);
  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "m").c_str(), &info), 0);
  // Masking with 077 keeps only the group and other permission bits, and all of them must be zero.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(NamedMutex, LinkInPlaceOfTheFileIsRefused) {
  testing::PrivateFolder folder;
  // The link points at a file that does not exist, so the later check that the target is still
  // absent shows open neither followed the link nor created what it points to.
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "m");
  std::string error;
  NamedMutex mutex = NamedMutex::open(folder.str(), "m", error);
  EXPECT_FALSE(mutex.is_open());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "target"));
  // A handle that failed to open answers wait with Failed, not Acquired or TimedOut.
  EXPECT_EQ(mutex.wait(0ms).status, WaitStatus::Failed);
}

TEST(RuntimeFolder, OnlyAPrivateDirectoryOfThisUserIsAccepted) {
  testing::PrivateFolder folder;
  EXPECT_TRUE(checked_private_folder(folder.str(), false).ok());

  const auto open_one = folder.path() / "open";
  std::filesystem::create_directory(open_one);
  ::chmod(open_one.c_str(), 0755);
  EXPECT_FALSE(checked_private_folder(open_one.string(), false).ok());

  const auto link = folder.path() / "link";
  std::filesystem::create_directory_symlink(folder.path(), link);
  EXPECT_FALSE(checked_private_folder(link.string(), false).ok());

  const auto file = folder.path() / "file";
  std::string ignored;
  NamedMutex::open(folder.str(), "file", ignored);  // creates a plain file
  // Even with creation allowed, a path that exists as a plain file is refused rather than
  // replaced.
  EXPECT_FALSE(checked_private_folder(file.string(), true).ok());

  const auto missing = folder.path() / "missing";
  EXPECT_FALSE(checked_private_folder(missing.string(), false).ok());
  const FolderResult created = checked_private_folder(missing.string(), true);
  ASSERT_TRUE(created.ok()) << created.error;
  struct stat info {};
  ASSERT_EQ(::stat(missing.c_str(), &info), 0);
  // The directory created for a missing path gets exactly 0700 as its permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace th::platform
