/*
 * Checks the in-memory status that a store shares between threads through its `state` lock: the
 * initial values, the sync status snapshot, issue recording and clearing, one-shot signals and the
 * shared client account. Refresh passes are counted through `enter_refresh_pass`,
 * `leave_refresh_pass` or the `RefreshPass` guard, and `wait_until_idle` blocks on that count and
 * on the watched-game list. The end-of-game buffer keeps its records oldest first, capped at
 * kHeldEndOfGameRecords.
 */
#include "core/store/status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "core/store/store.h"
#include "core/util/format.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::exec;

class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = test::open_test_store(temp_.path() / "tallyhorn.db");
    ASSERT_TRUE(store_);
  }
  test::TempFolder temp_;
  std::unique_ptr<MatchStore> store_;
};

TEST_F(StatusTest, InitialState) {
  EXPECT_EQ(sync_status(*store_), SyncStatus{});
  EXPECT_EQ(client_account(*store_), nullptr);
  EXPECT_EQ(take_pending_result(*store_), std::nullopt);
  auto state = store_->state.lock();
  EXPECT_EQ(state->busy_passes, 0u);
  EXPECT_EQ(state->last_gameflow, GameflowStatus{});
  EXPECT_EQ(state->last_gameflow.phase, ClientPhase::None);
  EXPECT_EQ(state->next_block_pass_at, 0);
  EXPECT_EQ(state->block_pass_window_end, 0);
  EXPECT_FALSE(state->block_pass_requested);
  EXPECT_FALSE(state->no_open_blocks);
  EXPECT_TRUE(state->pending_fetches.empty());
  EXPECT_TRUE(state->watched_games.empty());
  EXPECT_EQ(store_->finalized_matches.load(), 0u);
  EXPECT_EQ(store_->deletion_count.load(), 0u);
}

// The client Riot id written here appears in no field of the expected status. Equality over the
// whole struct shows the account, the recorded issue and the progress check all reach the copy.
TEST_F(StatusTest, SyncStatusIsOneConsistentCopy) {
  {
    auto state = store_->state.lock();
    state->active_account = AccountRow{"p1", "A", "B"};
    state->client_riot_id = "Secret#Name";
    state->progress_check = ProgressCheck{ProgressCheck::Differ, 7, 9};
  }
  record_sync_issue(*store_, SyncIssue{SyncIssue::Kind::RateLimited, {}});
  const SyncStatus status = sync_status(*store_);
  EXPECT_EQ(status,
            (SyncStatus{AccountRow{"p1", "A", "B"}, SyncIssue{SyncIssue::Kind::RateLimited, {}},
                        ProgressCheck{ProgressCheck::Differ, 7, 9}, true}));
}

TEST_F(StatusTest, RecordAndClearIssues) {
  const SyncIssue failed = SyncIssue::failed("Erreur de stockage : disk I/O error");
  // Recording returns the issue as stored, so callers can report it without reading the status
  // again.
  EXPECT_EQ(record_sync_issue(*store_, failed), failed);
  EXPECT_EQ(sync_status(*store_).last_issue, failed);

  struct Case {
    SyncIssue issue;
    bool include_pending_game;
    bool kept;
  };
  const SyncIssue pending{SyncIssue::Kind::LastGameNotYetAvailable, {}};
  const SyncIssue no_account{SyncIssue::Kind::NoAccount, {}};
  // LastGameNotYetAvailable survives a clear only when include_pending_game is false; NoAccount is
  // cleared even then, and a failure is cleared when the flag is true.
  const Case cases[] = {
      {pending, false, true},
      {pending, true, false},
      {no_account, false, false},
      {failed, true, false},
  };
  for (const Case& c : cases) {
    record_sync_issue(*store_, c.issue);
    clear_sync_issue(*store_, c.include_pending_game);
    EXPECT_EQ(sync_status(*store_).last_issue, c.kept ? std::optional(c.issue) : std::nullopt)
        << static_cast<int>(c.issue.kind) << " " << c.include_pending_game;
  }
}

TEST_F(StatusTest, PendingResultIsTakenOnce) {
  // Taking the signal empties it, so a second take sees nothing. An end signal that carries no
  // game id still counts, as an outer value holding an empty inner optional.
  store_->state.lock()->last_game_signal = std::optional<uint64_t>(7012345678);
  using Signal = std::optional<std::optional<uint64_t>>;
  EXPECT_EQ(take_pending_result(*store_), Signal(std::optional<uint64_t>(7012345678)));
  EXPECT_EQ(take_pending_result(*store_), std::nullopt);
  store_->state.lock()->last_game_signal = std::optional<uint64_t>();
  EXPECT_EQ(take_pending_result(*store_), Signal(std::in_place));  // an end without game id
}

TEST_F(StatusTest, ClientAccountIsASharedReference) {
  auto text = std::make_shared<const std::string>("name#tag");
  store_->state.lock()->client_account = text;
  // The returned pointer shares ownership with the state's copy, so resetting the state afterwards
  // leaves the caller's text alive and unchanged.
  const auto first = client_account(*store_);
  store_->state.lock()->client_account.reset();
  EXPECT_EQ(first.get(), text.get());
  EXPECT_EQ(*first, "name#tag");
  EXPECT_EQ(client_account(*store_), nullptr);
}

TEST_F(StatusTest, WaitUntilIdleReturnsAtOnceWhenIdle) {
  wait_until_idle(*store_);
  {
    // The guard raises busy_passes on construction and lowers it on destruction.
    RefreshPass pass(*store_);
    EXPECT_EQ(store_->state.lock()->busy_passes, 1u);
  }
  EXPECT_EQ(store_->state.lock()->busy_passes, 0u);
  wait_until_idle(*store_);
}

TEST_F(StatusTest, WaitUntilIdleWakesEveryWaiterWhenTheLastPassEnds) {
  // Two passes are open, so only the second leave brings the count to zero. The 50 ms sleep gives
  // any early wake-up a chance to show before the check.
  enter_refresh_pass(*store_);
  enter_refresh_pass(*store_);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      wait_until_idle(*store_);
      ++woken;
    });
  }
  leave_refresh_pass(*store_);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(woken.load(), 0);  // one pass still runs
  leave_refresh_pass(*store_);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);
}

TEST_F(StatusTest, WaitUntilIdleWaitsAcrossPassesWhileAGameIsWatched) {
  // While the list is non-empty, a count of zero is not enough: three whole passes come and go and
  // the waiter is still blocked.
  store_->state.lock()->watched_games.push_back(WatchedGame{7, 1000, 0, 0});
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    wait_until_idle(*store_);
    returned = true;
  });
  for (int i = 0; i < 3; ++i) {
    RefreshPass pass(*store_);
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned.load());
  {
    // The watch pass that imports the game clears the list before it ends.
    RefreshPass pass(*store_);
    store_->state.lock()->watched_games.clear();
  }
  waiter.join();
  EXPECT_TRUE(returned.load());
}

TEST_F(StatusTest, RefusedEndOfGameRecordsAreKeptOldestFirstUpToTheLimit) {
  // Record i carries the JSON text {"gameId":i} and the number i, so both position and content
  // identify it.
  const auto held = [](size_t i) {
    return HeldEndOfGameRecord{
        EndOfGameRecord{fill("{{\"gameId\":{}}}", i), std::nullopt, std::nullopt},
        static_cast<int64_t>(i)};
  };
  for (size_t i = 0; i < 3; ++i) hold_end_of_game_record(*store_, held(i));
  // Taken by a pass that could store only the first: the rest go back before a newer one.
  std::deque<HeldEndOfGameRecord> taken = std::exchange(store_->state.lock()->end_of_game, {});
  hold_end_of_game_record(*store_, held(3));
  taken.pop_front();
  // Returned records go in front of ones that arrived while they were out: 1, 2 before 3.
  return_end_of_game_records(*store_, std::move(taken));
  EXPECT_EQ(store_->state.lock()->end_of_game,
            (std::deque<HeldEndOfGameRecord>{held(1), held(2), held(3)}));

  // Past the limit the oldest go, whichever way the records come back.
  for (size_t i = 4; i < kHeldEndOfGameRecords + 3; ++i) hold_end_of_game_record(*store_, held(i));
  std::deque<HeldEndOfGameRecord> expected;
  for (size_t i = 3; i < kHeldEndOfGameRecords + 3; ++i) expected.push_back(held(i));
  EXPECT_EQ(store_->state.lock()->end_of_game, expected);
  // With the buffer full, a returned record older than all held ones is the one dropped.
  return_end_of_game_records(*store_, {held(0)});
  EXPECT_EQ(store_->state.lock()->end_of_game, expected);
}

}  // namespace
}  // namespace th
