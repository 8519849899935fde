#pragma once
// A manual clock that remembers, per thread, the last monotonic instant it handed out. The pacer
// reads the clock once per check, so right after a paced call returns, `last_read()` on that
// thread is the send time the pacer recorded for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/riot/pacing.h"
#include "core/util/clock.h"

namespace th::testing {

class SendClock final : public Clock {
 public:
  int64_t wall_ms() const override { return inner_.wall_ms(); }
  MonoTime monotonic() const override {
    last_ = inner_.monotonic();
    return last_;
  }
  void sleep_for(Millis d) override { inner_.sleep_for(d); }
  void advance(Millis d) { inner_.advance(d); }
  Millis slept() const { return inner_.slept(); }
  static MonoTime last_read() { return last_; }

 private:
  ManualClock inner_;
  static inline thread_local MonoTime last_{};
};

// No window of the rate-limit table ever holds more sends than it allows.
inline void expect_windows_respected(std::vector<MonoTime> sends) {
  std::sort(sends.begin(), sends.end());
  for (const RateLimit& row : kRateLimitTable) {
    for (size_t i = 0; i + row.max_requests < sends.size(); ++i) {
      const auto span = sends[i + row.max_requests] - sends[i];
      ASSERT_GE(span, row.window) << "sends " << i << " to " << i + row.max_requests;
    }
  }
}

}  // namespace th::testing
