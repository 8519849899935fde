/*
 * Tests the two pacers that post on the worker channel, against a ManualClock so every time is
 * exact. DataChangedPacer posts the first change at once, then at most once a second, and finish
 * posts a change still pending. ImportProgressPacer posts its first report, then another only when
 * a whole second has passed since the last post.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/worker/pacing.h"

namespace th {
namespace {

using std::chrono::milliseconds;

// What the channel holds so far, without waiting.
std::vector<WorkerMessage> posted(WorkerReceiver& receiver) {
  std::vector<WorkerMessage> out;
  while (true) {
    auto got = receiver.try_recv();
    if (got.status != WorkerReceiver::TryStatus::Message) return out;
    out.push_back(std::move(*got.message));
  }
}

struct Call {
  int at_ms;  // since the start of the job
  bool changed;
};

struct PacerCase {
  const char* what;
  std::vector<Call> calls;
  std::vector<int> posted_at_call;  // index of the call after which a post appeared
  bool finish_posts;
};

TEST(DataChangedPacerTest, FirstChangeAtOnceThenAtMostOncePerSecondAndThePendingOneAtTheEnd) {
  std::vector<Call> ten_in_300ms;
  for (int i = 0; i < 10; ++i) ten_in_300ms.push_back({i * 30, true});
  std::vector<Call> thirty_in_2s;
  // Calls come 69 ms apart. Call 15, at 1035 ms, is the first a second after the post at 0. Call
  // 29, at 2001 ms, is only 966 ms after that post, so finish sends the pending change.
  for (int i = 0; i < 30; ++i) thirty_in_2s.push_back({i * 69, true});

  const std::vector<PacerCase> cases = {
      {"ten changes in 0.3 s", ten_in_300ms, {0}, true},
      {"no change at all", {{0, false}, {500, false}, {2000, false}}, {}, false},
      {"unchanged calls before the first change", {{0, false}, {100, true}}, {1}, false},
      {"a change 0.5 s after a post waits for a call a second after it",
       {{0, true}, {500, true}, {900, false}, {1000, false}},
       {0, 3},
       false},
      {"a change 0.5 s after a post and no later call", {{0, true}, {500, true}}, {0}, true},
      {"thirty changes in 2 s", thirty_in_2s, {0, 15}, true},
  };
  for (const PacerCase& c : cases) {
    SCOPED_TRACE(c.what);
    ManualClock clock;
    auto [sender, receiver] = make_worker_channel();
    DataChangedPacer pacer(sender, clock);
    std::vector<int> seen;
    int now = 0;
    for (size_t i = 0; i < c.calls.size(); ++i) {
      // The clock moves by the gap since the previous call, so it reads at_ms exactly; calls must
      // be listed in rising time.
      clock.advance(milliseconds(c.calls[i].at_ms - now));
      now = c.calls[i].at_ms;
      pacer(c.calls[i].changed);
      for (const WorkerMessage& m : posted(receiver)) {
        EXPECT_TRUE(std::holds_alternative<msg::DataChanged>(m));
        seen.push_back(int(i));
      }
    }
    EXPECT_EQ(seen, c.posted_at_call);
    pacer.finish();
    EXPECT_EQ(posted(receiver).size(), c.finish_posts ? 1u : 0u);
  }
}

TEST(ImportProgressPacerTest, FirstReportAtOnceThenOnlyAfterAWholeSecond) {
  ManualClock clock;
  auto [sender, receiver] = make_worker_channel();
  ImportProgressPacer pacer(sender, clock, "puuid-1");

  pacer(1, 100);
  clock.advance(milliseconds(400));
  pacer(2, 100);  // same second: dropped
  for (int i = 3; i < 21; ++i) {
    clock.advance(milliseconds(30));
    pacer(uint64_t(i), 100);  // 20 reports within the first second
  }
  // Brings the clock from 940 ms (400 plus 18 steps of 30) to 999 ms.
  clock.advance(milliseconds(1000 - 400 - 18 * 30 - 1));
  pacer(22, 100);  // 999 ms after the first post
  clock.advance(milliseconds(1));
  pacer(23, 100);  // exactly one second after it
  clock.advance(milliseconds(1999));
  pacer(24, 100);

  std::vector<std::pair<uint64_t, uint64_t>> got;
  for (const WorkerMessage& m : posted(receiver)) {
    const auto& p = std::get<msg::ImportProgress>(m);
    EXPECT_EQ(p.puuid, "puuid-1");
    got.emplace_back(p.done, p.total);
  }
  // Posts are left at 0 ms, 1000 ms and 2999 ms; the last is 1999 ms after the one before. Every
  // message carries the puuid given at construction.
  EXPECT_EQ(got, (std::vector<std::pair<uint64_t, uint64_t>>{{1, 100}, {23, 100}, {24, 100}}));
}

}  // namespace
}  // namespace th
