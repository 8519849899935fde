#pragma once
// For tests that must know another thread has reached a wait: a test that releases a lock or
// posts a value before the other thread even got there tests a different order than it means to.
#include <sys/types.h>

#include <chrono>

namespace th::test {

// The system's id of the calling thread.
pid_t current_thread_id();

// Polls until the thread `tid` of this process sleeps in a futex wait: blocked on a mutex or a
// condition variable. False when the thread ended or still runs after `limit`.
bool wait_until_blocked(pid_t tid, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace th::test
