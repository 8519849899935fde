#pragma once
// Helpers of the worker tests: an inbox over the worker channel's receiver that waits for the
// next message of a kind (polling with a deadline, never a fixed sleep), and the wait for every
// thread holding a store handle to end.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/worker/worker_message.h"

namespace th::test {

using namespace std::chrono_literals;

inline constexpr std::chrono::seconds kPatience{90};  // sanitizer builds on a busy machine

// Polls `done` until it holds or `patience` passed.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds patience = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class Inbox {
 public:
  explicit Inbox(WorkerReceiver receiver) : receiver_(std::move(receiver)) {}

  // The next message of type M, skipping (and keeping in `seen`) everything before it; none
  // when the channel ended or nothing came in time.
  template <class M>
  std::optional<M> next(std::chrono::milliseconds patience = kPatience) {
    std::optional<M> found;
    bool ended = false;
    eventually(
        [&] {
          auto got = receiver_.try_recv();
          if (got.status == WorkerReceiver::TryStatus::Ended) return ended = true;
          if (got.status == WorkerReceiver::TryStatus::Empty) return false;
          seen.push_back(std::move(*got.message));
          if (const M* m = std::get_if<M>(&seen.back())) {
            found = *m;
            return true;
          }
          return false;
        },
        patience);
    return found;
  }

  // Every message that arrived so far, without waiting.
  void take_waiting() {
    while (true) {
      auto got = receiver_.try_recv();
      if (got.status != WorkerReceiver::TryStatus::Message) return;
      seen.push_back(std::move(*got.message));
    }
  }

  template <class M>
  size_t count() const {
    size_t n = 0;
    for (const WorkerMessage& m : seen) n += std::holds_alternative<M>(m) ? 1 : 0;
    return n;
  }

  template <class M>
  std::vector<M> all() const {
    std::vector<M> out;
    for (const WorkerMessage& m : seen) {
      if (const M* x = std::get_if<M>(&m)) out.push_back(*x);
    }
    return out;
  }

  void close() { receiver_ = make_worker_channel().second; }

  std::vector<WorkerMessage> seen;

 private:
  WorkerReceiver receiver_;
};

// Waits until the test holds the only handle of the store: every thread given one has ended.
template <class T>
bool threads_ended(const std::shared_ptr<T>& handle) {
  return eventually([&] { return handle.use_count() == 1; });
}

}  // namespace th::test
