#include "core/riot/pacing.h"

#include <algorithm>
#include <iterator>

namespace th {

namespace {

PaceDuration wait_of_row(const RateLimit& row, const std::deque<MonoTime>& times, MonoTime now) {
  const MonoTime oldest_counted = times[times.size() - row.max_requests];
  return std::max(PaceDuration::zero(), oldest_counted + row.window - now);
}

// The wait of every row over `times`.
PaceDuration wait_of_rows(const std::deque<MonoTime>& times, MonoTime now) {
  return longest_rate_wait(std::span(kRateLimitTable).subspan(1), times, now,
                           wait_of_row(kRateLimitTable.front(), times, now));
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

PacedSend::PacedSend(PacedSend&& other) noexcept : pacer_(other.pacer_), sent_at_(other.sent_at_) {
  other.pacer_ = nullptr;
}

PacedSend::~PacedSend() {
  if (pacer_ && !sent_at_) pacer_->record(*this);
}

void PacedSend::sent() {
  if (pacer_) pacer_->record(*this);
}

PacedSend RequestPacer::wait_for_turn(const AttemptHook& hook) {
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
      if (times_.size() + pending_ >= first.max_requests) {
        if (pending_ == 0) {
          wait = wait_of_rows(times_, now);
        } else {
          // A pending turn leaves now at the earliest, and a later send only lengthens a wait:
          // counted at now, the waits are the least ones, and the loop checks again after them.
          std::deque<MonoTime> counted = times_;
          counted.insert(counted.end(), pending_, now);
          wait = wait_of_rows(counted, now);
        }
      }
      if (wait == PaceDuration::zero()) {
        ++pending_;
        return PacedSend(this);
      }
    }
    // Rounded up: a sleep shorter than the wait would only lead to another round.
    clock_.sleep_for(std::chrono::ceil<Millis>(wait));
  }
}

void RequestPacer::record(PacedSend& turn) {
  std::lock_guard lock(mutex_);
  // Read under the lock, so the stored times stay in order.
  const MonoTime now = clock_.monotonic();
  if (turn.sent_at_) {
    // Sent anew: the earlier instant gives way to this one.
    const auto earlier = std::find(times_.rbegin(), times_.rend(), *turn.sent_at_);
    if (earlier != times_.rend()) times_.erase(std::next(earlier).base());
  } else {
    --pending_;
  }
  times_.push_back(now);
  turn.sent_at_ = now;
}

std::vector<MonoTime> RequestPacer::send_times() const {
  std::lock_guard lock(mutex_);
  return {times_.begin(), times_.end()};
}

size_t RequestPacer::pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

}  // namespace th
