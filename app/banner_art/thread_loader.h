#pragma once
// Decodes banner art on short-lived threads of their own, one per load, each lowered to
// below-normal priority before it reads the file (a thread cannot take its priority back up, so
// no thread is reused), and hands the result to the UI thread through its event loop.
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "app/banner_art/state/banner_art.h"

namespace th {

class ThreadBannerArtLoader final : public BannerArtLoader {
 public:
  using Decode = std::function<SharedBannerImage(const std::string& path, BannerDecodeSize size)>;

  // Lowers the calling thread to below-normal priority; a refusal leaves it as it is.
  static void lower_to_below_normal();

  // `lower_priority` runs first on each decode thread (by default it lowers the thread to
  // below normal); `decode` reads and decodes the file at the size asked. Built on the UI thread,
  // whose event loop receives the results.
  explicit ThreadBannerArtLoader(
      std::function<void()> lower_priority = lower_to_below_normal,
      Decode decode = [](const std::string& path, BannerDecodeSize size) {
        return decode_banner_art(path, size);
      });
  // Waits for the decodes still running; their results are dropped.
  ~ThreadBannerArtLoader() override;

  std::unique_ptr<BannerArtLoad> start(std::string path, BannerDecodeSize size,
                                       std::function<void(SharedBannerImage)> done) override;

  // Decode threads not yet joined.
  std::size_t threads() const { return threads_.size(); }

  // Blocks until no decode thread of any loader runs its work any more (a thread past it only
  // ends). The end of the program waits for this, since it does not destroy the loaders.
  static void wait_for_every_decode();

 private:
  struct Mailbox {
    std::mutex mutex;
    QObject* receiver = nullptr;  // null once the loader is gone
  };

  void join(uint64_t id);

  std::function<void()> lower_priority_;
  Decode decode_;
  std::unique_ptr<QObject> receiver_;
  std::shared_ptr<Mailbox> mailbox_;
  std::map<uint64_t, std::thread> threads_;
  uint64_t next_id_ = 0;
};

}  // namespace th
