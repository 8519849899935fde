#include "app/worker/frame.h"

#include <memory>
#include <system_error>
#include <thread>

#include "platform/thread_priority/thread_priority.h"

namespace th {

void run_job_frame(WorkerSender sender, WorkerMessage fallback, const JobBody& body) {
  // A refusal leaves the thread at its priority; the job runs all the same.
  (void)lower_current_thread_priority();
  bool failed = false;
  try {
    body(sender);
  } catch (...) {
    failed = true;  // the failure itself is dropped; only the fallback tells of it
  }
  if (failed) (void)sender.send(std::move(fallback));  // a closed channel drops it
}

ThreadStarter system_thread_starter() {
  return [](std::function<void()> run) {
    try {
      std::thread(std::move(run)).detach();
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  };
}

bool spawn_job_frame(WorkerSender sender, WorkerMessage fallback, JobBody body,
                     const ThreadStarter& start) {
  struct Job {
    WorkerSender sender;
    WorkerMessage fallback;
    JobBody body;
  };
  // Shared so that the job is released on whichever side ends up holding it last.
  auto job = std::make_shared<Job>(Job{std::move(sender), std::move(fallback), std::move(body)});
  const bool started = start([job]() mutable {
    Job taken = std::move(*job);
    job.reset();
    run_job_frame(std::move(taken.sender), std::move(taken.fallback), taken.body);
  });
  // Not started: no other copy of the job exists any more, so it is ours to answer for.
  if (!started) (void)job->sender.send(std::move(job->fallback));
  return started;
}

}  // namespace th
