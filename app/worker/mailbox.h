#pragma once
// WatchMailbox: how the client watcher hands the latest client status to the watch thread. The
// slot holds at most one status, the newest; the wake-up channel has room for one wake-up, so
// any number of publications between two watch passes cost one pass, always on the newest
// status. The slot's lock is held only to replace or take the status.

#include <memory>
#include <mutex>
#include <optional>

#include "app/worker/channel.h"
#include "core/league_client/watcher/watcher.h"

namespace th {

struct Wake {};

struct WatchMailbox {
  std::mutex mutex;
  std::optional<ClientStatus> slot;
};

// The client watcher's end: the slot and the only wake-up sender.
class MailboxPublisher {
 public:
  MailboxPublisher(std::shared_ptr<WatchMailbox> mailbox, Sender<Wake> wake)
      : mailbox_(std::move(mailbox)), wake_(std::move(wake)) {}

  // Puts a copy of `status` in the slot (replacing what is there), then sends one wake-up; a
  // wake-up still pending is enough. False when the watch thread is gone.
  bool publish(const ClientStatus& status);

 private:
  std::shared_ptr<WatchMailbox> mailbox_;
  Sender<Wake> wake_;
};

// The watch thread's end: the slot and the only wake-up receiver.
class MailboxReader {
 public:
  MailboxReader(std::shared_ptr<WatchMailbox> mailbox, Receiver<Wake> wake)
      : mailbox_(std::move(mailbox)), wake_(std::move(wake)) {}

  // Waits without a time limit for a wake-up. False when the publisher is gone.
  bool wait();
  // The status in the slot, leaving it empty; none when an earlier take got it.
  std::optional<ClientStatus> take();

 private:
  std::shared_ptr<WatchMailbox> mailbox_;
  Receiver<Wake> wake_;
};

struct MailboxEnds {
  MailboxPublisher publisher;
  MailboxReader reader;
};

// An empty mailbox with its wake-up channel of capacity 1.
MailboxEnds make_watch_mailbox();

}  // namespace th
