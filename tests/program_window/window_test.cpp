// The program's window on a real X server (Xvfb): its title and size, a screenshot, and the close
// button with and without a notification-area host (trayer) on that display.

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

// An X server of its own; not started when Xvfb is missing or fails.
class XServer {
 public:
  explicit XServer(const fs::path& root) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    process_ =
        std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen",
                                                           "0", "1600x1000x24", "-nolisten", "tcp"},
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
  void start_tray_host() {
    tray_ = std::make_unique<Process>(
        std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                 "pixel", "--width", "120", "--height", "24"},
        [&] {
          auto env = base_environment(root_);
          env.push_back("DISPLAY=" + x_->display());
          return env;
        }());
    ASSERT_TRUE(tray_->started()) << "trayer is part of the set-up";
  }

  std::unique_ptr<XServer> x_;
  std::unique_ptr<Process> tray_;
};

TEST_F(Window, OpensTitledAtItsSizeAndCloseWithoutTrayHostKeepsIt) {
  Process& program = start();
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("window visible", "ok true"));
  EXPECT_EQ(driver.ask("window title"), "ok Tallyhorn");
  EXPECT_EQ(driver.ask("window width"), "ok 1280");
  EXPECT_EQ(driver.ask("window height"), "ok 860");
  fs::create_directories(TH_SCREENS_DIR);
  const fs::path shot = fs::path(TH_SCREENS_DIR) / "program_window.png";
  ASSERT_TRUE(driver.answers("grab " + shot.string(), "ok"));
  EXPECT_GT(fs::file_size(shot), 1000u);

  // No notification area: a close to the tray shows the warning, and the window stays.
  EXPECT_EQ(driver.ask("windows"), "ok Tallyhorn");
  ASSERT_EQ(driver.ask("click close"), "ok");
  EXPECT_TRUE(driver.answers("windows", "ok Tallyhorn|Tallyhorn"))  // the warning's own window
      << driver.ask("windows");
  EXPECT_EQ(driver.ask("window visible"), "ok true");
  EXPECT_TRUE(program.running());
}

TEST_F(Window, WithATrayHostCloseHidesAndQuitEnds) {
  start_tray_host();
  if (HasFatalFailure()) return;
  // The program finds the host only once the host owns the tray selection: a program started
  // before that warns at the close instead of hiding, and is started again.
  Process* program = nullptr;
  Driver driver(driver_socket());
  ASSERT_TRUE(eventually(
      [&] {
        if (program) program->kill();
        driver.disconnect();
        program = &start();
        if (!driver.answers("window visible", "ok true")) return false;
        if (driver.ask("click close") != "ok") return false;
        return driver.answers("window visible", "ok false", 3s);
      },
      kLimit))
      << "tray host running: " << tray_->running() << ", windows: " << driver.ask("windows");
  EXPECT_EQ(driver.ask("windows").find('|'), std::string::npos) << "no warning";
  EXPECT_TRUE(program->running());
  ASSERT_EQ(driver.ask("menu Quitter"), "ok");
  EXPECT_EQ(program->wait(), std::optional<int>(0));
}

}  // namespace
}  // namespace th::program
