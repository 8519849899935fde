/*
 * Publish overwrites the single slot under its lock, then signals; the reader waits for a signal
 * and then empties the slot, so it sees only the newest status.
 */
#include "app/worker/mailbox.h"

namespace th {

bool MailboxPublisher::publish(const ClientStatus& status) {
  ClientStatus copy = status;  // copied before the lock: a copy may allocate
  {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->slot = std::move(copy);
  }
  // Any send status but Closed counts as success: a wake-up already pending covers this status
  // too.
  return wake_.send(Wake{}) != SendStatus::Closed;
}

bool MailboxReader::wait() {
  return wake_.recv().has_value();
}

std::optional<ClientStatus> MailboxReader::take() {
  std::lock_guard lock(mailbox_->mutex);
  return std::exchange(mailbox_->slot, std::nullopt);
}

MailboxEnds make_watch_mailbox() {
  auto mailbox = std::make_shared<WatchMailbox>();
  auto [sender, receiver] = make_channel<Wake>(1);
  return {MailboxPublisher(mailbox, std::move(sender)),
          MailboxReader(mailbox, std::move(receiver))};
}

}  // namespace th
