/*
 * Decides whether this process may run by taking two named mutexes in a fixed order: first the
 * starting one, waited on until the settings' deadline, then the instance one, tried without
 * blocking. When another copy holds the instance mutex, this process sends its id to that copy's
 * window socket and polls both the mutex and the answer until the deadline. Once the starting
 * mutex is held, every path that gives up releases it and closes the instance handle, so only a
 * guard with run set keeps either. The running copy serves these requests through ReopenHandler,
 * which restores its window through WindowOperations.
 */
#include "app/main/single_instance.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "platform/instance/runtime_folder.h"

namespace th::app {

namespace {

using platform::NamedMutex;
using platform::WaitStatus;
using Clock = std::chrono::steady_clock;

// The guard with run false and empty mutexes, so the caller ends without owning anything.
InstanceGuard do_not_run() {
  return {};
}

// Failures still yield the do-not-run guard, so callers handle errors and time-outs alike and only
// the diagnostics line differs.
InstanceGuard failure_exit(std::ostream& diagnostics, const std::string& text) {
  diagnostics << "Failed to check for a running instance: " << text << '\n';
  return do_not_run();
}

// Ownership of both acquired mutexes moves into the guard; the holder releases them later with
// release_and_close_mutex.
InstanceGuard run(NamedMutex instance, NamedMutex starting) {
  return {true, std::move(instance), std::move(starting)};
}

// A non-empty folder from the settings is used as is; otherwise the session runtime folder is
// used, and its error text is copied into error for the caller's message.
std::string folder_of(const InstanceSettings& settings, std::string& error) {
  if (!settings.folder.empty()) return settings.folder;
  const platform::FolderResult folder = platform::runtime_folder();
  if (!folder.ok()) error = folder.error;
  return folder.path;
}

// Step 8: the instance mutex alone.
InstanceGuard wait_for_instance(NamedMutex instance, NamedMutex starting,
                                std::chrono::milliseconds wait, std::ostream& diagnostics) {
  // Used when no request could be sent, so only the mutex can settle the outcome. It blocks on the
  // instance mutex for the whole wait, and acquiring it means the other copy ended in the
  // meantime.
  const platform::WaitOutcome waited = instance.wait(wait);
  if (waited.status == WaitStatus::Acquired) return run(std::move(instance), std::move(starting));
  // On a lost or failed wait, the instance handle is dropped and the starting mutex is given back,
  // so a later copy can run its own check.
  instance.close();
  release_and_close_mutex(starting);
  if (waited.status == WaitStatus::TimedOut) return do_not_run();
  return failure_exit(diagnostics, waited.error);
}

}  // namespace

InstanceGuard acquire_single_instance(const InstanceSettings& settings, std::ostream& diagnostics) {
  std::string error;
  const std::string folder = folder_of(settings, error);
  // An empty folder is a failure; error then holds the runtime folder lookup's reason.
  if (folder.empty()) return failure_exit(diagnostics, error);

  NamedMutex starting = NamedMutex::open(folder, std::string(kStartingMutexName), error);
  if (!starting.is_open()) return failure_exit(diagnostics, error);
  // A copy that is still loading holds the starting mutex until its first window is open. This
  // copy therefore waits up to settings.wait (5000 ms by default) instead of checking before that
  // window's listener exists.
  const platform::WaitOutcome started = starting.wait(settings.wait);
  // Timed out: another copy is still starting. Nothing was acquired, so there is nothing to
  // release.
  if (started.status == WaitStatus::TimedOut) return do_not_run();
  if (started.status != WaitStatus::Acquired) return failure_exit(diagnostics, started.error);

  NamedMutex instance = NamedMutex::open(folder, std::string(kInstanceMutexName), error);
  if (!instance.is_open()) {
    release_and_close_mutex(starting);
    return failure_exit(diagnostics, error);
  }
  // Acquired means no copy is running, so this process becomes the instance while it still holds
  // starting.
  const platform::WaitOutcome free = instance.try_acquire();
  if (free.status == WaitStatus::Acquired) return run(std::move(instance), std::move(starting));
  if (free.status == WaitStatus::Failed) {
    instance.close();
    release_and_close_mutex(starting);
    return failure_exit(diagnostics, free.error);
  }

  // Another copy runs: ask its window.
  const uint32_t own_pid =
      settings.own_pid != 0 ? settings.own_pid : static_cast<uint32_t>(::getpid());
  // own_pid comes from the settings when non-zero (tests set it) and from getpid() otherwise.
  platform::ReopenConnection request =
      platform::send_reopen_request(folder, std::string(kWindowMarkName), own_pid);
  if (request.status != platform::ReopenSend::Sent)
    return wait_for_instance(std::move(instance), std::move(starting), settings.wait, diagnostics);

  // Step 7: the instance mutex first, then the answer, until the deadline. Neither has a
  // common wait with the other, so both are polled with a pause that grows to 16 ms.
  const auto deadline = Clock::now() + settings.wait;
  // Cleared when the listener hangs up without answering; from then on the loop sleeps instead of
  // polling the socket.
  bool answer_possible = true;
  // The pause doubles each turn, 1, 2, 4, 8, 16, 16 … ms, and is capped by the time left.
  int pause_ms = 1;
  for (;;) {
    // The mutex is checked before the answer on each turn, so a copy that exits while the request
    // is pending lets this one run.
    const platform::WaitOutcome mine = instance.try_acquire();
    if (mine.status == WaitStatus::Acquired) return run(std::move(instance), std::move(starting));
    if (mine.status == WaitStatus::Failed) {
      instance.close();
      release_and_close_mutex(starting);
      return failure_exit(diagnostics, mine.error);
    }
    if (answer_possible) {
      // Answered means the running copy brought its window forward, so this copy ends without
      // running.
      const platform::AnswerState answer = platform::read_answer(request.connection.get());
      if (answer == platform::AnswerState::Answered) {
        instance.close();
        release_and_close_mutex(starting);
        return do_not_run();
      }
      // A listener that hung up unanswered leaves only the mutex to wait for.
      if (answer == platform::AnswerState::Closed) answer_possible = false;
    }
    const auto now = Clock::now();
    // The deadline is checked after both checks, so even a zero wait gets one try of each.
    if (now >= deadline) break;
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
    // Example: with 3 ms left and pause_ms at 16, the pause is 3 ms. A sub-millisecond remainder
    // truncates to 0 and is raised to 1.
    const int pause = std::max(1, std::min(pause_ms, left));
    if (answer_possible) {
      // poll returns early once the answer is readable; its result is ignored because the next
      // turn reads the answer anyway.
      pollfd waiting{request.connection.get(), POLLIN, 0};
      (void)::poll(&waiting, 1, pause);
    } else {
      ::usleep(static_cast<useconds_t>(pause) * 1000);
    }
    pause_ms = std::min(pause_ms * 2, 16);
  }
  // The deadline passed with neither the mutex nor an answer, so this copy gives up silently.
  instance.close();
  release_and_close_mutex(starting);
  return do_not_run();
}

InstanceGuard acquire_single_instance() {
  return acquire_single_instance(InstanceSettings{}, std::cerr);
}

void release_and_close_mutex(platform::NamedMutex& mutex) {
  platform::release_and_close(mutex);
}

// This form expects the arguments without the program name, while the argc/argv form checks
// argv[1].
bool started_at_logon(const std::vector<std::string>& arguments) {
  return !arguments.empty() && arguments[0] == "--logon";
}

bool started_at_logon(int argc, const char* const* argv) {
  return argc > 1 && std::string_view(argv[1]) == "--logon";
}

void restore_on_reopen(WindowOperations& window, platform::ReopenRequest& request) {
  // For a destroyed window the request stays unanswered, and the requester falls back on the mutex
  // or its deadline.
  if (!window.has_reopen_mark()) return;
  window.leave_notification_area();
  if (window.is_minimized()) {
    window.restore();
  } else {
    window.show();
  }
  window.bring_to_front();
  // The mark is read again after the window calls, and the answer is sent only while it is still
  // set.
  if (window.has_reopen_mark()) request.answer();
}

void ReopenHandler::handle_pending() {
  // Each readable turn may hold several connections; a refused one is simply dropped.
  for (int i = 0; i < 16; ++i) {
    // A zero-timeout poll tests for a pending connection without blocking. The loop stops as soon
    // as none is waiting, and it serves at most 16 connections per call.
    pollfd waiting{listener_.native_handle(), POLLIN, 0};
    if (::poll(&waiting, 1, 0) != 1) return;
    // A refused or malformed request yields nothing and is skipped.
    auto request = listener_.accept_request();
    if (request) restore_on_reopen(*window_, *request);
  }
}

std::optional<ReopenHandler> install_reopen_handler(WindowOperations& window,
                                                    std::ostream& diagnostics,
                                                    const std::string& folder,
                                                    platform::PeerCredentialReader peers) {
  std::string error;
  std::string where = folder;
  // An empty folder selects the runtime folder; any lookup error is kept for the message below.
  if (where.empty()) {
    const platform::FolderResult runtime = platform::runtime_folder();
    where = runtime.path;
    error = runtime.error;
  }
  if (!where.empty()) {
    platform::ReopenListener listener = platform::ReopenListener::listen(
        where, std::string(kWindowMarkName), error, std::move(peers));
    if (listener.is_open()) return ReopenHandler(std::move(listener), window);
  }
  // Reached when no folder was found or listening failed; error holds whichever reason applies.
  diagnostics << "Failed to publish the window: " << error << '\n';
  return std::nullopt;
}

}  // namespace th::app
