#pragma once
// Carries messages from background threads to the UI thread. A thread that queues a message
// calls the pump's waker; the UI thread's event loop then hands on one message per turn, so a
// burst of messages never holds the loop (input and painting run between two messages). The
// wake-up is an eventfd watched by the event loop.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace th {

class WorkerPump : public QObject {
  Q_OBJECT

 public:
  // `deliver` hands on one waiting message and tells whether it found one. It runs on the UI
  // thread only.
  explicit WorkerPump(std::function<bool()> deliver, QObject* parent = nullptr);
  ~WorkerPump() override;

  // Callable from any thread: a message waits. It shares the eventfd with the pump, which stays
  // open for as long as either holds it, so a copy still running after the pump is gone writes to
  // a descriptor nobody reads rather than to a closed one or another file's.
  std::function<void()> waker() const;
  bool valid() const { return fd_ != nullptr; }

 private:
  // The eventfd, closed by its last owner.
  class WakeFd;

  void on_ready();

  std::function<bool()> deliver_;
  std::shared_ptr<const WakeFd> fd_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace th
