#include "core/riot/pacing.h"

#include <algorithm>

namespace th {

namespace {

PaceDuration wait_of_row(const RateLimit& row, const std::deque<MonoTime>& times, MonoTime now) {
  const MonoTime oldest_counted = times[times.size() - row.max_requests];
  return std::max(PaceDuration::zero(), oldest_counted + row.window - now);
}

}  // namespace

PaceDuration longest_rate_wait(std::span<const RateLimit> rows, const std::deque<MonoTime>& times,
                               MonoTime now, PaceDuration wait) {
  for (const RateLimit& row : rows) {
    if (row.max_requests == 0 || row.max_requests > times.size()) continue;
    wait = std::max(wait, wait_of_row(row, times, now));
  }
  return wait;
}

void RequestPacer::wait_for_turn(const AttemptHook& hook) {
  const RateLimit& first = kRateLimitTable.front();
  const auto longest_window =
      std::chrono::duration_cast<std::chrono::seconds>(kRateLimitTable.back().window);
  for (;;) {
    if (hook) hook();
    PaceDuration wait = PaceDuration::zero();
    {
      std::lock_guard lock(mutex_);
      const MonoTime now = clock_.monotonic();
      // An entry whose age, truncated to whole seconds, reaches the longest window no longer
      // counts anywhere.
      while (!times_.empty() && std::chrono::duration_cast<std::chrono::seconds>(
                                    now - times_.front()) >= longest_window) {
        times_.pop_front();
      }
      if (times_.size() >= first.max_requests) {
        wait = longest_rate_wait(std::span(kRateLimitTable).subspan(1), times_, now,
                                 wait_of_row(first, times_, now));
      }
      if (wait == PaceDuration::zero()) {
        // Recorded before the request goes out, so a request that then fails still counts.
        times_.push_back(now);
        return;
      }
    }
    // Rounded up: a sleep shorter than the wait would only lead to another round.
    clock_.sleep_for(std::chrono::ceil<Millis>(wait));
  }
}

std::vector<MonoTime> RequestPacer::send_times() const {
  std::lock_guard lock(mutex_);
  return {times_.begin(), times_.end()};
}

}  // namespace th
