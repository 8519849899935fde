/*
 * Each pacer compares monotonic time with its last post; the change pacer keeps a pending flag, so
 * a held-back change waits for a later call or for finish.
 */
#include "app/worker/pacing.h"

#include <chrono>

namespace th {

void DataChangedPacer::operator()(bool changed) {
  pending_ = pending_ || changed;
  if (!pending_) return;
  if (last_post_ && clock_.monotonic() - *last_post_ < kInterval) return;
  post();
}

void DataChangedPacer::finish() {
  if (pending_) post();
}

void DataChangedPacer::post() {
  last_post_ = clock_.monotonic();
  pending_ = false;
  (void)sender_.send(msg::DataChanged{});
}

void ImportProgressPacer::operator()(uint64_t done, uint64_t total) {
  const MonoTime now = clock_.monotonic();
  // Whole seconds: 999 ms since the last post truncates to 0 and is dropped, while 1000 ms posts.
  if (last_post_ &&
      std::chrono::duration_cast<std::chrono::seconds>(now - *last_post_).count() == 0) {
    return;
  }
  last_post_ = now;
  (void)sender_.send(msg::ImportProgress{puuid_, done, total});
}

}  // namespace th
