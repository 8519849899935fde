#pragma once
// One copy of the program per user session. A copy that starts while another runs asks the
// running copy to bring its window to the front and ends.
//
// Two named mutexes: "starting", held from the check until the first window is open, so a
// second copy waits while the first one is still loading; "instance", held by the running copy
// until its event loop ends. The running copy's window listens on the reopen socket (named after
// the window's mark); a second copy sends its process id there and waits up to 5000 ms for the
// answer or for the instance mutex.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance/named_mutex.h"
#include "platform/instance/reopen_socket.h"

namespace th::app {

inline constexpr std::string_view kStartingMutexName = "quorvel.tallyhorn.starting";
inline constexpr std::string_view kInstanceMutexName = "quorvel.tallyhorn.instance";
inline constexpr std::string_view kWindowMarkName = "quorvel.tallyhorn.main-window";
inline constexpr std::chrono::milliseconds kInstanceWait{5000};

// Where the objects live and who asks (tests use their own folder and shorter waits).
struct InstanceSettings {
  std::string folder;  // empty: the runtime folder of the session
  std::chrono::milliseconds wait = kInstanceWait;
  uint32_t own_pid = 0;  // 0: this process
};

// The outcome of the check. With `run`, this process owns both mutexes; its holder releases
// them explicitly (`release_and_close_mutex`), the starting one once the first window is open
// and the instance one after the event loop.
struct InstanceGuard {
  bool run = false;
  platform::NamedMutex instance;
  platform::NamedMutex starting;
};

// The whole check. Never fails: a failure prints "Failed to check for a running instance: {}"
// on `diagnostics` and gives do not run; time-outs give do not run silently.
InstanceGuard acquire_single_instance(const InstanceSettings& settings, std::ostream& diagnostics);
InstanceGuard acquire_single_instance();

// Releases a mutex this process owns (a failure is ignored) and closes its handle.
void release_and_close_mutex(platform::NamedMutex& mutex);

// True when the first argument is exactly "--logon".
bool started_at_logon(const std::vector<std::string>& arguments);
bool started_at_logon(int argc, const char* const* argv);

// What the reopen answer does to a root window; the window layer implements it.
class WindowOperations {
 public:
  virtual ~WindowOperations() = default;
  // Whether the window still carries its mark (it is dropped when the window is destroyed).
  virtual bool has_reopen_mark() const = 0;
  // When the window sits in the notification area: removes the icon (clears its shown flag).
  virtual void leave_notification_area() = 0;
  virtual bool is_minimized() const = 0;
  // Restores a minimised window to its size and place.
  virtual void restore() = 0;
  virtual void show() = 0;
  // Raises the window and gives it the focus.
  virtual void bring_to_front() = 0;
};

// The running copy's answer to one request: nothing for a window without its mark; otherwise
// out of the notification area, restored (when minimised) or shown, brought to the front, and
// the requester answered while the mark is still set.
void restore_on_reopen(WindowOperations& window, platform::ReopenRequest& request);

// The reopen listener of a root window. The window layer watches `native_handle()` and calls
// `handle_pending` when it becomes readable.
class ReopenHandler {
 public:
  ReopenHandler(platform::ReopenListener listener, WindowOperations& window)
      : listener_(std::move(listener)), window_(&window) {}

  int native_handle() const { return listener_.native_handle(); }
  // Serves the waiting requests (refused peers and malformed requests are dropped).
  void handle_pending();

 private:
  platform::ReopenListener listener_;
  WindowOperations* window_;
};

// Starts listening for `window`. A failure prints "Failed to publish the window: {}" and gives
// none: the window then works without reopen support.
std::optional<ReopenHandler> install_reopen_handler(
    WindowOperations& window, std::ostream& diagnostics, const std::string& folder = {},
    platform::PeerCredentialReader peers = platform::kernel_peer_credentials);

}  // namespace th::app
