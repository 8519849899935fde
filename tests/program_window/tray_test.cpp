// Close to tray under a real notification-area host (trayer on Xvfb): the settings turning it
// off and on while the program runs, with a second start in between; the one-time balloon of a
// tray turned on from the settings; and a host that goes away while the window is in it.

#include "tests/program_window/window_fixture.h"

namespace th::program {
namespace {

class CloseToTray : public Window {
 protected:
  // The settings screen's close-to-tray checkbox, clicked until it shows `on`.
  void set_close_to_tray(Driver& driver, bool on) {
    ASSERT_EQ(driver.ask("click close-to-tray"), "ok");
    ASSERT_TRUE(driver.answers("get close-to-tray value", on ? "ok true" : "ok false"));
  }

  // A second copy of the program: it asks the running one to come forward and ends.
  void second_start(Driver& driver) {
    Process& second = start();
    EXPECT_EQ(second.wait(), std::optional<int>(0));
    EXPECT_TRUE(driver.answers("window visible", "ok true"));
  }
};

TEST_F(CloseToTray, SecondStartsFollowTheTrayModeAsTheSettingsChangeIt) {
  start_tray_host();
  if (HasFatalFailure()) return;
  Process& program = start();
  Driver driver(driver_socket());
  save_key(driver);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(close_to_tray(driver)) << driver.ask("windows");
  ASSERT_EQ(driver.ask("menu Ouvrir"), "ok");
  ASSERT_TRUE(driver.answers("window visible", "ok true"));

  // Off in the settings: the mode the program started with is gone.
  ASSERT_EQ(driver.ask("click settings"), "ok");
  set_close_to_tray(driver, false);
  second_start(driver);
  EXPECT_TRUE(program.running());

  // On again: a new mode, which a second start takes the window out of.
  set_close_to_tray(driver, true);
  ASSERT_TRUE(close_to_tray(driver));
  second_start(driver);
  EXPECT_TRUE(program.running());
  // Out of the notification area: the next close goes there again.
  ASSERT_TRUE(close_to_tray(driver));
  ASSERT_EQ(driver.ask("menu Quitter"), "ok");
  EXPECT_EQ(program.wait(), std::optional<int>(0));
}

TEST_F(CloseToTray, TurnedOnFromTheSettingsTheFirstCloseShowsTheBalloonOnce) {
  write_config("close_to_tray = false\ntray_notice_shown = false\n");
  start_tray_host();
  if (HasFatalFailure()) return;
  Process& program = start();
  Driver driver(driver_socket());
  save_key(driver);
  if (HasFatalFailure()) return;
  ASSERT_EQ(driver.ask("click settings"), "ok");
  set_close_to_tray(driver, true);
  ASSERT_TRUE(close_to_tray(driver)) << driver.ask("windows");
  // The balloon was shown: the settings remember it.
  EXPECT_TRUE(eventually([&] {
    return read_file(data_folder() / "config.toml").find("tray_notice_shown = true") !=
           std::string::npos;
  })) << read_file(data_folder() / "config.toml");
  EXPECT_TRUE(program.running());
}

TEST_F(CloseToTray, AHostThatGoesAwayGivesTheWindowBackWithTheWarning) {
  start_tray_host();
  if (HasFatalFailure()) return;
  Process& program = start();
  Driver driver(driver_socket());
  ASSERT_TRUE(driver.answers("window visible", "ok true"));
  ASSERT_TRUE(close_to_tray(driver)) << driver.ask("windows");
  EXPECT_EQ(driver.ask("windows").find('|'), std::string::npos) << "no warning";

  // The host ends: the icon cannot be put back, so the window comes back with the warning.
  tray_->kill();
  EXPECT_TRUE(driver.answers("window visible", "ok true"));
  EXPECT_TRUE(driver.answers("windows", "ok Tallyhorn|Tallyhorn")) << driver.ask("windows");

  // A new host: the window goes there again.
  start_tray_host();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(close_to_tray(driver)) << driver.ask("windows");
  EXPECT_TRUE(program.running());
  ASSERT_EQ(driver.ask("menu Quitter"), "ok");
  EXPECT_EQ(program.wait(), std::optional<int>(0));
}

}  // namespace
}  // namespace th::program
