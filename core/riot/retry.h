#pragma once
// The rate-limit retry of the Riot web API calls: when a call answers `RateLimited`, the caller
// sleeps the announced delay and makes the same call again, at most six calls in all (five
// sleeps). The answer of the sixth call stands, whatever it is. Every call still goes through the
// client's pacing and attempt hook; the sleeps block the calling thread.

#include <chrono>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/error/error.h"
#include "core/util/clock.h"

namespace th {

inline constexpr int kRateLimitedCalls = 6;

// The announced delay as a sleep; a delay too long for the clock's type sleeps as long as it can.
inline Millis rate_limit_sleep(uint64_t retry_after_s) {
  constexpr uint64_t kLongest =
      static_cast<uint64_t>(std::numeric_limits<Millis::rep>::max()) / 1000;
  return Millis(static_cast<Millis::rep>(retry_after_s > kLongest ? kLongest : retry_after_s) *
                1000);
}

// Runs `call` (returning a RiotResult) under the retry rule, sleeping on `sleeper`.
template <class Call>
auto with_rate_limit_retry(Clock& sleeper, Call&& call) -> std::invoke_result_t<Call&> {
  for (int calls = 1;; ++calls) {
    auto reply = call();
    if (reply.ok() || reply.error().kind != RiotError::Kind::RateLimited ||
        calls == kRateLimitedCalls) {
      return reply;
    }
    sleeper.sleep_for(rate_limit_sleep(reply.error().retry_after_s));
  }
}

}  // namespace th
