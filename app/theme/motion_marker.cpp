/*
 * Observers live in a shared map keyed by ids that rise from 1. Each Subscription holds only a
 * weak pointer to that map and its id, so ending it erases that entry only while the map still
 * exists. set() takes a snapshot of the ids and looks each one up again before calling it, so
 * observers removed during a notification are skipped.
 */
#include "app/theme/motion_marker.h"

#include <vector>

namespace th {

// Resetting first ends this subscription's own observation before it takes over the other's; the
// moved-from id becomes 0, an id observe() never hands out.
MotionMarker::Subscription& MotionMarker::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    observers_ = std::move(other.observers_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void MotionMarker::Subscription::reset() {
  if (auto observers = observers_.lock()) observers->erase(id_);
  observers_.reset();
  id_ = 0;
}

MotionMarker::Subscription MotionMarker::observe(Observer observer) {
  std::uint64_t id = next_id_++;
  observers_->emplace(id, std::move(observer));
  return Subscription(observers_, id);
}

void MotionMarker::set() {
  // Iterating over a copy of the ids lets observers erase entries without breaking the loop;
  // subscriptions added during set() wait for the next call.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, observer] : *observers_) ids.push_back(id);
  auto observers = observers_;  // kept alive while the observers run
  for (std::uint64_t id : ids) {
    auto it = observers->find(id);
    if (it == observers->end()) continue;
    Observer call = it->second;  // a copy: the observer may end its own subscription
    call();
  }
}

MotionMarker& app_motion_marker() {
  static MotionMarker marker;
  return marker;
}

void notify_motion_changed(MotionMarker& marker) {
  marker.set();
}

}  // namespace th
