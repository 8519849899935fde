// A copy of the program as far as the single-instance guard goes:
//   instance_helper {folder} {wait ms} {role}
// Roles: "first" (runs, opens its window: listens for reopen requests and prints "reopened {pid}"
// for each, released starting mutex), "loading" (runs and keeps loading: holds the starting
// mutex), "windowless" (runs without a window), "crash" (runs, then is killed while holding both
// mutexes), "second" (only the check). A running role prints "ready" and lasts until its
// standard input closes. Exit code: 0 when the check said do not run, 10 for "second" when it
// said run, 20 when a running role could not run.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/main/single_instance.h"

namespace {

class PrintingWindow final : public th::app::WindowOperations {
 public:
  bool has_reopen_mark() const override { return true; }
  void leave_notification_area() override {}
  bool is_minimized() const override { return false; }
  void restore() override {}
  void show() override {}
  void bring_to_front() override { std::cout << "reopened" << std::endl; }
};

void wait_for_stdin_end(const th::app::ReopenHandler* handler) {
  for (;;) {
    pollfd fds[2] = {{0, POLLIN, 0}, {handler ? handler->native_handle() : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents != 0) {
      char byte;
      if (::read(0, &byte, 1) <= 0) return;
    }
    if (handler && fds[1].revents != 0)
      const_cast<th::app::ReopenHandler*>(handler)->handle_pending();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  th::app::InstanceSettings settings;
  settings.folder = argv[1];
  settings.wait = std::chrono::milliseconds(std::atoi(argv[2]));
  const std::string role = argv[3];
  th::app::InstanceGuard guard = th::app::acquire_single_instance(settings, std::cerr);
  if (role == "second") return guard.run ? 10 : 0;
  if (!guard.run) return 20;
  if (role == "crash") ::kill(::getpid(), SIGKILL);

  PrintingWindow window;
  std::optional<th::app::ReopenHandler> handler;
  if (role == "first") {
    handler = th::app::install_reopen_handler(window, std::cerr, settings.folder);
    if (!handler) return 21;
  }
  if (role != "loading") th::app::release_and_close_mutex(guard.starting);
  std::cout << "ready" << std::endl;
  wait_for_stdin_end(handler ? &*handler : nullptr);
  th::app::release_and_close_mutex(guard.instance);
  return 0;
}
