/*
 * Tests the one-slot watch mailbox. publish overwrites the slot with the newest status and queues
 * at most one wake-up; wait consumes that wake-up and take empties the slot. wait turns false once
 * the publisher is gone with no wake-up pending, and publish turns false once the reader is gone.
 * The last test repeats these rules with the reader on its own thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "app/worker/mailbox.h"

namespace th {
namespace {

// A status told apart by its game id.
ClientStatus status_of(uint64_t game) {
  ClientStatus status;
  // Only the game id varies; every other field is the same for each call, so tests tell statuses
  // apart through game_of alone.
  status.session = GameflowStatus{game, 1700, std::nullopt, true, ClientPhase::InGame};
  return status;
}

std::optional<uint64_t> game_of(const std::optional<ClientStatus>& status) {
  // An empty slot and a status without a session both map to none.
  if (!status || !status->session) return std::nullopt;
  return status->session->game_id;
}

TEST(WatchMailboxTest, PublicationsBetweenTwoPassesCostOneWakeUpOnTheNewestStatus) {
  auto [publisher, reader] = make_watch_mailbox();
  ASSERT_TRUE(publisher.publish(status_of(1)));
  ASSERT_TRUE(publisher.publish(status_of(2)));
  ASSERT_TRUE(publisher.publish(status_of(3)));
  { [[maybe_unused]] auto gone = std::move(publisher); }

  ASSERT_TRUE(reader.wait());
  EXPECT_EQ(game_of(reader.take()), 3u);
  // No second wake-up was queued: the next wait sees the publisher gone.
  EXPECT_FALSE(reader.wait());
}

TEST(WatchMailboxTest, AWakeUpAfterTheSlotWasTakenFindsItEmpty) {
  auto [publisher, reader] = make_watch_mailbox();
  ASSERT_TRUE(publisher.publish(status_of(1)));
  ASSERT_TRUE(reader.wait());
  ASSERT_TRUE(publisher.publish(status_of(2)));  // published after the wake-up, before the take
  EXPECT_EQ(game_of(reader.take()), 2u);
  ASSERT_TRUE(reader.wait());
  EXPECT_EQ(reader.take(), std::nullopt);
}

TEST(WatchMailboxTest, PublishingFailsOnceTheReaderIsGone) {
  auto [publisher, reader] = make_watch_mailbox();
  ASSERT_TRUE(publisher.publish(status_of(1)));  // a pending wake-up: full, still delivered
  ASSERT_TRUE(publisher.publish(status_of(2)));
  { [[maybe_unused]] auto gone = std::move(reader); }
  EXPECT_FALSE(publisher.publish(status_of(3)));
}

TEST(WatchMailboxTest, AWatchThreadAlwaysEndsOnTheLastPublishedStatus) {
  constexpr uint64_t kPublished = 5000;
  auto [publisher, reader] = make_watch_mailbox();
  std::vector<uint64_t> taken;
  std::thread watch([&taken, r = std::move(reader)]() mutable {
    while (r.wait()) {
      if (auto game = game_of(r.take())) taken.push_back(*game);
    }
  });
  for (uint64_t game = 1; game <= kPublished; ++game)
    ASSERT_TRUE(publisher.publish(status_of(game)));
  { [[maybe_unused]] auto gone = std::move(publisher); }
  watch.join();

  ASSERT_FALSE(taken.empty());
  EXPECT_LE(taken.size(), kPublished);
  // greater_equal finds the first pair that does not strictly rise. Finding none means each taken
  // id is larger than the one before, so no status came twice or out of order.
  EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end(), std::greater_equal<>()), taken.end());
  EXPECT_EQ(taken.back(), kPublished);  // the newest status is never lost
}

}  // namespace
}  // namespace th
