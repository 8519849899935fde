#include "core/riot/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/riot/send_clock.h"

namespace th {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class PacingTest : public ::testing::Test {
 protected:
  ManualClock clock;
  RequestPacer pacer{clock};
  int hook_calls = 0;
  AttemptHook hook = [this] { ++hook_calls; };

  // `n` sends, `gap` apart (the clock moves by `gap` after each).
  void send(int n, Millis gap) {
    for (int i = 0; i < n; ++i) {
      pacer.wait_for_turn(nullptr);
      clock.advance(gap);
    }
  }
};

TEST_F(PacingTest, TwentyFirstInASecondWaitsForTheOldestToBeOneSecondOld) {
  const MonoTime t0 = clock.monotonic();
  send(20, milliseconds(10));  // sends at t0 .. t0+190 ms, now t0+200 ms
  ASSERT_EQ(clock.slept(), Millis(0));
  pacer.wait_for_turn(hook);
  EXPECT_EQ(clock.slept(), milliseconds(800));
  EXPECT_EQ(pacer.send_times().back(), t0 + seconds(1));
  EXPECT_EQ(hook_calls, 2);  // before the check, and again after the wait
}

TEST_F(PacingTest, NineteenEntriesComputeNoWait) {
  send(19, Millis(0));
  pacer.wait_for_turn(hook);
  EXPECT_EQ(clock.slept(), Millis(0));
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(pacer.send_times().size(), 20u);
}

TEST_F(PacingTest, HundredFirstInTwoMinutesWaitsForTheHundredthMostRecent) {
  const MonoTime t0 = clock.monotonic();
  send(100, seconds(1));  // one a second: the 1 s window never fills; now t0+100 s
  ASSERT_EQ(clock.slept(), Millis(0));
  pacer.wait_for_turn(hook);
  EXPECT_EQ(clock.slept(), seconds(20));
  EXPECT_EQ(pacer.send_times().back(), t0 + seconds(120));
}

TEST_F(PacingTest, EntryExactlyTwoMinutesOldIsPrunedAndYoungerStillCounts) {
  const MonoTime t0 = clock.monotonic();
  send(100, seconds(1));
  clock.advance(seconds(20) - milliseconds(100));  // oldest is 119.9 s old: still counts
  pacer.wait_for_turn(nullptr);
  EXPECT_EQ(clock.slept(), milliseconds(100));
  std::vector<MonoTime> times = pacer.send_times();
  ASSERT_EQ(times.size(), 100u);  // the oldest went, the new one came
  EXPECT_EQ(times.front(), t0 + seconds(1));
  EXPECT_EQ(times.back(), t0 + seconds(120));

  // At t0+121 s the entry of t0+1 s is exactly 120 s old: pruned, so nothing waits.
  clock.advance(seconds(1));
  pacer.wait_for_turn(nullptr);
  EXPECT_EQ(clock.slept(), milliseconds(100));
  times = pacer.send_times();
  ASSERT_EQ(times.size(), 100u);
  EXPECT_EQ(times.front(), t0 + seconds(2));
}

TEST_F(PacingTest, HookRunsWithoutTheLockHeld) {
  send(20, Millis(0));
  size_t seen = 0;
  pacer.wait_for_turn([&] { seen = pacer.send_times().size(); });  // would deadlock under lock
  EXPECT_EQ(seen, 20u);
  EXPECT_EQ(clock.slept(), seconds(1));
}

// A request whose connection takes 300 ms to make leaves 300 ms after its turn: that instant is
// its send time, so the 21st request waits for it to be one second old, not for the turn.
TEST_F(PacingTest, SendTimeIsTheInstantTheRequestLeaves) {
  const MonoTime t0 = clock.monotonic();
  {
    PacedSend first = pacer.wait_for_turn(nullptr);
    EXPECT_EQ(pacer.pending(), 1u);
    EXPECT_TRUE(pacer.send_times().empty());
    clock.advance(milliseconds(300));
    first.sent();
  }
  EXPECT_EQ(pacer.pending(), 0u);
  EXPECT_EQ(pacer.send_times(), std::vector<MonoTime>{t0 + milliseconds(300)});
  send(19, milliseconds(10));  // sent at once, t0+300 .. t0+480 ms; now t0+490 ms
  pacer.wait_for_turn(nullptr);
  EXPECT_EQ(clock.slept(), milliseconds(810));
  EXPECT_EQ(pacer.send_times().back(), t0 + milliseconds(1300));
}

// The stored time follows what became of the turn: a turn dropped unsent counts at the instant
// it is dropped, a request sent anew counts once at its last sending, and a turn handed over
// counts once.
TEST_F(PacingTest, DroppedResentAndMovedTurnsCountOnce) {
  const MonoTime t0 = clock.monotonic();
  {
    PacedSend failed = pacer.wait_for_turn(nullptr);
    clock.advance(milliseconds(200));
  }
  {
    PacedSend resent = pacer.wait_for_turn(nullptr);
    resent.sent();
    clock.advance(milliseconds(50));
    resent.sent();
  }
  {
    PacedSend granted = pacer.wait_for_turn(nullptr);
    PacedSend moved(std::move(granted));
    clock.advance(milliseconds(50));
    moved.sent();
  }
  EXPECT_EQ(pacer.send_times(),
            (std::vector<MonoTime>{t0 + milliseconds(200), t0 + milliseconds(250),
                                   t0 + milliseconds(300)}));
  EXPECT_EQ(pacer.pending(), 0u);
}

// Twenty turns granted and still on their way count as leaving at each check, never at the
// instant they were granted: the 21st waits until they have left and are one second old.
TEST_F(PacingTest, PendingTurnsCountAsLeavingAtEachCheck) {
  const MonoTime t0 = clock.monotonic();
  std::vector<PacedSend> pending;
  for (int i = 0; i < 20; ++i) pending.push_back(pacer.wait_for_turn(nullptr));
  clock.advance(seconds(5));
  int checks = 0;
  pacer.wait_for_turn([&] {
    // They leave during the first wait, at t0+6 s.
    if (++checks == 2) {
      for (PacedSend& p : pending) p.sent();
    }
  });
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(clock.slept(), seconds(2));
  const std::vector<MonoTime> times = pacer.send_times();
  ASSERT_EQ(times.size(), 21u);
  EXPECT_EQ(times.front(), t0 + seconds(6));
  EXPECT_EQ(times.back(), t0 + seconds(7));
}

TEST(LongestRateWait, TakesTheLargestWaitOfTheFullRows) {
  const MonoTime t0{};
  std::deque<MonoTime> times;
  for (int i = 0; i < 100; ++i) times.push_back(t0 + seconds(i));
  const RateLimit rows[] = {{100, seconds(120)}, {101, seconds(600)}, {50, seconds(60)}};
  // Row 1: t0+120 s - now; row 2 is skipped (101 > 100 entries); row 3: t0+50 s+60 s - now.
  EXPECT_EQ(longest_rate_wait(rows, times, t0 + seconds(100), PaceDuration::zero()), seconds(20));
  EXPECT_EQ(longest_rate_wait(rows, times, t0 + seconds(100), seconds(30)), seconds(30));
  EXPECT_EQ(longest_rate_wait(rows, times, t0 + seconds(200), PaceDuration::zero()),
            PaceDuration::zero());
  EXPECT_EQ(
      longest_rate_wait(std::span(rows).subspan(2), times, t0 + seconds(100), PaceDuration::zero()),
      seconds(10));
}

// Several threads share one pacer: over every send of every thread, no second holds more than
// 20 sends and no two minutes more than 100.
TEST(PacingThreads, WindowsHoldAcrossThreads) {
  testing::SendClock clock;
  RequestPacer pacer(clock);
  constexpr int kThreads = 8, kEach = 40;
  std::vector<std::vector<MonoTime>> sent(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        pacer.wait_for_turn(nullptr);
        sent[t].push_back(testing::SendClock::last_read());
        clock.advance(milliseconds(3));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<MonoTime> all;
  for (const auto& s : sent) all.insert(all.end(), s.begin(), s.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  testing::expect_windows_respected(all);
}

}  // namespace
}  // namespace th
