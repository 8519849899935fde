// The main window as the program's launch step opens it over a stored account and key: the title
// bar's tooltips in the popover colours of the theme, gone once a click changes the screen; the
// settings screen's theme and update-channel choices as horizontal radio groups that follow the
// saved preferences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/main/page/main_page.h"
#include "app/main/window/launch_step.h"
#include "app/theme/qt/theme_object.h"
#include "core/store/store.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

namespace th {
namespace {

namespace fs = std::filesystem;

const char* const kVariables[] = {"APPDATA",
                                  "LOCALAPPDATA",
                                  "PROGRAMDATA",
                                  "TH_TEST_CA_FILE",
                                  "TH_TEST_RIOT_DOMAIN",
                                  "TH_TEST_CONNECT_TO",
                                  "TH_TEST_DATA_DRAGON",
                                  "TH_TEST_GAME_FILES_MIRROR",
                                  "TH_TEST_RELEASE_SERVER"};

QQuickItem* item(QObject* root, const char* id) {
  return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, id));
}

QPoint centre_of(QQuickItem* target) {
  return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

// Every item drawn by a popup of the window (tooltips, menus) that is shown now.
QList<QQuickItem*> shown_popups(QQuickWindow* window) {
  QList<QQuickItem*> out;
  for (QQuickItem* child : window->contentItem()->childItems()) {
    if (!child->inherits("QQuickOverlay")) continue;
    for (QQuickItem* popup : child->childItems()) {
      if (popup->isVisible() && popup->opacity() > 0 && popup->width() > 0) out.push_back(popup);
    }
  }
  return out;
}

// The colour of the popup's background: the fill of its first rectangle.
QColor fill_of(QQuickItem* popup) {
  std::function<QColor(QQuickItem*)> walk = [&](QQuickItem* i) -> QColor {
    if (i->inherits("QQuickRectangle")) return i->property("color").value<QColor>();
    for (QQuickItem* child : i->childItems()) {
      const QColor c = walk(child);
      if (c.isValid()) return c;
    }
    return {};
  };
  return walk(popup);
}

// The program's launch step on a data folder of its own, with every outside peer on 127.0.0.1.
class WindowChrome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/th-chrome-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "programdata");
    fs::create_directories(root_ / "tallyhorn");
    ::setenv("APPDATA", root_.c_str(), 1);
    ::setenv("LOCALAPPDATA", (root_ / "local").c_str(), 1);
    ::setenv("PROGRAMDATA", (root_ / "programdata").c_str(), 1);
    const fs::path ca = root_ / "root.pem";
    std::ofstream(ca) << fakes::test_pki().root_pem;
    ::setenv("TH_TEST_CA_FILE", ca.c_str(), 1);
    ::setenv("TH_TEST_RIOT_DOMAIN", riot_.domain().c_str(), 1);
    ::setenv("TH_TEST_CONNECT_TO", riot_.connect_to().c_str(), 1);
    ::setenv("TH_TEST_DATA_DRAGON", champion_data_.base_url().c_str(), 1);
    ::setenv("TH_TEST_GAME_FILES_MIRROR", "https://127.0.0.1:1", 1);
    ::setenv("TH_TEST_RELEASE_SERVER", "https://127.0.0.1:1", 1);
    riot_.add_account("puuid-ada", "Ada", "EUW");
    ASSERT_TRUE(credentials_->write("riot_api_key", fakes::FakeRiotServer::kApiKey).ok);
    auto opened = open_store(root_ / "tallyhorn" / "tallyhorn.db",
                             std::make_unique<RiotClient>("europe", ""));
    ASSERT_TRUE(opened);
    auto db = opened.value()->connection.lock();
    ASSERT_TRUE(db->execute(
        "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('puuid-ada', 'Ada', 'EUW')"));
    test::register_program_fonts();
  }
  void TearDown() override {
    launched_.reset();
    ThemeObject::instance().set_mode(ThemeMode::light);
    for (const char* name : kVariables) ::unsetenv(name);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  QQuickWindow* launch() {
    LaunchArgs args;
    args.make_page = main_window_page();
    auto launched = on_application_launch(*qApp, std::move(args), *credentials_, credentials_);
    EXPECT_TRUE(launched) << (launched ? "" : launched.error());
    if (!launched) return nullptr;
    launched_ = std::move(launched).value();
    if (!launched_->main) return nullptr;
    QQuickWindow* window = launched_->window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return item(window, "page-view") != nullptr; }, test::kWaitLimitMs));
    return window;
  }

  fs::path root_;
  fakes::FakeRiotServer riot_;
  fakes::FakeChampionData champion_data_;
  std::shared_ptr<MemoryCredentialStore> credentials_ = std::make_shared<MemoryCredentialStore>();
  std::unique_ptr<Launched> launched_;
};

TEST_F(WindowChrome, TitleBarTooltipsTakeThePopoverColoursAndLeaveWithTheScreen) {
  QQuickWindow* window = launch();
  ASSERT_NE(window, nullptr);
  test::QmlHarness harness;
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    const bool dark = mode == ThemeMode::dark;
    // Light: white on the dark text colour; dark: the dark surface under the light text.
    const QColor background(dark ? 0x181e38 : 0xffffff);
    QQuickItem* settings = item(window, "settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(item(window, "page-view")->isVisible());
    QTest::mouseMove(window, centre_of(item(window, "window-title")));
    test::settle();
    QTest::mouseMove(window, centre_of(settings));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown_popups(window).size() == 1; }, test::kWaitLimitMs))
        << "no tooltip over the settings button";
    QQuickItem* tip = shown_popups(window).front();
    EXPECT_EQ(fill_of(tip), background) << fill_of(tip).name().toStdString();
    harness.save_png(harness.grab(window),
                     std::string("window_title_bar_tooltip_") + (dark ? "dark" : "light"));

    // The click opens the settings screen under the pointer, which stays where it was.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre_of(settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(window, "settings-view")->isVisible(); },
                                test::kWaitLimitMs));
    QTest::qWait(800);  // longer than the tooltip's delay: nothing comes back
    test::settle();
    EXPECT_TRUE(shown_popups(window).isEmpty()) << "the tooltip stays over the settings screen";

    // Back to the page for the other theme.
    QQuickItem* back = item(window, "back");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre_of(back));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(window, "page-view")->isVisible(); },
                                test::kWaitLimitMs));
  }
}

TEST_F(WindowChrome, ThemeAndUpdateChannelAreHorizontalRadioGroups) {
  QQuickWindow* window = launch();
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window, Qt::LeftButton, {}, centre_of(item(window, "settings")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(window, "settings-view")->isVisible(); },
                              test::kWaitLimitMs));
  test::settle();
  struct Group {
    const char* name;
    int count;
    int checked;  // by default: "Système", and "Bêta" for an absent channel
  } groups[] = {{"theme", 3, 0}, {"update-channel", 2, 1}};
  for (const Group& g : groups) {
    double y = -1;
    double right = -1;
    for (int i = 0; i < g.count; ++i) {
      const std::string name = std::string(g.name) + "-" + std::to_string(i);
      QQuickItem* radio = item(window, name.c_str());
      ASSERT_NE(radio, nullptr) << name;
      EXPECT_TRUE(radio->inherits("QQuickRadioButton")) << name;
      EXPECT_EQ(radio->property("checked").toBool(), i == g.checked) << name;
      // The indicator is round.
      auto* indicator = qvariant_cast<QQuickItem*>(radio->property("indicator"));
      ASSERT_NE(indicator, nullptr) << name;
      EXPECT_DOUBLE_EQ(indicator->property("radius").toDouble(), indicator->width() / 2) << name;
      // One row, left to right.
      const QPointF at = radio->mapToScene(QPointF(0, 0));
      if (y >= 0) {
        EXPECT_DOUBLE_EQ(at.y(), y) << name;
      }
      EXPECT_GT(at.x(), right) << name;
      y = at.y();
      right = at.x() + radio->width();
    }
  }
  test::QmlHarness harness;
  harness.save_png(harness.grab(window), "window_settings_radios_light");

  // "Sombre": the window turns dark and the radio shows the saved choice.
  QTest::mouseClick(window, Qt::LeftButton, {}, centre_of(item(window, "theme-2")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ThemeObject::instance().dark(); }, test::kWaitLimitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(window, "theme-2")->property("checked").toBool(); },
                              test::kWaitLimitMs));
  EXPECT_FALSE(item(window, "theme-0")->property("checked").toBool());
  test::settle();
  harness.save_png(harness.grab(window), "window_settings_radios_dark");
}

}  // namespace
}  // namespace th
