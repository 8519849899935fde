#include "app/main/window/worker_pump.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace th {

WorkerPump::WorkerPump(std::function<bool()> deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {
  fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &WorkerPump::on_ready);
}

WorkerPump::~WorkerPump() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void WorkerPump::wake() const {
  if (fd_ < 0) return;
  std::uint64_t one = 1;
  // A full counter (never reached) or an interrupted write still leaves the fd readable.
  [[maybe_unused]] ssize_t written = ::write(fd_, &one, sizeof one);
}

void WorkerPump::on_ready() {
  std::uint64_t count = 0;
  [[maybe_unused]] ssize_t got = ::read(fd_, &count, sizeof count);
  // One message now; when there was one, look again at the next turn of the loop.
  if (deliver_ && deliver_()) wake();
}

}  // namespace th
