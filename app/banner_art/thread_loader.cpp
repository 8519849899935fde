#include "app/banner_art/thread_loader.h"

#include <QMetaObject>
#include <condition_variable>
#include <utility>

#include "platform/thread_priority/thread_priority.h"

namespace th {
namespace {

// The decode threads of every loader whose work has not ended yet.
struct RunningDecodes {
  std::mutex mutex;
  std::condition_variable none;
  std::size_t count = 0;

  void add() {
    std::lock_guard lock(mutex);
    ++count;
  }
  void remove() {
    std::lock_guard lock(mutex);
    if (--count == 0) none.notify_all();
  }
};

RunningDecodes& running_decodes() {
  static RunningDecodes running;
  return running;
}

// The UI-thread side of one load; touched on the UI thread only.
struct LoadState {
  bool cancelled = false;
  std::function<void(SharedBannerImage)> done;
};

class ThreadLoad final : public BannerArtLoad {
 public:
  explicit ThreadLoad(std::shared_ptr<LoadState> state) : state_(std::move(state)) {}
  ~ThreadLoad() override { state_->cancelled = true; }

 private:
  std::shared_ptr<LoadState> state_;
};

}  // namespace

void ThreadBannerArtLoader::lower_to_below_normal() {
  lower_current_thread_priority();
}

ThreadBannerArtLoader::ThreadBannerArtLoader(std::function<void()> lower_priority, Decode decode)
    : lower_priority_(std::move(lower_priority)),
      decode_(std::move(decode)),
      receiver_(std::make_unique<QObject>()),
      mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->receiver = receiver_.get();
}

ThreadBannerArtLoader::~ThreadBannerArtLoader() {
  {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
  }
  for (auto& [id, thread] : threads_) thread.join();
}

void ThreadBannerArtLoader::wait_for_every_decode() {
  RunningDecodes& running = running_decodes();
  std::unique_lock lock(running.mutex);
  running.none.wait(lock, [&running] { return running.count == 0; });
}

void ThreadBannerArtLoader::join(uint64_t id) {
  const auto it = threads_.find(id);
  if (it == threads_.end()) return;
  it->second.join();
  threads_.erase(it);
}

std::unique_ptr<BannerArtLoad> ThreadBannerArtLoader::start(
    std::string path, BannerDecodeSize size, std::function<void(SharedBannerImage)> done) {
  auto state = std::make_shared<LoadState>();
  state->done = std::move(done);
  const uint64_t id = ++next_id_;
  // The thread owns copies of the path and of the two functions; it never touches `state`
  // beyond carrying it back to the UI thread.
  running_decodes().add();
  std::function<void()> work = [this, id, path = std::move(path), size, state, mailbox = mailbox_,
                                lower = lower_priority_, decode = decode_]() mutable {
    if (lower) lower();
    SharedBannerImage image;
    try {
      image = decode(path, size);
    } catch (...) {
      image = nullptr;  // an unexpected failure is a failed decode
    }
    std::lock_guard lock(mailbox->mutex);
    if (!mailbox->receiver) return;
    // Runs on the UI thread; `this` is alive there since the receiver is.
    QMetaObject::invokeMethod(
        mailbox->receiver,
        [this, id, state = std::move(state), image = std::move(image)]() mutable {
          join(id);
          if (state->cancelled) return;
          auto done = std::move(state->done);
          done(std::move(image));
        },
        Qt::QueuedConnection);
  };
  try {
    threads_.emplace(id, std::thread([work = std::move(work)]() mutable {
                       work();
                       // The work's copies (the image among them) are released before the count
                       // says it ended.
                       work = nullptr;
                       running_decodes().remove();
                     }));
  } catch (...) {
    running_decodes().remove();
    throw;
  }
  return std::make_unique<ThreadLoad>(std::move(state));
}

}  // namespace th
