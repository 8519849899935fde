/*
 * Runs tray mode on a real QQuickWindow with a FakeTrayIcon, through install_tray_mode and
 * remove_tray_mode. A close hides the window to the tray, shows a warning box when the icon cannot
 * be added, and closes normally once the mode is removed. A StatusNotifier watcher that appears on
 * or leaves the session bus makes the mode add the icon again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QQuickWindow>
#include <QTest>

#include "app/tray/qt/qt_tray.h"
#include "tests/app/tray/fake_tray.h"
#include "tests/qt_support/qml_harness.h"

namespace th {
namespace {

using test::FakeTrayIcon;

struct TrayOnAWindow : testing::Test {
  void SetUp() override {
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The unique_ptr is moved into install_tray_mode, so icon is the only handle the test keeps to
  // flip the fake's flags.
  std::shared_ptr<TrayInstall> install(FakeTrayIcon*& icon) {
    auto owned = std::make_unique<FakeTrayIcon>();
    icon = owned.get();
    return install_tray_mode(
        &window, [this] { ++notices; }, std::move(owned));
  }
  QQuickWindow window;
  int notices = 0;
};

TEST_F(TrayOnAWindow, CloseHidesTheWindowWhenTheIconIsAdded) {
  FakeTrayIcon* icon = nullptr;
  auto tray = install(icon);
  EXPECT_FALSE(window.close());  // the close is refused: the window goes to the tray
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(icon->shown);
  EXPECT_EQ(notices, 1);
  // Opening from the tray shows the window and removes the icon.
  tray->mode().on_command(TrayCommand::Open);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(icon->shown);
}

TEST_F(TrayOnAWindow, NoNotificationAreaShowsTheWarningAndTheWindowStays) {
  FakeTrayIcon* icon = nullptr;
  auto tray = install(icon);
  // Set after install, so the failure happens at the close itself.
  icon->available = false;
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  QMessageBox* box = nullptr;
  // The warning box is found by its objectName among the top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "tray-warning") box = qobject_cast<QMessageBox*>(w);
  }
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "La zone de notification est indisponible. La fenêtre reste accessible.");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  box->close();
}

TEST_F(TrayOnAWindow, TurnedOffTheWindowClosesNormally) {
  FakeTrayIcon* icon = nullptr;
  auto tray = install(icon);
  // remove_tray_mode takes the pointer by reference and leaves it null.
  remove_tray_mode(tray);
  EXPECT_EQ(tray, nullptr);
  EXPECT_TRUE(window.close());
}

// A StatusNotifier watcher that comes (or goes) on the session bus is a new notification-area
// host: the icon of a hidden window is put back there, and when that fails the window comes back.
TEST_F(TrayOnAWindow, ANewStatusNotifierWatcherPutsTheIconBackOrTheWindow) {
  QDBusConnection watcher =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray-host"));
  // Skips when no session bus can be reached.
  if (!watcher.isConnected()) GTEST_SKIP() << "no session bus";
  FakeTrayIcon* icon = nullptr;
  auto tray = install(icon);
  EXPECT_FALSE(window.close());
  ASSERT_TRUE(icon->shown);
  const int adds = icon->adds;

  const QString name = QStringLiteral("org.kde.StatusNotifierWatcher");
  ASSERT_TRUE(watcher.registerService(name));
  // Registering the watcher name must cause exactly one more add.
  EXPECT_TRUE(QTest::qWaitFor([&] { return icon->adds == adds + 1; }, test::kWaitLimitMs));
  EXPECT_TRUE(icon->shown);
  EXPECT_FALSE(window.isVisible());

  // With the icon unavailable, losing the watcher must bring the window back.
  icon->available = false;
  ASSERT_TRUE(watcher.unregisterService(name));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, test::kWaitLimitMs));
  EXPECT_FALSE(icon->shown);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Closes the warning raised by the failed add so later tests do not find it.
    if (w->objectName() == "tray-warning") w->close();
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
}

}  // namespace
}  // namespace th
