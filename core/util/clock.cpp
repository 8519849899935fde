/*
 * Supplies a process-wide clock backed by the standard system and steady clocks, and a test clock
 * whose two times move together under a mutex, only when advanced or slept.
 */
#include "core/util/clock.h"

#include <thread>

namespace th {

namespace {
class SystemClock final : public Clock {
 public:
  int64_t wall_ms() const override {
    return std::chrono::duration_cast<Millis>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  MonoTime monotonic() const override { return std::chrono::steady_clock::now(); }
  void sleep_for(Millis d) override {
    if (d.count() > 0) std::this_thread::sleep_for(d);
  }
};
}  // namespace

Clock& system_clock() {
  // Created on the first call and shared by every caller for the rest of the process.
  static SystemClock clock;
  return clock;
}

ManualClock::ManualClock(int64_t wall_ms, MonoTime mono) : wall_ms_(wall_ms), mono_(mono) {}

int64_t ManualClock::wall_ms() const {
  std::lock_guard lock(mutex_);
  return wall_ms_;
}

MonoTime ManualClock::monotonic() const {
  std::lock_guard lock(mutex_);
  return mono_;
}

void ManualClock::sleep_for(Millis d) {
  if (d.count() <= 0) return;
  std::lock_guard lock(mutex_);
  // Only sleeps add to slept_; advance moves the same two times without counting.
  slept_ += d;
  wall_ms_ += d.count();
  mono_ += d;
}

void ManualClock::advance(Millis d) {
  std::lock_guard lock(mutex_);
  wall_ms_ += d.count();
  mono_ += d;
}

Millis ManualClock::slept() const {
  std::lock_guard lock(mutex_);
  return slept_;
}

}  // namespace th
