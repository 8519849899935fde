// One timeline fetch per match across threads (the claim on the in-flight set) and the worker
// step of the death-recap fetcher over the store's queue.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "core/death_recap/storage.h"
#include "core/store/queries.h"
#include "tests/death_recap/death_recap_support.h"
#include "tests/test_main/thread_wait.h"

namespace th {
namespace {

using namespace std::chrono_literals;

class ClaimTest : public test::FakeRiotStore {};

// The first claim on a match holds it. A second claim on the same id blocks until the release,
// then returns empty instead of a claim of its own. Claims on other ids go ahead meanwhile.
TEST_F(ClaimTest, SecondClaimWaitsForTheFirstAndGetsNothing) {
  auto first = claim_death_recap_fetch(*store, "EUW1_1");
  ASSERT_TRUE(first.has_value());
  // Other matches are not held up.
  EXPECT_TRUE(claim_death_recap_fetch(*store, "EUW1_2").has_value());

  std::atomic<bool> returned{false};
  // The promise hands over the waiting thread's id so the test can check that this thread is
  // blocked rather than merely slow.
  std::promise<pid_t> second_thread;
  auto second = std::async(std::launch::async, [&] {
    second_thread.set_value(test::current_thread_id());
    auto claim = claim_death_recap_fetch(*store, "EUW1_1");
    returned = true;
    return claim.has_value();
  });
  EXPECT_TRUE(test::wait_until_blocked(second_thread.get_future().get())) << "the claim waits";
  EXPECT_FALSE(returned.load());
  first.reset();  // release: erased, every waiter woken
  EXPECT_FALSE(second.get());
  // After the release the woken waiter holds nothing, so the set has no entry left for the match.
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());

  // Once released the match can be claimed again.
  auto again = claim_death_recap_fetch(*store, "EUW1_1");
  ASSERT_TRUE(again.has_value());
  again->release();
  again->release();  // a second release does nothing
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());
}

// Moving a claim hands over the release. The moved-from claim is destroyed at the end of the block
// and leaves the entry in place. Only resetting the moved-to claim removes it.
TEST_F(ClaimTest, MovedClaimReleasesOnce) {
  std::optional<DeathRecapClaim> moved;
  {
    auto claim = claim_death_recap_fetch(*store, "EUW1_1");
    ASSERT_TRUE(claim.has_value());
    moved.emplace(std::move(*claim));
  }
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->contains("EUW1_1"));
  moved.reset();
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());
}

// Four threads wait on the same id. The 20 ms sleep gives them time to reach the wait before the
// release.
TEST_F(ClaimTest, ManyWaitersAllWakeAtRelease) {
  auto first = claim_death_recap_fetch(*store, "EUW1_1");
  ASSERT_TRUE(first.has_value());
  std::vector<std::future<bool>> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.push_back(std::async(
        std::launch::async, [&] { return claim_death_recap_fetch(*store, "EUW1_1").has_value(); }));
  }
  std::this_thread::sleep_for(20ms);
  first->release();
  // Every waiter returns once the claim is released. A waiter that only reached the set after the
  // release (a slow thread start) takes a claim of its own instead, so results are not asserted.
  for (auto& w : waiters) EXPECT_EQ(w.wait_for(10s), std::future_status::ready);
  // A waiter that took its own claim after the release drops it with the temporary optional, so
  // the set still ends empty.
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());
}

class QueueTest : public test::FakeRiotStore {};

// With nothing queued, the step waits out the timeout and returns empty, even with a zero timeout,
// and sends no request.
TEST_F(QueueTest, EmptyQueueGivesNothingAfterTheTimeout) {
  EXPECT_FALSE(next_queued_death_recap(*store, 1ms, sleeper).has_value());
  EXPECT_FALSE(next_queued_death_recap(*store, 0ns, sleeper).has_value());
  EXPECT_EQ(fake.request_count(), 0u);
}

// EUW1_1 already has a stored recap, empty but present, so the step skips it without a request and
// handles EUW1_2.
TEST_F(QueueTest, FetchedIdsAreSkippedAndTheNextIsHandled) {
  keep_match("EUW1_1");
  keep_match("EUW1_2");
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(store_death_recap(*db, "EUW1_1", std::vector<DeathRecapEntry>{}).ok());
  }
  serve_match("EUW1_2", test::fixture("arena_timeline.json"));
  queue_death_recap_fetch(*store, "EUW1_1");
  queue_death_recap_fetch(*store, "EUW1_2");

  auto next = next_queued_death_recap(*store, 3600s, sleeper);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->match_id, "EUW1_2");
  EXPECT_TRUE(next->outcome.ok());
  EXPECT_EQ(fake.request_count(), 1u);
  EXPECT_EQ(requests_to(timeline_path("EUW1_2")), 1u);
  EXPECT_TRUE(store->death_recap_queue.lock()->empty());
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());
}

TEST_F(QueueTest, FailedFetchIsReportedWithItsMatch) {
  keep_match("EUW1_1");
  queue_death_recap_fetch(*store, "EUW1_1");  // the fake has no such match: 404
  auto next = next_queued_death_recap(*store, 1s, sleeper);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->match_id, "EUW1_1");
  ASSERT_FALSE(next->outcome.ok());
  EXPECT_EQ(next->outcome.error(), CoreError::from_riot(RiotError::not_found()));
  // A failed fetch leaves the match not fetched, so a later queue entry will try it again.
  EXPECT_EQ(*death_recap_fetch_status(*store, "EUW1_1"), DeathRecapFetchStatus::NotFetched);
}

// When every queued id is already fetched, the step drains the queue and then waits until the
// timeout on the empty queue.
TEST_F(QueueTest, OnlyFetchedIdsQueuedWaitAgainAndTimeOut) {
  keep_match("EUW1_1");
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(store_death_recap(*db, "EUW1_1", std::nullopt).ok());
  }
  queue_death_recap_fetch(*store, "EUW1_1");
  EXPECT_FALSE(next_queued_death_recap(*store, 5ms, sleeper).has_value());
  EXPECT_TRUE(store->death_recap_queue.lock()->empty());
  EXPECT_EQ(fake.request_count(), 0u);
}

// The step blocks on the empty queue and wakes when another thread queues an id, long before the
// hour-long timeout.
TEST_F(QueueTest, WaitingStepWakesForAnIdQueuedByAnotherThread) {
  keep_match("EUW1_1");
  serve_match("EUW1_1", test::fixture("arena_timeline.json"));
  auto step = std::async(std::launch::async,
                         [&] { return next_queued_death_recap(*store, 3600s, sleeper); });
  std::this_thread::sleep_for(20ms);
  queue_death_recap_fetch(*store, "EUW1_1");
  auto next = step.get();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->match_id, "EUW1_1");
  EXPECT_TRUE(next->outcome.ok());
}

// The worker's claim waits behind the job's claim. Once the job has fetched and released, the
// worker gets no claim, drops the id and times out. The timeline is therefore requested only once.
TEST_F(QueueTest, IdFetchedByAnotherThreadMeanwhileIsDropped) {
  keep_match("EUW1_1");
  serve_match("EUW1_1", test::fixture("arena_timeline.json"));
  // A one-shot job holds the claim while the worker takes the id from the queue.
  auto job = claim_death_recap_fetch(*store, "EUW1_1");
  ASSERT_TRUE(job.has_value());
  queue_death_recap_fetch(*store, "EUW1_1");
  auto step = std::async(std::launch::async,
                         [&] { return next_queued_death_recap(*store, 10ms, sleeper); });
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fetch_death_recap(*store, "EUW1_1", sleeper).ok());
  job->release();
  EXPECT_FALSE(step.get().has_value());  // dropped, then the empty queue timed out
  EXPECT_EQ(fake.request_count(), 1u);
}

// Dropping the status table makes the status lookup fail. The step still returns the id, with a
// storage error, before sending any request.
TEST_F(QueueTest, StatusFailureIsReported) {
  test::exec(*store, "DROP TABLE death_recap_fetches;");
  queue_death_recap_fetch(*store, "EUW1_1");
  auto next = next_queued_death_recap(*store, 1s, sleeper);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->match_id, "EUW1_1");
  ASSERT_FALSE(next->outcome.ok());
  EXPECT_EQ(next->outcome.error().kind, CoreError::Kind::Storage);
  EXPECT_EQ(fake.request_count(), 0u);
}

}  // namespace
}  // namespace th
