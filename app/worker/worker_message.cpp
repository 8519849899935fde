/*
 * Turns the store's nested optional game result into a signal, and runs one non-blocking receive
 * of the window's loop.
 */
#include "app/worker/worker_message.h"

#include <utility>

namespace th {

GameSignal game_signal_of(const std::optional<std::optional<uint64_t>>& taken) {
  if (!taken) return {};
  // The outer value is present but the inner one is empty: a game ended without a known id.
  if (!*taken) return {GameSignal::Ended, 0};
  return {GameSignal::EndedWithId, **taken};
}

PumpStatus apply_next_message(WorkerReceiver& receiver,
                              const std::function<void(WorkerMessage)>& apply) {
  auto got = receiver.try_recv();
  if (got.status == WorkerReceiver::TryStatus::Ended) return PumpStatus::Ended;
  if (got.status == WorkerReceiver::TryStatus::Empty) return PumpStatus::Empty;
  apply(std::move(*got.message));
  return PumpStatus::Applied;
}

}  // namespace th
