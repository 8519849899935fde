#include "app/worker/worker_message.h"

namespace th {

GameSignal game_signal_of(const std::optional<std::optional<uint64_t>>& taken) {
  if (!taken) return {};
  if (!*taken) return {GameSignal::Ended, 0};
  return {GameSignal::EndedWithId, **taken};
}

}  // namespace th
