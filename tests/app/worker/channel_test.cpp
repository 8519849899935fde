/*
 * Checks the channel that links the worker threads: any number of Sender copies feed one Receiver,
 * the channel ends for the receiver only once the last sender copy is destroyed and the queue is
 * drained, and destroying the receiver makes every send report Closed. A capacity given to
 * make_channel makes send report Full instead of blocking, and a ready hook on the receiver is
 * told of each message and of the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "app/worker/channel.h"

namespace th {
namespace {

// One message of the ordering test: which sending thread posted it, and that thread's running
// count, so arrival order can be checked per sender.
struct Item {
  int sender = 0;
  int seq = 0;
};

// Takes messages without blocking until try_recv reports anything other than Message (an empty
// queue or an ended channel), so it returns only what was queued at the call.
template <class T>
std::vector<T> drain(Receiver<T>& receiver) {
  std::vector<T> out;
  while (true) {
    auto got = receiver.try_recv();
    if (got.status != Receiver<T>::TryStatus::Message) break;
    out.push_back(std::move(*got.message));
  }
  return out;
}

TEST(ChannelTest, ManySendersOneReceiverLoseNothingAndKeepEachSendersOrder) {
  constexpr int kSenders = 6;
  constexpr int kEach = 2000;
  auto [sender, receiver] = make_channel<Item>();
  std::vector<std::thread> threads;
  for (int s = 0; s < kSenders; ++s) {
    // Each thread owns its own Sender copy, so the channel stays open until every thread's lambda,
    // and the copy with it, is destroyed.
    threads.emplace_back([copy = sender, s] {
      for (int i = 0; i < kEach; ++i) ASSERT_EQ(copy.send({s, i}), SendStatus::Sent);
    });
  }
  // Replacing the test's sender with one of a fresh channel destroys its copy of this channel;
  // without that, recv below would never return nullopt and the loop would never end.
  sender = make_channel<Item>().first;  // the test's own sender goes: only the threads' remain

  std::vector<int> next(kSenders, 0);
  int received = 0;
  // Receives while the senders still run; ends only when the last thread's copy is gone.
  while (std::optional<Item> item = receiver.recv()) {
    // next[s] is the sequence number expected next from sender s: senders may interleave freely,
    // but each one's numbers must arrive as 0, 1, 2 and so on.
    ASSERT_EQ(item->seq, next[item->sender]) << "sender " << item->sender;
    ++next[item->sender];
    ++received;
  }
  for (auto& t : threads) t.join();
  // 6 senders × 2000 messages: 12000 received, none lost.
  EXPECT_EQ(received, kSenders * kEach);
}

TEST(ChannelTest, LastSenderGoneEndsTheChannelAfterTheQueueDrained) {
  auto [sender, receiver] = make_channel<int>();
  {
    Sender<int> copy = sender;
    ASSERT_EQ(copy.send(1), SendStatus::Sent);
  }
  ASSERT_EQ(sender.send(2), SendStatus::Sent);
  EXPECT_EQ(receiver.try_recv().message, 1);  // one copy gone: the channel is still open
  { [[maybe_unused]] Sender<int> gone = std::move(sender); }
  // A message queued before the last sender went is still delivered; only then does recv give
  // nullopt and try_recv report Ended rather than an empty queue.
  EXPECT_EQ(receiver.recv(), 2);
  EXPECT_EQ(receiver.recv(), std::nullopt);
  EXPECT_EQ(receiver.try_recv().status, Receiver<int>::TryStatus::Ended);
}

TEST(ChannelTest, AWaitingReceiverWakesWhenTheLastSenderGoes) {
  auto [sender, receiver] = make_channel<int>();
  std::optional<std::optional<int>> got;
  // The receiver is moved into the thread so recv blocks there; got is doubly optional to tell a
  // recv that never returned apart from one that returned nullopt.
  std::thread waiter([&, r = std::move(receiver)]() mutable { got = r.recv(); });
  { [[maybe_unused]] Sender<int> gone = std::move(sender); }
  waiter.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, std::nullopt);
}

TEST(ChannelTest, ReceiverGoneMakesEverySendFail) {
  auto [sender, receiver] = make_channel<std::vector<int>>();
  Sender<std::vector<int>> copy = sender;
  ASSERT_EQ(sender.send({1, 2}), SendStatus::Sent);
  EXPECT_FALSE(copy.is_closed());
  { [[maybe_unused]] auto gone = std::move(receiver); }
  EXPECT_TRUE(sender.is_closed());
  EXPECT_TRUE(copy.is_closed());
  EXPECT_EQ(sender.send({3}), SendStatus::Closed);
  EXPECT_EQ(copy.send({4}), SendStatus::Closed);
  // Copies made after the close fail the same way.
  Sender<std::vector<int>> late = copy;
  EXPECT_EQ(late.send({5}), SendStatus::Closed);
}

TEST(ChannelTest, BoundedChannelReportsFullWithoutBlockingAndTakesAgainOnceRead) {
  // Capacity 1: the second and third sends find the one slot taken and report Full at once.
  auto [sender, receiver] = make_channel<int>(1);
  EXPECT_EQ(sender.send(1), SendStatus::Sent);
  EXPECT_EQ(sender.send(2), SendStatus::Full);
  EXPECT_EQ(sender.send(3), SendStatus::Full);
  EXPECT_EQ(receiver.recv(), 1);
  EXPECT_EQ(sender.send(4), SendStatus::Sent);
  EXPECT_EQ(drain(receiver), std::vector<int>{4});
  { [[maybe_unused]] auto gone = std::move(receiver); }
  // Once the receiver is gone the send reports Closed.
  EXPECT_EQ(sender.send(5), SendStatus::Closed);  // closed, not full
}

// The hook counts two sends and then one call when the last sender is destroyed; it does not take
// the messages, which are still queued for drain.
TEST(ChannelTest, ReadyHookRunsForEachMessageAndOnceAtTheEnd) {
  auto [sender, receiver] = make_channel<int>();
  std::atomic<int> calls{0};
  receiver.set_ready_hook([&] { ++calls; });
  std::thread other([copy = sender] {
    (void)copy.send(1);
    (void)copy.send(2);
  });
  // Joined before the count is read so both sends have run.
  other.join();
  EXPECT_EQ(calls.load(), 2);  // the thread's copy going is not the end: the test holds one
  { [[maybe_unused]] auto gone = std::move(sender); }
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(drain(receiver), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace th
