#pragma once
// A value that is only reached through its own mutex. `lock()` gives a handle that holds the
// mutex for as long as it lives; its `lock_object()` is what a condition variable waits on.
//
// The mutex is a plain std::mutex: a holder that fails returns through its destructors, which
// release the lock, and the next holder goes on with the data as it was left.

#include <mutex>
#include <utility>

namespace th {

template <class T>
class Guarded {
 public:
  template <class... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  class Locked {
   public:
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }
    std::unique_lock<std::mutex>& lock_object() { return lock_; }

   private:
    friend class Guarded;
    Locked(std::mutex& m, T& v) : lock_(m), value_(&v) {}
    std::unique_lock<std::mutex> lock_;
    T* value_;
  };

  Locked lock() { return Locked(mutex_, value_); }

 private:
  std::mutex mutex_;
  T value_;
};

}  // namespace th
