#include "app/main/window/worker_pump.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace th {

class WorkerPump::WakeFd {
 public:
  explicit WakeFd(int fd) : fd_(fd) {}
  ~WakeFd() { ::close(fd_); }
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;

  int fd() const { return fd_; }
  void wake() const {
    std::uint64_t one = 1;
    // A full counter (never reached) or an interrupted write still leaves the fd readable.
    [[maybe_unused]] ssize_t written = ::write(fd_, &one, sizeof one);
  }
  void drain() const {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(fd_, &count, sizeof count);
  }

 private:
  const int fd_;
};

WorkerPump::WorkerPump(std::function<bool()> deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {
  const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return;
  fd_ = std::make_shared<const WakeFd>(fd);
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &WorkerPump::on_ready);
}

WorkerPump::~WorkerPump() {
  // The notifier stops watching before the descriptor can close.
  notifier_.reset();
}

std::function<void()> WorkerPump::waker() const {
  if (!fd_) return [] {};
  return [fd = fd_] { fd->wake(); };
}

void WorkerPump::on_ready() {
  fd_->drain();
  // One message now; when there was one, look again at the next turn of the loop.
  if (deliver_ && deliver_()) fd_->wake();
}

}  // namespace th
