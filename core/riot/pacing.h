#pragma once
// Request pacing for the Riot web API: a personal API key allows 20 requests per second and 100
// per two minutes. Every request of the process takes its turn from one `RequestPacer`, which
// keeps the send times of the last two minutes and makes the caller sleep exactly as long as the
// windows require.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "core/riot/api/attempt_hook.h"
#include "core/util/clock.h"

namespace th {

using PaceDuration = std::chrono::steady_clock::duration;

struct RateLimit {
  uint64_t max_requests;
  PaceDuration window;
};

// The pacing rules, the shortest window first and the longest last.
inline constexpr std::array<RateLimit, 2> kRateLimitTable{{
    {20, std::chrono::seconds(1)},
    {100, std::chrono::seconds(120)},
}};

// The longest of `wait` and the waits that `rows` ask for: a row whose count is reached (its max
// count is not above the number of stored times) waits until the send at position
// size - max_requests (oldest first) is one window old.
PaceDuration longest_rate_wait(std::span<const RateLimit> rows, const std::deque<MonoTime>& times,
                               MonoTime now, PaceDuration wait);

class RequestPacer {
 public:
  explicit RequestPacer(Clock& clock) : clock_(clock) {}
  RequestPacer(const RequestPacer&) = delete;
  RequestPacer& operator=(const RequestPacer&) = delete;

  // Blocks until a send fits in every window, then records `now` as a send time. `hook` runs
  // before every check; no lock is held while it runs or while the caller sleeps.
  void wait_for_turn(const AttemptHook& hook);

  // The stored send times, oldest first.
  std::vector<MonoTime> send_times() const;

  Clock& clock() const { return clock_; }

 private:
  Clock& clock_;
  mutable std::mutex mutex_;
  std::deque<MonoTime> times_;
};

}  // namespace th
