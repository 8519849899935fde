#pragma once
// Injectable time: wall time in milliseconds since 1970 UTC, a monotonic clock and sleep.
// The program uses `system_clock()`; tests use `ManualClock`, whose sleeps advance its own time at
// once, so windows of minutes run in microseconds.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace th {

using MonoTime = std::chrono::steady_clock::time_point;
using Millis = std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t wall_ms() const = 0;
  virtual MonoTime monotonic() const = 0;
  // Blocks the calling thread for `d` (no-op for zero or negative durations).
  virtual void sleep_for(Millis d) = 0;
};

// The real clocks and sleep of the process.
Clock& system_clock();

// A clock for tests: time moves only through `advance` and `sleep_for`. Thread-safe.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t wall_ms = 1'700'000'000'000,
                       MonoTime mono = MonoTime{} + std::chrono::hours(1));
  int64_t wall_ms() const override;
  MonoTime monotonic() const override;
  void sleep_for(Millis d) override;
  void advance(Millis d);
  // Sum of every duration passed to sleep_for.
  Millis slept() const;

 private:
  mutable std::mutex mutex_;
  int64_t wall_ms_;
  MonoTime mono_;
  Millis slept_{0};
};

}  // namespace th
