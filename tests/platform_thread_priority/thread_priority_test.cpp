#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/thread_priority/thread_priority.h"

namespace th {
namespace {

// Every case runs on a thread of its own, so the test's main thread keeps its priority.
template <class F>
void on_new_thread(F f) {
  std::thread(f).join();
}

TEST(ThreadPriorityTest, LoweringChangesOnlyTheCallingThread) {
  const std::optional<int> main_before = current_thread_nice();
  ASSERT_TRUE(main_before.has_value());
  ASSERT_LT(*main_before, kBelowNormalNice);

  std::optional<int> lowered;
  on_new_thread([&] {
    ASSERT_TRUE(lower_current_thread_priority());
    lowered = current_thread_nice();
  });
  EXPECT_EQ(lowered, kBelowNormalNice);
  // setpriority on the process id instead of the thread id would have moved the main thread.
  EXPECT_EQ(current_thread_nice(), main_before);
}

TEST(ThreadPriorityTest, AThreadAlreadyLowerStaysLower) {
  std::optional<int> after;
  on_new_thread([&] {
    ASSERT_TRUE(set_current_thread_nice(kBelowNormalNice + 5));
    ASSERT_TRUE(lower_current_thread_priority());
    after = current_thread_nice();
  });
  EXPECT_EQ(after, kBelowNormalNice + 5);
}

TEST(ThreadPriorityTest, NiceValueOfMinusOneIsReadBack) {
  // -1 is also getpriority's failure value; only a privileged user may go below 0.
  std::optional<int> read;
  bool set = false;
  on_new_thread([&] {
    set = set_current_thread_nice(-1);
    read = current_thread_nice();
  });
  if (!set) GTEST_SKIP() << "raising a priority needs a privilege this user lacks";
  EXPECT_EQ(read, -1);
}

}  // namespace
}  // namespace th
