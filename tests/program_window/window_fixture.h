#pragma once
// The program's window on an X server of its own (Xvfb), with a notification-area host (trayer)
// on that display when a test starts one.

#include <xcb/xcb.h>

#include <cstdlib>

#include "tests/program/program_fixture.h"

namespace th::program {

// Waits until a client of `display` owns the notification-area selection of its screen, the one
// the program's tray icon docks with. One connection asks all along: an X server resets when its
// last client leaves, and a host connecting during that reset cannot open the display.
inline bool wait_for_tray_selection(const std::string& display) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return false;
  }
  const std::string name = fill("_NET_SYSTEM_TRAY_S{}", screen);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
      nullptr);
  const bool owned = atom != nullptr && eventually([&] {
                       xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                           connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
                       const bool found = owner != nullptr && owner->owner != XCB_NONE;
                       std::free(owner);
                       return found;
                     });
  std::free(atom);
  xcb_disconnect(connection);
  return owned;
}

// An X server of its own; not started when Xvfb is missing or fails. It never resets (-noreset):
// a reset when the last client leaves (the test's own probe, a host that ends) would refuse the
// clients that connect meanwhile.
class XServer {
 public:
  explicit XServer(const fs::path& root) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    process_ = std::make_unique<Process>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp", "-noreset"},
        base_environment(root), Process::Io{-1, out[1], -1});
    ::close(out[1]);
    const std::string number = read_line(out[0], kLimit);
    ::close(out[0]);
    if (!number.empty() && process_->running()) display_ = ":" + number;
  }
  ~XServer() { process_.reset(); }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Process> process_;
  std::string display_;
};

class Window : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    x_ = std::make_unique<XServer>(root_);
    if (x_->display().empty()) GTEST_SKIP() << "Xvfb cannot start here";
    extra_env_["DISPLAY"] = x_->display();
    extra_env_["QT_QPA_PLATFORM"] = "xcb";
    extra_env_["QT_QUICK_BACKEND"] = "software";
    // The settings ask for the notification area.
    write_config("close_to_tray = true\ntray_notice_shown = true\n");
  }
  void TearDown() override {
    tray_.reset();
    programs_.clear();
    x_.reset();
    ProgramTest::TearDown();
  }

  // Starts a notification-area host on the display and waits until it owns the tray selection.
  // Its output goes to a log printed when the test fails.
  void start_tray_host() {
    const fs::path log = root_ / fill("trayer-{}.log", logs_.size());
    logs_.push_back(log);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    tray_ = std::make_unique<Process>(
        std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                 "pixel", "--width", "120", "--height", "24"},
        [&] {
          auto env = base_environment(root_);
          env.push_back("DISPLAY=" + x_->display());
          return env;
        }(),
        Process::Io{-1, out, out});
    ::close(out);
    ASSERT_TRUE(tray_->started()) << "trayer is part of the set-up";
    // The program looks for the host when a close asks for the tray: a close before the host
    // owns the selection warns instead of hiding.
    ASSERT_TRUE(wait_for_tray_selection(x_->display()))
        << "the tray host owns the selection (host running: " << tray_->running() << ")";
  }

  // The first run's key screen: the key typed and saved, then the page.
  void save_key(Driver& driver) {
    ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
    ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
    ASSERT_EQ(driver.ask("click save"), "ok");
    ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");
  }

  // A close that hides the window in the notification area (the host started by
  // start_tray_host, which waits until it owns the tray selection).
  bool close_to_tray(Driver& driver) {
    return driver.ask("click close") == "ok" && driver.answers("window visible", "ok false");
  }

  std::unique_ptr<XServer> x_;
  std::unique_ptr<Process> tray_;
};

}  // namespace th::program
