#include "app/release/update_check_job.h"

#include <memory>

#include "platform/thread_priority/thread_priority.h"

namespace th::release {

void run_update_check(bool beta, const UpdateSender& sender, UpdateCheckOutcome fallback,
                      const UpdateChecker& check) {
  // A refusal leaves the thread at its priority; the check runs all the same.
  (void)lower_current_thread_priority();
  std::optional<UpdateCheckOutcome> outcome;
  try {
    outcome = UpdateCheckOutcome{check(beta), beta};
  } catch (...) {
    outcome.reset();  // the failure itself is dropped; only the fallback tells of it
  }
  (void)sender.send(outcome ? std::move(*outcome) : std::move(fallback));
}

bool spawn_update_check(bool beta, UpdateSender reply, const ThreadStarter& start,
                        UpdateChecker check) {
  struct Job {
    bool beta;
    UpdateSender sender;
    UpdateCheckOutcome fallback;
    UpdateChecker check;
  };
  auto job = std::make_shared<Job>(
      Job{beta, std::move(reply),
          UpdateCheckOutcome{UpdateCheckError{std::string(kCheckInterruptedText)}, beta},
          std::move(check)});
  const bool started = start([job]() mutable {
    Job taken = std::move(*job);
    job.reset();
    run_update_check(taken.beta, taken.sender, std::move(taken.fallback), taken.check);
  });
  // Not started: no other copy of the job exists any more, so it is ours to answer for.
  if (!started) (void)job->sender.send(std::move(job->fallback));
  return started;
}

}  // namespace th::release
