/*
 * Checks the harness on inline QML: the item is shown and grabbed at the requested size with the
 * colours of both rectangles, found by objectName, and left without warnings. A bad binding
 * records warnings while still creating the item, and an unknown type makes load_text return null.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "tests/qt_support/qml_harness.h"

namespace th::test {
namespace {

TEST(QmlHarness, LoadsShowsAndGrabsAComponent) {
  QmlHarness harness;
  QObject* root = harness.load_text(
      "import QtQuick\nRectangle { color: \"#336699\"; Rectangle { objectName: \"inner\"; "
      "width: 10; height: 10; color: \"#ff0000\" } }");
  ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
  QQuickWindow* window = harness.show(root, QSize(40, 30));
  QImage image = harness.grab(window);
  ASSERT_EQ(image.size(), QSize(40, 30));
  // The inner 10×10 rectangle sits at the origin, so (2,2) is red; (30,20) lies outside it, on the
  // outer rectangle that show sized to 40×30.
  EXPECT_EQ(image.pixelColor(2, 2), QColor("#ff0000"));
  EXPECT_EQ(image.pixelColor(30, 20), QColor("#336699"));
  EXPECT_NE(QmlHarness::find(root, "inner"), nullptr);
  EXPECT_TRUE(harness.warnings().isEmpty());
}

TEST(QmlHarness, CollectsEngineWarnings) {
  QmlHarness harness;
  QObject* root = harness.load_text("import QtQuick\nItem { width: undefinedName.width }");
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(harness.warnings().isEmpty());
  EXPECT_EQ(harness.load_text("import QtQuick\nNoSuchType {}"), nullptr);
}

}  // namespace
}  // namespace th::test
