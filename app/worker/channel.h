#pragma once
// A multi-producer, single-consumer channel between threads. Senders are counted: each copy of
// a `Sender` is one more sender, and when the last one is gone the channel ends; the receiver
// still gets every queued message, then the end. When the receiver is gone the channel is closed
// for good: queued messages are dropped and every later send fails without blocking.
//
// Written here because the standard library has no such queue: the worker channel needs the
// two-sided close (end seen by the receiver only after the queue drained, sends refused once the
// receiver left), a capacity of 1 where a full send is not an error (the wake-up channel of the
// watch mailbox), and a ready notice through which the window's event loop learns that a
// message waits, without a thread of its own.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace th {

enum class SendStatus {
  Sent,
  Full,    // a bounded channel already holds its capacity; the message was dropped
  Closed,  // the receiver is gone; the message was dropped
};

namespace detail {

template <class T>
struct ChannelCore {
  explicit ChannelCore(std::optional<size_t> cap) : capacity(cap) {}

  std::mutex mutex;
  std::condition_variable readable;
  std::deque<T> queue;
  size_t senders = 1;
  bool receiver_alive = true;
  std::optional<size_t> capacity;  // none: unbounded
  std::function<void()> on_ready;  // called after a message is queued and when the channel ends

  void notify_ready() {
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex);
      hook = on_ready;
    }
    if (hook) hook();
  }
};

}  // namespace detail

template <class T>
class Receiver;

template <class T>
class Sender {
 public:
  Sender(const Sender& other) : core_(other.core_) {
    if (core_) {
      std::lock_guard lock(core_->mutex);
      ++core_->senders;
    }
  }
  Sender(Sender&& other) noexcept : core_(std::move(other.core_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~Sender() { release(); }

  // Never blocks.
  SendStatus send(T message) const {
    if (!core_) return SendStatus::Closed;
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->receiver_alive) return SendStatus::Closed;
      if (core_->capacity && core_->queue.size() >= *core_->capacity) return SendStatus::Full;
      core_->queue.push_back(std::move(message));
    }
    core_->readable.notify_one();
    core_->notify_ready();
    return SendStatus::Sent;
  }

  // True once the receiver is gone (or this sender was moved from).
  bool is_closed() const {
    if (!core_) return true;
    std::lock_guard lock(core_->mutex);
    return !core_->receiver_alive;
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::optional<size_t> capacity);
  explicit Sender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}

  void release() {
    if (!core_) return;
    bool ended = false;
    {
      std::lock_guard lock(core_->mutex);
      ended = --core_->senders == 0;
    }
    if (ended) {
      core_->readable.notify_all();
      core_->notify_ready();
    }
    core_.reset();
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <class T>
class Receiver {
 public:
  Receiver(Receiver&& other) noexcept : core_(std::move(other.core_)) {}
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      release();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { release(); }

  // The next message; waits while the queue is empty and a sender exists. None: the channel
  // ended (no sender left and nothing queued).
  std::optional<T> recv() {
    std::unique_lock lock(core_->mutex);
    core_->readable.wait(lock, [&] { return !core_->queue.empty() || core_->senders == 0; });
    return pop(lock);
  }

  enum class TryStatus { Message, Empty, Ended };
  struct TryResult {
    TryStatus status = TryStatus::Empty;
    std::optional<T> message;  // Message
  };

  // Never blocks.
  TryResult try_recv() {
    std::unique_lock lock(core_->mutex);
    if (!core_->queue.empty()) return {TryStatus::Message, pop(lock)};
    return {core_->senders == 0 ? TryStatus::Ended : TryStatus::Empty, std::nullopt};
  }

  // `hook` runs on the sending thread after each queued message and once when the last sender
  // goes; it must not call back into the channel. Replaces an earlier hook. A send racing with
  // the receiver's end may still run it once after that, so it must own what it uses.
  void set_ready_hook(std::function<void()> hook) {
    std::lock_guard lock(core_->mutex);
    core_->on_ready = std::move(hook);
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::optional<size_t> capacity);
  explicit Receiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}

  std::optional<T> pop(std::unique_lock<std::mutex>&) {
    if (core_->queue.empty()) return std::nullopt;
    std::optional<T> out(std::move(core_->queue.front()));
    core_->queue.pop_front();
    return out;
  }

  void release() {
    if (!core_) return;
    std::deque<T> dropped;  // destroyed after the lock is released
    {
      std::lock_guard lock(core_->mutex);
      core_->receiver_alive = false;
      core_->on_ready = nullptr;
      dropped.swap(core_->queue);
    }
    core_.reset();
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

// A new channel with one sender and its receiver; `capacity` none: unbounded.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::optional<size_t> capacity = std::nullopt) {
  auto core = std::make_shared<detail::ChannelCore<T>>(capacity);
  return {Sender<T>(core), Receiver<T>(core)};
}

}  // namespace th
