/*
 * Loads the QML title bar into a real window and checks its buttons, how it follows the window's
 * maximised state, and its colours in both theme modes. The QML declares only the refresh and
 * settings buttons, while the bar itself supplies minimize, maximize and close. SetUp loads a
 * fresh bar for each test; TearDown requires a run without warnings and sets the shared
 * ThemeObject back to light.
 */
#include <gtest/gtest.h>

#include <QQmlEngineExtensionPlugin>
#include <QStyleHints>
#include <QTest>

#include "app/theme/qt/app_theme.h"
#include "app/theme/qt/theme_object.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)

namespace th {
namespace {

// settings is disabled so the colour test can check its muted icon.
constexpr const char* kBar = R"(
import QtQuick
import Tallyhorn.TitleBar
Window {
    width: 480; height: 120
    TitleBar {
        width: parent.width
        TitleBarButton { objectName: "refresh"; iconName: "refresh-cw"; tooltip: "Actualiser" }
        TitleBarButton { objectName: "settings"; iconName: "settings"; tooltip: "Paramètres";
                         enabled: false }
    }
}
)";

class TitleBarView : public testing::Test {
 protected:
  void SetUp() override {
    // Registers the fonts before loading so the window title resolves to Unbounded.
    apply_app_theme(*qGuiApp);
    root_ = harness_.load_text(kBar);
    ASSERT_NE(root_, nullptr) << harness_.warnings().join("\n").toStdString();
    window_ = harness_.show(root_, QSize(480, 120));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
  }
  void TearDown() override {
    EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
    // The theme instance outlives the test, so its mode is reset for later tests.
    ThemeObject::instance().set_mode(ThemeMode::light);
  }
  QObject* find(const char* id) { return test::QmlHarness::find(root_, id); }

  test::QmlHarness harness_;
  QObject* root_ = nullptr;
  QQuickWindow* window_ = nullptr;
};

TEST_F(TitleBarView, IdsTooltipsAndIcons) {
  struct Case {
    const char* id;
    const char* tooltip;
    const char* icon;
  } cases[] = {
      {"refresh", "Actualiser", "refresh-cw"},    {"settings", "Paramètres", "settings"},
      {"minimize", "Réduire", "window-minimize"}, {"maximize", "Agrandir", "window-maximize"},
      {"close", "Fermer", "window-close"},
  };
  for (const Case& c : cases) {
    QObject* button = find(c.id);
    ASSERT_NE(button, nullptr) << c.id;
    EXPECT_EQ(button->property("tooltip").toString(), QString::fromUtf8(c.tooltip)) << c.id;
    EXPECT_EQ(button->property("iconName").toString(), c.icon) << c.id;
    // Every button is 46 by 32, which the position checks below rely on.
    EXPECT_EQ(button->property("width").toInt(), 46) << c.id;
    EXPECT_EQ(button->property("height").toInt(), 32) << c.id;
  }
  QObject* title = find("window-title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), "Tallyhorn");
  EXPECT_EQ(title->property("font").value<QFont>().family(), "Unbounded");
  // The root view's buttons come first, the window buttons last, at the right edge.
  auto x_of = [&](const char* id) {
    auto* item = qobject_cast<QQuickItem*>(find(id));
    return item->mapToScene(QPointF(0, 0)).x();
  };
  // Root buttons start at x 0, so settings sits at 46; window buttons end at the right edge, close
  // at 480 - 46 = 434 and maximize one width further left at 388.
  EXPECT_EQ(x_of("refresh"), 0);
  EXPECT_EQ(x_of("settings"), 46);
  EXPECT_EQ(x_of("close"), 480 - 46);
  EXPECT_EQ(x_of("maximize"), 480 - 2 * 46);
}

TEST_F(TitleBarView, MaximiseFollowsTheRealWindowState) {
  QObject* maximize = find("maximize");
  // The state change comes from the window, not from the button, and the button must still follow
  // it.
  window_->showMaximized();  // as a window manager or a shortcut would
  auto tooltip = [&] { return maximize->property("tooltip").toString(); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip() == "Restaurer"; }, test::kWaitLimitMs));
  EXPECT_EQ(maximize->property("iconName").toString(), "window-restore");
  window_->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip() == "Agrandir"; }, test::kWaitLimitMs));

  // A click on the button maximises, once.
  auto* item = qobject_cast<QQuickItem*>(maximize);
  // (23, 16) is the centre of a 46 by 32 button, mapped again on each call because the button
  // moves when the window grows.
  auto centre = [&] { return item->mapToScene(QPointF(23, 16)).toPoint(); };
  QTest::mouseClick(window_, Qt::LeftButton, {}, centre());
  auto maximized = [&] { return bool(window_->windowStates() & Qt::WindowMaximized); };
  EXPECT_TRUE(QTest::qWaitFor(maximized, test::kWaitLimitMs));
  // Far enough from the first click not to make a double-click of the bar.
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  QTest::mouseClick(window_, Qt::LeftButton, {}, centre());  // the bar grew with the window
  EXPECT_TRUE(QTest::qWaitFor([&] { return !maximized(); }, test::kWaitLimitMs));
}

TEST_F(TitleBarView, BothThemesAndTheDisabledButton) {
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    QImage image = harness_.grab(window_);
    EXPECT_EQ(image.pixelColor(200, 5), ThemeObject::color_of(mode, "title_bar.background"));
    // y 31 is the bottom row of the 32-pixel bar, where the border is drawn.
    EXPECT_EQ(image.pixelColor(200, 31), ThemeObject::color_of(mode, "title_bar.border"));
    // The disabled settings icon is muted: no pixel of it has the foreground colour.
    QColor foreground = ThemeObject::color_of(mode, "foreground");
    QColor muted = ThemeObject::color_of(mode, "muted.foreground");
    bool saw_muted = false;
    // x from 46 to 91 and y from 0 to 31 cover exactly the settings button's cell.
    for (int x = 46; x < 92; ++x) {
      for (int y = 0; y < 32; ++y) {
        QColor c = image.pixelColor(x, y);
        EXPECT_NE(c, foreground);
        saw_muted = saw_muted || c == muted;
      }
    }
    EXPECT_TRUE(saw_muted);
    // Keeps only the top 40 rows, which hold the 32-pixel bar.
    harness_.save_png(image.copy(0, 0, 480, 40),
                      mode == ThemeMode::light ? "title_bar_light" : "title_bar_dark");
  }
}

}  // namespace
}  // namespace th
