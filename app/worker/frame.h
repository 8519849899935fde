#pragma once
// The frame every background thread and one-shot job runs in. It owns the job's sender and a
// complete fallback message made by the starter before the thread starts. The first thing the
// frame does is lower the thread's priority below normal; then it runs the body, which posts
// its results itself. An unexpected failure of the body (an exception escaping it) is caught
// here: the fallback is posted once, after whatever the body had already posted, and the thread
// ends. An error the body returns as a result is never a failure of the frame: it travels in
// the body's own messages.

#include <functional>

#include "app/worker/worker_message.h"

namespace th {

using JobBody = std::function<void(const WorkerSender& sender)>;

// Starts a detached thread running `run`; false when the system refused to create it.
using ThreadStarter = std::function<bool(std::function<void()> run)>;

// Runs the frame on the calling thread; the sender is dropped when it returns.
void run_job_frame(WorkerSender sender, WorkerMessage fallback, const JobBody& body);

// The system's threads, detached, never joined.
ThreadStarter system_thread_starter();

// Runs the frame on a new thread. False when the thread could not be created: the body never
// ran and the fallback was posted in its place.
bool spawn_job_frame(WorkerSender sender, WorkerMessage fallback, JobBody body,
                     const ThreadStarter& start = system_thread_starter());

}  // namespace th
