/*
 * Drives the Qt side of the theme: ThemeObject colours and fonts, a live QML window repainted on a
 * mode switch, icon rendering, and the desktop colour scheme read from a desktop portal over
 * D-Bus. ThemeObject is one process-wide instance, so tests that change its mode or families put
 * them back at the end. Each D-Bus test starts its own dbus-daemon and serves a fake portal on one
 * named connection. DesktopAppearance reads the portal through another connection, and
 * ThemeFollower turns what it reports into the ThemeObject mode.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "app/theme/qt/app_theme.h"
#include "app/theme/qt/desktop_appearance.h"
#include "app/theme/qt/icon_item.h"
#include "app/theme/qt/theme_follower.h"
#include "app/theme/qt/theme_object.h"
#include "tests/qt_support/qml_harness.h"

// Imports the theme QML module as a static plugin so "import Tallyhorn.Theme" resolves in the
// harness.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)

namespace th {
namespace {

TEST(ThemeObject, EveryRoleOfBothModesWithAlphaLast) {
  struct Case {
    const char* key;
    QColor light, dark;
  } cases[] = {
      {"background", QColor(0xee, 0xf0, 0xf7), QColor(0x11, 0x15, 0x2a)},
      {"title_bar.background", QColor(0xe5, 0xe8, 0xf3), QColor(0x15, 0x1a, 0x33)},
      {"muted.foreground", QColor(0x59, 0x60, 0x82), QColor(0x8b, 0x91, 0xb1)},
      {"primary.foreground", QColor(0x16, 0x1b, 0x2e), QColor(0x16, 0x1b, 0x2e)},
      {"danger.background", QColor(0xc6, 0x2f, 0x2f), QColor(0xff, 0x7a, 0x7a)},
      {"selection.background", QColor(0xe3, 0xa2, 0x1a, 0x38), QColor(0xf5, 0xb8, 0x3d, 0x38)},
      {"table.active.background", QColor(0xe3, 0xa2, 0x1a, 0x33), QColor(0xf5, 0xb8, 0x3d, 0x33)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThemeObject::color_of(ThemeMode::light, c.key), c.light) << c.key;
    EXPECT_EQ(ThemeObject::color_of(ThemeMode::dark, c.key), c.dark) << c.key;
  }
  // The cleared primary shades are derived from the primary colour, never left empty.
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    // primary.hover.background has no table value in either mode, yet color_of must return a valid
    // colour that differs from primary.background.
    QColor hover = ThemeObject::color_of(mode, "primary.hover.background");
    EXPECT_TRUE(hover.isValid());
    EXPECT_NE(hover, ThemeObject::color_of(mode, "primary.background"));
  }
  // An unknown role gives an invalid QColor rather than some fallback colour.
  EXPECT_FALSE(ThemeObject::color_of(ThemeMode::light, "no.such.role").isValid());
}

TEST(AppTheme, RegistersTheCarriedFontsAndRefusesBrokenData) {
  // apply_app_theme registers the fonts and sets the application font; fonts.text and
  // fonts.display report whether each registration worked.
  ThemeFonts fonts = apply_app_theme(*qGuiApp);
  EXPECT_TRUE(fonts.text);
  EXPECT_TRUE(fonts.display);
  EXPECT_EQ(QGuiApplication::font().family(), "Inter Variable");
  EXPECT_EQ(ThemeObject::instance().display_family(), "Unbounded");
  QFont heading = display_font_text();
  EXPECT_EQ(heading.family(), "Unbounded");
  EXPECT_EQ(heading.weight(), QFont::DemiBold);

  // Captures stderr so the exact refusal message can be compared.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(register_font(QByteArray("not a font"), "Broken", 400));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to load Broken: the font data was refused\n");
  // A real font asked under another family resolves elsewhere: not usable.
  QFile file(font_resource("Unbounded_600SemiBold.ttf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The data is a real font, but it does not resolve to the family asked for, so register_font
  // reports it as unusable.
  EXPECT_FALSE(register_font(file.readAll(), "Unbounded Display", 600));
}

TEST(AppTheme, HeadingsUseTheKitFamilyWithoutTheDisplayFont) {
  ThemeObject& theme = ThemeObject::instance();
  QString text = theme.text_family();
  // With no display font, headings take the family given as the third argument, still at DemiBold.
  theme.set_families(text, std::nullopt, "Kit Sans");
  EXPECT_EQ(display_font_text().family(), "Kit Sans");
  EXPECT_EQ(display_font_text().weight(), QFont::DemiBold);
  // Puts the display font back so later tests in this process see Unbounded again.
  theme.set_families(text, DisplayFont{"Unbounded"}, "Kit Sans");
}

TEST(ThemeObject, ASwitchRepaintsAnOpenWindowAtOnce) {
  ThemeObject& theme = ThemeObject::instance();
  // Starts from light so the first grab shows the light colours, whatever an earlier test left.
  theme.set_mode(ThemeMode::light);
  test::QmlHarness harness;
  QObject* root = harness.load_text(
      "import QtQuick\nimport Tallyhorn.Theme\nRectangle { color: Theme.background\n"
      "  Icon { x: 0; y: 0; width: 24; height: 24; name: \"window-maximize\";"
      " color: Theme.foreground } }");
  ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
  QQuickWindow* window = harness.show(root, QSize(64, 48));
  QImage light = harness.grab(window);
  // (50, 40) lies outside the 24 by 24 icon, so it shows the rectangle's background.
  EXPECT_EQ(light.pixelColor(50, 40), QColor(0xee, 0xf0, 0xf7));
  // The square's outline is drawn in the foreground colour.
  EXPECT_EQ(light.pixelColor(3, 12), QColor(0x16, 0x1b, 0x2e));

  QSignalSpy changed(&theme, &ThemeObject::changed);
  theme.set_mode(ThemeMode::dark);
  // set_mode emits changed only when the mode differs, so the spy counts one.
  theme.set_mode(ThemeMode::dark);  // the mode it already has: nothing more
  EXPECT_EQ(changed.count(), 1);
  QImage dark = harness.grab(window);
  EXPECT_EQ(dark.pixelColor(50, 40), QColor(0x11, 0x15, 0x2a));
  EXPECT_EQ(dark.pixelColor(3, 12), QColor(0xed, 0xea, 0xf7));
  // The switch also updates the application QPalette, not only the QML bindings.
  EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x11, 0x15, 0x2a));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
  harness.save_png(dark, "theme_switch_dark");
  theme.set_mode(ThemeMode::light);
}

TEST(IconItem, UnknownIconsDrawNothing) {
  // An unknown name yields a null image rather than a placeholder.
  EXPECT_TRUE(IconItem::render("no-such-icon", QSize(16, 16), Qt::red).isNull());
  QImage icon = IconItem::render("window-close", QSize(24, 24), QColor(0x12, 0x34, 0x56));
  ASSERT_FALSE(icon.isNull());
  // The cross passes through the centre, in the given colour only.
  EXPECT_EQ(icon.pixelColor(12, 12).rgb(), QColor(0x12, 0x34, 0x56).rgb());
  // (1, 12) at the left edge lies off the cross, so it stays fully transparent.
  EXPECT_EQ(icon.pixelColor(1, 12).alpha(), 0);
}

// A private session bus with a fake desktop portal serving the colour scheme from a thread of its
// own (a blocking call from the test thread would otherwise wait for itself).
class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // The colour-scheme value served to readers; tests set it before start_portal.
  uint scheme = 0;
  // When false, every Read gets an UnknownMethod error reply, as a read of any other group or key
  // does.
  bool answer = true;

 public slots:
  // Through QDBusContext, sendErrorReply replaces the normal reply, so the empty return value is
  // not what the caller receives.
  QDBusVariant Read(const QString& group, const QString& key) {
    if (!answer || group != "org.freedesktop.appearance" || key != "color-scheme") {
      sendErrorReply(QDBusError::UnknownMethod, "no such setting");
      return {};
    }
    // Read wraps the value in one variant more than the value itself.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
  }
};

class PrivateBus : public testing::Test {
 protected:
  void SetUp() override {
    // --print-address=1 writes the bus address to file descriptor 1, the daemon's stdout, which is
    // read below.
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon_.waitForStarted(5000));
    ASSERT_TRUE(daemon_.waitForReadyRead(5000));
    // The first output line is the address; every connection in these tests uses it instead of the
    // user's session bus.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    ASSERT_FALSE(address_.isEmpty());
  }
  void TearDown() override {
    // The thread runs only after start_portal, so tests that never serve a portal skip this.
    if (portal_thread_.isRunning()) {
      portal_thread_.quit();
      portal_thread_.wait();
    }
    // Named connections outlive the test until removed; dropping them lets the next test bind
    // these names to its own new daemon.
    QDBusConnection::disconnectFromBus("portal");
    QDBusConnection::disconnectFromBus("client");
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }

  // Serves the portal on its own connection and thread.
  void start_portal(FakePortal& portal) {
    QDBusConnection bus = QDBusConnection::connectToBus(address_, "portal");
    ASSERT_TRUE(bus.isConnected());
    portal_thread_.start();
    // Moved before registerObject so that incoming calls are delivered on the portal thread.
    portal.moveToThread(&portal_thread_);
    ASSERT_TRUE(bus.registerObject(kPortalPath, &portal, QDBusConnection::ExportAllSlots));
    // Claims kPortalService so clients reach the portal by that name.
    ASSERT_TRUE(bus.registerService(kPortalService));
  }

  void send_change(const QString& group, const QString& key, uint scheme) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPortalPath, kPortalSettings, "SettingChanged");
    // The value is wrapped in one QDBusVariant, one level fewer than Read returns.
    signal << group << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
    QDBusConnection("portal").send(signal);
  }

  QDBusConnection client() { return QDBusConnection::connectToBus(address_, "client"); }

  QProcess daemon_;
  QString address_;
  QThread portal_thread_;
};

TEST_F(PrivateBus, ColourSchemeOfThePortalAndItsChanges) {
  FakePortal portal;
  portal.scheme = 1;
  start_portal(portal);
  // DesktopAppearance reads the scheme when it is built: 1 gives dark.
  DesktopAppearance desktop(client());
  EXPECT_EQ(desktop.appearance(), Appearance::dark);

  // With System, the follower applies the desktop's current appearance at once.
  ThemeFollower follower(desktop, ThemePreference::System);
  EXPECT_EQ(ThemeObject::instance().mode(), ThemeMode::dark);

  QSignalSpy spy(&desktop, &DesktopAppearance::appearance_changed);
  // The other-key signal must not emit; only the color-scheme change does, so one wait sees one
  // emission, and scheme 2 maps to light.
  send_change("org.freedesktop.appearance", "other-key", 2);
  send_change("org.freedesktop.appearance", "color-scheme", 2);
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_EQ(spy.count(), 1);  // the other key changed nothing
  EXPECT_EQ(desktop.appearance(), Appearance::light);
  EXPECT_EQ(ThemeObject::instance().mode(), ThemeMode::light);

  // A fixed preference ignores the desktop.
  follower.set_preference(ThemePreference::Dark);
  // The desktop reader still reports the change while the preference is fixed.
  send_change("org.freedesktop.appearance", "color-scheme", 1);
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_EQ(desktop.appearance(), Appearance::dark);
  // The desktop is dark and the preference is Light: only the preference decides the mode.
  follower.set_preference(ThemePreference::Light);
  EXPECT_EQ(ThemeObject::instance().mode(), ThemeMode::light);
}

TEST_F(PrivateBus, AnUnreadableSettingIsLight) {
  {
    DesktopAppearance no_portal(client());  // nobody serves the portal
    EXPECT_EQ(no_portal.appearance(), Appearance::light);
  }
  FakePortal portal;
  portal.answer = false;
  start_portal(portal);
  DesktopAppearance refused(client());
  EXPECT_EQ(refused.appearance(), Appearance::light);
  // An unreachable address gives an unconnected QDBusConnection; the reader still answers light.
  DesktopAppearance disconnected(QDBusConnection::connectToBus("unix:path=/nonexistent", "none"));
  EXPECT_EQ(disconnected.appearance(), Appearance::light);
  QDBusConnection::disconnectFromBus("none");
}

TEST(DesktopAppearance, SchemeValues) {
  // Only an unsigned 1 means dark; other numbers, the string "1" and an empty variant all give
  // light.
  EXPECT_EQ(DesktopAppearance::from_color_scheme(QVariant::fromValue(1u)), Appearance::dark);
  for (QVariant light : {QVariant::fromValue(0u), QVariant::fromValue(2u), QVariant::fromValue(7u),
                         QVariant("1"), QVariant()}) {
    EXPECT_EQ(DesktopAppearance::from_color_scheme(light), Appearance::light);
  }
  // Two QDBusVariant layers around the number are unwrapped down to the value 1.
  QVariant nested =
      QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
  EXPECT_EQ(DesktopAppearance::from_color_scheme(nested), Appearance::dark);
}

}  // namespace
}  // namespace th

#include "theme_qt_test.moc"
