// Pacing efficiency of the Riot client: 300 requests through the pacing against the local fake
// Riot web API. The clock is simulated (a pacing sleep advances it at once) while the server's own
// latency is real time. Efficiency = the least time the rate-limit windows allow for 300 sends
// divided by the time the client took; the goal is at least 0.98, with no window ever exceeded.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/riot/riot_client.h"
#include "tests/fakes/riot/fake_riot.h"

namespace {

using th::MonoTime;

// Real monotonic time plus every simulated sleep.
class SimulatedClock final : public th::Clock {
 public:
  int64_t wall_ms() const override { return th::system_clock().wall_ms(); }
  MonoTime monotonic() const override {
    std::lock_guard lock(mutex_);
    last_ = std::chrono::steady_clock::now() + skipped_;
    return last_;
  }
  void sleep_for(th::Millis d) override {
    std::lock_guard lock(mutex_);
    if (d.count() > 0) skipped_ += d;
  }
  MonoTime last_read() const {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  mutable std::mutex mutex_;
  mutable MonoTime last_{};
  std::chrono::steady_clock::duration skipped_{0};
};

// Earliest send times that the windows allow for `n` sends starting at 0.
std::chrono::steady_clock::duration least_time(size_t n) {
  std::vector<std::chrono::steady_clock::duration> t(n);
  for (size_t i = 1; i < n; ++i) {
    t[i] = t[i - 1];
    for (const th::RateLimit& row : th::kRateLimitTable) {
      if (i >= row.max_requests) t[i] = std::max(t[i], t[i - row.max_requests] + row.window);
    }
  }
  return t.back();
}

size_t window_excesses(const std::vector<MonoTime>& sends) {
  size_t excesses = 0;
  for (const th::RateLimit& row : th::kRateLimitTable) {
    for (size_t i = 0; i + row.max_requests < sends.size(); ++i) {
      if (sends[i + row.max_requests] - sends[i] < row.window) ++excesses;
    }
  }
  return excesses;
}

void BM_PacedRequests(benchmark::State& state) {
  constexpr size_t kRequests = 300;
  th::fakes::FakeRiotServer fake;
  fake.set_reply("/ping", th::fakes::reply_of(200, "pong"));
  double efficiency = 0;
  size_t excesses = 0, failures = 0;
  for (auto _ : state) {
    SimulatedClock clock;
    th::RiotClientSettings settings;
    settings.domain = fake.domain();
    settings.agent.trusted_root_pem = fake.root_pem();
    settings.agent.use_environment_proxy = false;
    settings.agent.connect_to = {fake.connect_to()};
    settings.clock = &clock;
    auto client = th::new_riot_client("europe", th::fakes::FakeRiotServer::kApiKey, settings);
    std::vector<MonoTime> sends;
    const MonoTime start = clock.monotonic();
    for (size_t i = 0; i < kRequests; ++i) {
      if (!client->riot_request(client->base_url(), "/ping", nullptr).ok()) ++failures;
      sends.push_back(clock.last_read());  // read once per check: the recorded send time
    }
    const MonoTime end = clock.monotonic();
    efficiency = std::chrono::duration<double>(least_time(kRequests)).count() /
                 std::chrono::duration<double>(end - start).count();
    excesses = window_excesses(sends);
  }
  state.counters["efficiency"] = efficiency;
  state.counters["window_excesses"] = static_cast<double>(excesses);
  state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_PacedRequests)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
