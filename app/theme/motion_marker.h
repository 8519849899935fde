#pragma once
// The application-wide motion marker: a value without content whose every setting notifies its
// observers. The reduced-motion watch sets it when the desktop's animation setting changed; the
// views that move observe it and re-read the reduced-motion flag.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace th {

class MotionMarker {
 public:
  using Observer = std::function<void()>;

  // Ends its observation when destroyed (or reset); outliving the marker is harmless.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();

   private:
    friend class MotionMarker;
    using Observers = std::map<std::uint64_t, Observer>;
    Subscription(std::weak_ptr<Observers> observers, std::uint64_t id)
        : observers_(std::move(observers)), id_(id) {}
    std::weak_ptr<Observers> observers_;
    std::uint64_t id_ = 0;
  };

  Subscription observe(Observer observer);
  // Notifies every observer once, in the order they subscribed. An observer may end its own
  // or another's subscription meanwhile; ended ones are not called.
  void set();

 private:
  std::shared_ptr<Subscription::Observers> observers_ = std::make_shared<Subscription::Observers>();
  std::uint64_t next_id_ = 1;
};

// The marker of the program (one per process, used on the UI thread only).
MotionMarker& app_motion_marker();

// Sets the program's marker: tells every view that the reduced-motion flag may have changed.
void notify_motion_changed(MotionMarker& marker = app_motion_marker());

}  // namespace th
