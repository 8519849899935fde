#pragma once
// Pacers of the long jobs' progress posts, so that a job cannot flood the window with redraws.
//
// DataChangedPacer (the champion art job's change hook): the first change is posted at once,
// later changes at most once per second, and a change not yet posted when the job ends is
// posted by `finish`. A job that reports no change posts nothing.
//
// ImportProgressPacer (the import's progress hook): the first report is posted at once, later
// ones only when at least one whole second passed since the last post. There is no final post:
// the import's own result message follows.

#include <cstdint>
#include <optional>
#include <string>

#include "app/worker/worker_message.h"
#include "core/util/clock.h"

namespace th {

class DataChangedPacer {
 public:
  static constexpr Millis kInterval{1000};

  DataChangedPacer(const WorkerSender& sender, const Clock& clock)
      : sender_(sender), clock_(clock) {}

  // Called by the job with whether something changed.
  void operator()(bool changed);
  // Called once after the job returned: posts the change still pending, if any.
  void finish();
  bool pending() const { return pending_; }

 private:
  void post();

  const WorkerSender& sender_;
  const Clock& clock_;
  std::optional<MonoTime> last_post_;
  bool pending_ = false;
};

class ImportProgressPacer {
 public:
  ImportProgressPacer(const WorkerSender& sender, const Clock& clock, std::string puuid)
      : sender_(sender), clock_(clock), puuid_(std::move(puuid)) {}

  void operator()(uint64_t done, uint64_t total);

 private:
  const WorkerSender& sender_;
  const Clock& clock_;
  std::string puuid_;
  std::optional<MonoTime> last_post_;
};

}  // namespace th
