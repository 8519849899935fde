/*
 * Drives TrayMode with a fake icon and a fake window that record each request, so a close, icon
 * activations, menu commands, host restarts, showing without activation and start at logon can all
 * be checked as plain state. The Tray fixture declares the mode after the icon and window it is
 * given, so they are built first and destroyed after it. Its notice callback counts the balloons
 * shown.
 */
#include "app/tray/tray_mode.h"

#include <gtest/gtest.h>

#include "tests/app/tray/fake_tray.h"

namespace th {
namespace {

using test::FakeTrayIcon;

class FakeWindow : public TrayWindow {
 public:
  // ShownInactive and Minimized record show_inactive and show_minimized_inactive, which differ
  // from a plain restore.
  enum class State { Shown, Hidden, Minimized, ShownInactive } state = State::Shown;
  bool raised = false;
  bool quit_asked = false;
  std::vector<std::string> warnings;

  void hide() override { state = State::Hidden; }
  void restore() override { state = State::Shown; }
  void show_inactive(bool raise) override {
    state = State::ShownInactive;
    raised = raise;
  }
  void show_minimized_inactive() override { state = State::Minimized; }
  void warn(std::string_view text) override { warnings.emplace_back(text); }
  void quit() override { quit_asked = true; }
};

struct Tray : testing::Test {
  FakeTrayIcon icon;
  FakeWindow window;
  int notices = 0;
  TrayMode mode{icon, window, [this] { ++notices; }};
};

TEST_F(Tray, CloseHidesToTheTrayWithTheBalloonOnlyOnce) {
  EXPECT_EQ(mode.on_close(), TrayMode::Close::Keep);
  EXPECT_EQ(window.state, FakeWindow::State::Hidden);
  EXPECT_TRUE(icon.shown);
  EXPECT_TRUE(mode.icon_shown());
  // The first close shows one balloon, and the notice callback runs once.
  ASSERT_EQ(icon.balloon_texts.size(), 1u);
  EXPECT_EQ(icon.balloon_texts[0],
            "Tallyhorn reste ouvert | L’application continue dans la zone de notification. "
            "Double-cliquez sur son icône pour la rouvrir, ou faites un clic droit pour la "
            "quitter.");
  EXPECT_EQ(notices, 1);

  // A close while hidden is ignored; back and closed again: no second balloon.
  EXPECT_EQ(mode.on_close(), TrayMode::Close::Keep);
  // A close while hidden adds no second icon.
  EXPECT_EQ(icon.adds, 1);
  mode.on_activated(TrayActivation::DoubleClick);
  EXPECT_EQ(window.state, FakeWindow::State::Shown);
  EXPECT_FALSE(icon.shown);
  EXPECT_EQ(mode.on_close(), TrayMode::Close::Keep);
  // The balloon appears only at the first close where it succeeds; later closes stay silent.
  EXPECT_EQ(icon.balloon_texts.size(), 1u);
  EXPECT_EQ(notices, 1);
}

TEST_F(Tray, NoNotificationAreaWarnsAndKeepsTheWindow) {
  icon.available = false;
  EXPECT_EQ(mode.on_close(), TrayMode::Close::Keep);
  EXPECT_EQ(window.state, FakeWindow::State::Shown);
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_EQ(window.warnings[0],
            "La zone de notification est indisponible. La fenêtre reste accessible.");
  // The notice stays pending because no balloon could be shown yet.
  EXPECT_TRUE(mode.notice_pending());  // no balloon was shown
}

TEST_F(Tray, ARefusedBalloonIsTriedAgainAtTheNextClose) {
  icon.balloons = false;
  mode.on_close();
  EXPECT_EQ(window.state, FakeWindow::State::Hidden);  // the balloon never blocks the hiding
  // A refused balloon does not count as a notice, so it is tried again at the next close.
  EXPECT_EQ(notices, 0);
  mode.on_command(TrayCommand::Open);
  icon.balloons = true;
  mode.on_close();
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(mode.notice_pending());
}

TEST(TrayWithoutNotice, NoSenderNoBalloon) {
  FakeTrayIcon icon;
  FakeWindow window;
  // Built without a notice callback, the mode shows no balloon at all.
  TrayMode mode(icon, window);
  mode.on_close();
  EXPECT_TRUE(icon.balloon_texts.empty());
}

TEST_F(Tray, OffClosesTheWindow) {
  mode.set_close_to_tray(false);
  EXPECT_EQ(mode.on_close(), TrayMode::Close::Proceed);
  // When turned off, the close proceeds and the icon is never added.
  EXPECT_EQ(icon.adds, 0);
}

TEST_F(Tray, IconActivationsAndMenu) {
  struct Case {
    TrayActivation activation;
    bool restores;
  } cases[] = {{TrayActivation::Click, false},
               {TrayActivation::Context, false},
               {TrayActivation::DoubleClick, true},
               {TrayActivation::KeySelect, true}};
  for (const Case& c : cases) {
    mode.on_close();
    mode.on_activated(c.activation);
    EXPECT_EQ(window.state == FakeWindow::State::Shown, c.restores)
        << static_cast<int>(c.activation);
    // restore shows the window again, so each case starts from a fresh close.
    mode.restore();
  }
  mode.on_close();
  mode.on_command(TrayCommand::Quit);
  EXPECT_TRUE(window.quit_asked);
  EXPECT_FALSE(icon.shown);  // no icon left behind
}

TEST_F(Tray, HostRestartWhileHidden) {
  mode.on_host_restarted();  // visible: nothing happens
  EXPECT_EQ(icon.adds, 0);
  mode.on_close();
  mode.on_host_restarted();
  // One add comes from the close and one from the restart.
  EXPECT_EQ(icon.adds, 2);
  EXPECT_EQ(window.state, FakeWindow::State::Hidden);
  icon.available = false;
  // A failed add brings the window back and warns once.
  mode.on_host_restarted();
  EXPECT_EQ(window.state, FakeWindow::State::Shown);
  EXPECT_EQ(window.warnings.size(), 1u);
}

TEST_F(Tray, GameMomentsShowWithoutActivation) {
  mode.on_close();
  // true asks for the window to be raised; the icon is removed because the window is visible
  // again.
  mode.show_without_activation(true);
  EXPECT_EQ(window.state, FakeWindow::State::ShownInactive);
  EXPECT_TRUE(window.raised);
  EXPECT_FALSE(icon.shown);
  EXPECT_FALSE(mode.icon_shown());
}

TEST_F(Tray, StartAtLogon) {
  // With a notification area, the start hides the window and shows the icon.
  start_hidden_at_logon(&mode, window);
  EXPECT_EQ(window.state, FakeWindow::State::Hidden);
  EXPECT_TRUE(mode.icon_shown());

  FakeTrayIcon none;
  none.available = false;
  FakeWindow other;
  TrayMode without_area(none, other);
  start_hidden_at_logon(&without_area, other);
  // Without a notification area, or with no mode at all, the window starts minimized and inactive.
  EXPECT_EQ(other.state, FakeWindow::State::Minimized);
  FakeWindow plain;
  start_hidden_at_logon(nullptr, plain);
  EXPECT_EQ(plain.state, FakeWindow::State::Minimized);
}

}  // namespace
}  // namespace th
