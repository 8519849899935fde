#pragma once
// The last step of a test binary. The leak check that runs at the exit of a sanitizer build stops
// every thread and reads its stack: a thread that is on its way out meanwhile (a detached job
// that just ended, a Qt thread whose wait() returned before the system thread was gone) makes the
// check itself crash after every test passed. So a test binary ends only once each of its other
// threads has ended or sleeps in the kernel (blocked on a lock, a condition, a read).
#include <chrono>
#include <string>

namespace th::test {

// Polls the process's threads until every one but the caller has ended or sleeps. False when
// some still run after `limit`; `running` then names them (their thread names).
bool wait_for_other_threads_to_settle(std::chrono::milliseconds limit, std::string* running);

// What a test binary's main returns: `code` when the threads settled (in a sanitizer build the
// leak check has run then); otherwise 1 after a note on standard error naming the threads still
// running.
int end_test_binary(int code);

}  // namespace th::test
