#pragma once
// Request pacing for the Riot web API: a personal API key allows 20 requests per second and 100
// per two minutes. Every request of the process takes its turn from one `RequestPacer`, which
// keeps the send times of the last two minutes and makes the caller sleep exactly as long as the
// windows require.
//
// Riot counts a request when it arrives, and a request given its turn may still have to open its
// connection (a TLS handshake) before it leaves. So a turn is recorded as a send time only when
// the request actually leaves (`PacedSend::sent`); until then it is pending, and every check
// counts it as leaving at that very instant. That keeps the windows true for the instants the
// requests leave on the wire, however long their connections take.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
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

class RequestPacer;

// The turn of one request, from the moment the pacer grants it until the request leaves. Moving
// it hands the turn over; dropping it without `sent()` records the instant it is dropped, so a
// request that failed before leaving (or whose turn was simply dropped) still counts.
class PacedSend {
 public:
  PacedSend(PacedSend&& other) noexcept;
  PacedSend& operator=(PacedSend&&) = delete;
  PacedSend(const PacedSend&) = delete;
  PacedSend& operator=(const PacedSend&) = delete;
  ~PacedSend();

  // The request leaves now: its send time is this instant. Called again (the request sent anew,
  // e.g. on a fresh connection after a dead reused one), the send time moves to the later instant.
  void sent();

 private:
  friend class RequestPacer;
  explicit PacedSend(RequestPacer* pacer) : pacer_(pacer) {}

  RequestPacer* pacer_;
  std::optional<MonoTime> sent_at_;
};

class RequestPacer {
 public:
  explicit RequestPacer(Clock& clock) : clock_(clock) {}
  RequestPacer(const RequestPacer&) = delete;
  RequestPacer& operator=(const RequestPacer&) = delete;

  // Blocks until a send fits in every window (the pending turns counted as leaving now), then
  // grants the turn. `hook` runs before every check; no lock is held while it runs or while the
  // caller sleeps.
  PacedSend wait_for_turn(const AttemptHook& hook);

  // The stored send times, oldest first (pending turns are not among them).
  std::vector<MonoTime> send_times() const;
  // Turns granted whose request has not left yet.
  size_t pending() const;

  Clock& clock() const { return clock_; }

 private:
  friend class PacedSend;
  // Records the instant of now as the send time of `turn` (moving its earlier one, if any).
  void record(PacedSend& turn);

  Clock& clock_;
  mutable std::mutex mutex_;
  std::deque<MonoTime> times_;
  size_t pending_ = 0;
};

}  // namespace th
