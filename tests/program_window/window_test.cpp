// The program's window on a real X server (Xvfb): its title and size, a screenshot, and the close
// button with and without a notification-area host (trayer) on that display.

#include "tests/program_window/window_fixture.h"

namespace th::program {
namespace {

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
  Process& program = start();
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("window visible", "ok true"));
  ASSERT_TRUE(close_to_tray(driver)) << "windows: " << driver.ask("windows");
  EXPECT_EQ(driver.ask("windows").find('|'), std::string::npos) << "no warning";
  EXPECT_TRUE(program.running());
  ASSERT_EQ(driver.ask("menu Quitter"), "ok");
  EXPECT_EQ(program.wait(), std::optional<int>(0));
}

}  // namespace
}  // namespace th::program
