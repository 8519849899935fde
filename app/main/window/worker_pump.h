#pragma once
// Carries messages from background threads to the UI thread. A thread that queues a message
// calls `wake`; the UI thread's event loop then hands on one message per turn, so a burst of
// messages never holds the loop (input and painting run between two messages). The wake-up is
// an eventfd watched by the event loop.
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

  // From any thread: a message waits.
  void wake() const;
  bool valid() const { return fd_ >= 0; }

 private:
  void on_ready();

  std::function<bool()> deliver_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace th
