/*
 * Drives the real QML main window and the failure window in an offscreen Qt engine, with every
 * service they start swapped for fakes. The fixture opens a fresh store in a temporary directory,
 * builds MainWindowInit from a Config, and opens windows through open_main_window with fakes that
 * count worker, game-data and update-check starts and keep the worker and update senders, so tests
 * can post messages from other threads. Items are found by their QML id; clicks go to their scene
 * centre. Windows live in windows_ and are destroyed before the directory is removed. Screenshots
 * in light and dark mode are saved through the harness.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/main/launch.h"
#include "app/main/window/windows.h"
#include "app/theme/qt/app_theme.h"
#include "app/theme/qt/theme_object.h"
#include "core/store/store.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/app/tray/fake_tray.h"
#include "tests/qt_support/qml_harness.h"

// The QML modules are linked in statically, so each plugin is imported here for the engine to
// resolve its imports.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

namespace th {
namespace {

namespace fs = std::filesystem;

// A desktop without the colour-scheme portal: light.
DesktopAppearance& no_portal() {
  // A bus address that cannot exist, so the colour-scheme portal is never reached and the desktop
  // reads as light; the static instance is shared by every test and lives for the whole run.
  static DesktopAppearance desktop(QDBusConnection::connectToBus("unix:path=/nonexistent", "none"));
  return desktop;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the app theme in light mode, since several tests switch to dark for
    // screenshots.
    apply_app_theme(*qGuiApp);
    ThemeObject::instance().set_mode(ThemeMode::light);
    char pattern[] = "/tmp/th-window-XXXXXX";
    // mkdtemp fills in the pattern in place; dir_ keeps the resulting path for the store, the
    // config and the teardown.
    dir_ = mkdtemp(pattern);
    engine_.addImportPath("qrc:/");
  }
  void TearDown() override {
    // The windows go first, so nothing still uses the store's files when the directory is removed.
    windows_.clear();
    ThemeObject::instance().set_mode(ThemeMode::light);
    fs::remove_all(dir_);
  }

  WindowServices services() {
    WindowServices s;
    s.desktop = &no_portal();
    s.credentials = credentials_;
    // Only counts the start; the null worker handed back is passed on to start_workers as is.
    s.start_game_data = [this](const fs::path&, const WorkerSender&) {
      ++game_data_starts_;
      return std::shared_ptr<GameDataWorker>();
    };
    s.start_workers = [this](std::shared_ptr<MatchStore>, std::string riot_id,
                             std::shared_ptr<GameDataWorker>, const WorkerSender& sender) {
      ++worker_starts_;
      started_riot_id_ = riot_id;
      // The sender is kept so a test can post worker messages from its own thread; each start
      // replaces it.
      sender_.emplace(sender);
    };
    s.start_update_check = [this](bool beta, release::UpdateSender reply) {
      update_checks_.push_back(beta);
      // Keeps the last reply channel so a test can answer the update check it started.
      update_reply_.emplace(std::move(reply));
    };
    s.tray_icon = [this] {
      auto icon = std::make_unique<test::FakeTrayIcon>();
      // Non-owning: the window owns the icon, so tray_icon_ is only valid while that window is
      // open.
      tray_icon_ = icon.get();
      return icon;
    };
    return s;
  }

  MainWindowInit init(Config config, bool with_account = false) {
    // Each call opens the store at the same path, so a test that opens a second window removes the
    // file first.
    auto opened = open_store(dir_ / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
    EXPECT_TRUE(opened);
    std::shared_ptr<MatchStore> store = std::move(opened).value();
    // An account row makes needs_setup false even without a key.
    if (with_account) {
      auto db = store->connection.lock();
      EXPECT_TRUE(db->execute(
          "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('p1', 'Ada', 'EUW')"));
    }
    MainWindowInit i;
    i.configured_riot_id = "Ada#EUW";
    i.config_path = dir_ / "config.toml";
    i.config = std::move(config);
    // The Riot client is built from the config's key, which is empty for Config{}.
    i.riot_client = new_riot_client("europe", i.config.riot_api_key);
    i.game_data_folder = dir_ / "game-data";
    i.store = std::move(store);
    return i;
  }

  MainWindow* open(MainWindowInit i, WindowOptions options = {}) {
    auto opened =
        open_main_window(engine_, std::move(i), services(), options, Bounds{0, 0, 1280, 860});
    EXPECT_TRUE(opened) << (opened ? "" : opened.error());
    // On failure the error is reported by the expectation above and null comes back, so callers
    // assert on it.
    if (!opened) return nullptr;
    MainWindow* w = opened->get();
    // The fixture owns the window; the raw pointer stays valid until windows_ is cleared.
    windows_.push_back(std::move(opened).value());
    return w;
  }

  QQuickItem* item(MainWindow* w, const char* id) {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(w->window(), id));
  }
  bool enabled(MainWindow* w, const char* id) { return item(w, id)->isEnabled(); }
  void click(MainWindow* w, const char* id) {
    QQuickItem* target = item(w, id);
    // Width and height are halved in item coordinates, then mapped to the scene, so the click
    // lands on the item wherever it sits.
    QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(w->window(), Qt::LeftButton, {}, centre.toPoint());
  }

  fs::path dir_;
  QQmlEngine engine_;
  std::shared_ptr<MemoryCredentialStore> credentials_ = std::make_shared<MemoryCredentialStore>();
  std::vector<std::unique_ptr<MainWindow>> windows_;
  int game_data_starts_ = 0;
  int worker_starts_ = 0;
  std::string started_riot_id_;
  std::optional<WorkerSender> sender_;
  std::vector<bool> update_checks_;
  std::optional<release::UpdateSender> update_reply_;
  test::FakeTrayIcon* tray_icon_ = nullptr;
};

TEST_F(MainWindowTest, AFreshInstallOpensOnTheKeyScreenAndASavedKeyStartsTheWorkersOnce) {
  MainWindow* w = open(init(Config{}));
  ASSERT_NE(w, nullptr);
  // The first frame is the title bar over the background; the key screen is built after it.
  EXPECT_NE(item(w, "refresh"), nullptr);
  EXPECT_EQ(item(w, "settings-view"), nullptr);
  EXPECT_FALSE(w->state().first_frame_drawn());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
  // The settings view, which is the key screen here, appears only after the window has been
  // exposed and drawn once.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return item(w, "settings-view") != nullptr; }, test::kWaitLimitMs));
  EXPECT_TRUE(w->state().first_frame_drawn());
  EXPECT_EQ(w->window()->title(), "Tallyhorn");
  EXPECT_EQ(w->window()->size(), QSize(1280, 860));
  EXPECT_EQ(w->window()->minimumSize(), QSize(380, 216));
  EXPECT_TRUE(w->window()->flags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->needs_setup());
  EXPECT_EQ(w->state().mode(), ViewMode::Setup);
  EXPECT_TRUE(item(w, "settings-view")->isVisible());
  EXPECT_FALSE(item(w, "page")->isVisible());
  EXPECT_EQ(item(w, "key-form-title")->property("text").toString(), "Clé API Riot");
  EXPECT_FALSE(enabled(w, "refresh"));
  EXPECT_FALSE(enabled(w, "settings"));
  EXPECT_FALSE(item(w, "update")->isVisible());
  EXPECT_EQ(worker_starts_, 0);                        // no watcher, no watch thread in setup mode
  // The game-data start comes before the setup check, so it runs even on the key screen.
  EXPECT_EQ(game_data_starts_, 1);                     // the game-data thread starts in both cases
  EXPECT_EQ(update_checks_, std::vector<bool>{true});  // no channel chosen: beta

  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    // The title bar's colour is sampled at y 5 and the body's at (20, 400), once in each theme
    // mode.
    QImage image = w->window()->grabWindow();
    EXPECT_EQ(image.pixelColor(600, 5), ThemeObject::color_of(mode, "title_bar.background"));
    EXPECT_EQ(image.pixelColor(20, 400), ThemeObject::color_of(mode, "background"));
    test::QmlHarness().save_png(
        image, mode == ThemeMode::light ? "main_key_screen_light" : "main_key_screen_dark");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  w->key_form().set_key_input("RGAPI-first");
  // The save goes through the form and lands asynchronously, hence the wait for Page below.
  w->key_form().save_api_key_input();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return w->state().mode() == ViewMode::Page; }, test::kWaitLimitMs));
  EXPECT_EQ(worker_starts_, 1);
  EXPECT_EQ(started_riot_id_, "Ada#EUW");
  EXPECT_TRUE(item(w, "page")->isVisible());
  EXPECT_FALSE(item(w, "settings-view")->isVisible());
  EXPECT_TRUE(enabled(w, "settings"));
  // The key goes to the credential store under its entry, not just into the config.
  EXPECT_EQ(credentials_->read(kApiKeyCredentialEntry).secret,
            std::optional<std::string>("RGAPI-first"));

  // Settings and back: the workers never start again, Setup never comes back.
  click(w, "settings");
  EXPECT_EQ(w->state().mode(), ViewMode::Settings);
  EXPECT_FALSE(enabled(w, "settings"));
  EXPECT_EQ(item(w, "key-form-title")->property("text").toString(), "Paramètres");
  test::QmlHarness().save_png(w->window()->grabWindow(), "main_settings_screen_light");
  ThemeObject::instance().set_mode(ThemeMode::dark);
  test::QmlHarness().save_png(w->window()->grabWindow(), "main_settings_screen_dark");
  ThemeObject::instance().set_mode(ThemeMode::light);
  // A second key saved while in Settings returns to Page without a second worker start.
  w->key_form().set_key_input("RGAPI-second");
  w->key_form().save_api_key_input();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return w->state().mode() == ViewMode::Page; }, test::kWaitLimitMs));
  click(w, "settings");
  click(w, "back");
  EXPECT_EQ(w->state().mode(), ViewMode::Page);
  EXPECT_EQ(worker_starts_, 1);
}

TEST_F(MainWindowTest, AKeyOrAnAccountOpensThePageWithTheWorkers) {
  Config with_key;
  with_key.riot_api_key = "RGAPI-stored";
  // A Stable channel asks the first check for no beta, hence false below.
  with_key.preferences.update_channel = UpdateChannel::Stable;
  MainWindow* keyed = open(init(with_key));
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->state().mode(), ViewMode::Page);
  EXPECT_EQ(worker_starts_, 1);
  EXPECT_EQ(update_checks_, std::vector<bool>{false});
  // Syncing at start: the refresh waits for the page to finish.
  EXPECT_FALSE(enabled(keyed, "refresh"));
  PageActivity idle;
  PageHooks hooks;
  hooks.activity = [&] { return idle; };
  // Setting hooks that report an idle page re-evaluates the refresh button at once.
  keyed->set_page_hooks(hooks);
  EXPECT_TRUE(enabled(keyed, "refresh"));
  // The settings view is built the first time it is shown, and kept.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return keyed->state().first_frame_drawn(); }, test::kWaitLimitMs));
  // After the first frame the page is built but the settings view is not, until the settings
  // button is clicked.
  EXPECT_EQ(item(keyed, "settings-view"), nullptr);
  click(keyed, "settings");
  ASSERT_NE(item(keyed, "settings-view"), nullptr);
  EXPECT_TRUE(item(keyed, "settings-view")->isVisible());
  EXPECT_EQ(item(keyed, "key-form-title")->property("text").toString(), "Paramètres");
  click(keyed, "back");
  ASSERT_NE(item(keyed, "settings-view"), nullptr);
  EXPECT_FALSE(item(keyed, "settings-view")->isVisible());
  // Closing the window before removing the database lets the next window open an empty store;
  // worker_starts_ keeps counting across both.
  windows_.clear();
  fs::remove(dir_ / "tallyhorn.db");

  MainWindow* account = open(init(Config{}, /*with_account=*/true));
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->state().mode(), ViewMode::Page);
  EXPECT_EQ(worker_starts_, 2);
  // An account alone opens the page and starts the workers, but refresh needs a key.
  EXPECT_FALSE(enabled(account, "refresh"));  // no key
}

TEST_F(MainWindowTest, TheWorkerChannelHandsOnOneMessagePerTurn) {
  Config with_key;
  with_key.riot_api_key = "RGAPI-stored";
  MainWindow* w = open(init(with_key));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(sender_);
  std::vector<size_t> received;
  PageHooks hooks;
  // Records the variant index of each message, so the order of the three kinds can be compared.
  hooks.on_message = [&](WorkerMessage m) { received.push_back(m.index()); };
  w->set_page_hooks(hooks);
  // The sender is copied into the thread, and all three sends finish before the pump runs at all.
  std::thread poster([sender = *sender_] {
    sender.send(WorkerMessage{std::in_place_type<msg::DataChanged>});
    sender.send(WorkerMessage{std::in_place_type<msg::BackgroundFailed>});
    sender.send(WorkerMessage{std::in_place_type<msg::RefreshFailed>});
  });
  poster.join();
  // Each processEvents turn hands on exactly one message, so the count grows by one per turn.
  for (size_t expected = 1; expected <= 3; ++expected) {
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), expected);
  }
  // A further turn delivers nothing more.
  QCoreApplication::processEvents();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_LT(received[0], received[1]);  // in the order they were sent
}

// Windows opened and closed, each under a background thread that posts without pause: the
// teardown leaves the thread no freed pump to wake (under the address sanitizer a wake-up that
// reaches one is reported), and once the window is gone every send is refused, which ends the
// thread.
TEST_F(MainWindowTest, AWindowClosesSafelyUnderAThreadThatPostsWithoutPause) {
  Config with_key;
  with_key.riot_api_key = "RGAPI-stored";
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    MainWindow* w = open(init(with_key));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(sender_);
    int delivered = 0;
    PageHooks hooks;
    hooks.on_message = [&](WorkerMessage) { ++delivered; };
    w->set_page_hooks(hooks);
    // The sender is moved out of sender_, so the next round's assertion only passes if that
    // round's window captured a fresh one.
    std::thread poster([sender = *std::exchange(sender_, std::nullopt)] {
      // Posts until a send is refused, which happens once the window is gone.
      while (sender.send(WorkerMessage{std::in_place_type<msg::DataChanged>}) == SendStatus::Sent) {
      }
    });
    // The pump hands messages on while the thread posts; then the window goes under it.
    const bool pumped = QTest::qWaitFor([&] { return delivered > 0; }, test::kWaitLimitMs);
    // The window is destroyed while the thread is still posting; join only returns once a send is
    // refused.
    windows_.clear();
    poster.join();
    EXPECT_TRUE(pumped);
  }
}

TEST_F(MainWindowTest, TheFirstCheckRunsWithTheSettingsViewAndAReadyUpdateShowsInTheTitleBar) {
  Config with_key;
  with_key.riot_api_key = "RGAPI-stored";
  MainWindow* w = open(init(with_key));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(update_reply_);
  // The settings view knows of the check from the start: a second request waits for it.
  EXPECT_TRUE(w->key_form().checking());
  EXPECT_FALSE(item(w, "update")->isVisible());
  // A request while a check runs is ignored: still one check, with beta for the default channel.
  w->key_form().start_update_check();
  EXPECT_EQ(update_checks_, std::vector<bool>{true});

  // Its outcome, on the settings view's update channel: the re-check starts, and the title bar
  // shows the staged update.
  std::thread check([reply = *update_reply_] {
    // The reply is sent from another thread, like a real check, and reaches the window through the
    // pump.
    reply.send({release::UpdateReady{"1.2.0"}, true});
  });
  check.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(w, "update")->isVisible(); }, test::kWaitLimitMs));
  EXPECT_EQ(w->key_form().update_ready_text(),
            std::optional<std::string>("Mise à jour prête : version 1.2.0"));
  EXPECT_EQ(item(w, "update")->property("tooltip").toString(), "Mise à jour prête");
  EXPECT_TRUE(enabled(w, "update"));
  // A ready update starts a second check, so the form is checking again.
  EXPECT_EQ(update_checks_, (std::vector<bool>{true, true}));
  EXPECT_TRUE(w->key_form().checking());
  // The update button opens Settings and is disabled there.
  click(w, "update");
  EXPECT_EQ(w->state().mode(), ViewMode::Settings);
  EXPECT_FALSE(enabled(w, "update"));

  // An up-to-date answer takes the button away again.
  update_reply_->send({release::UpToDate{}, true});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item(w, "update")->isVisible(); }, test::kWaitLimitMs));
  EXPECT_FALSE(w->key_form().checking());
}

TEST_F(MainWindowTest, CloseGoesToTheTrayWithTheBalloonOnce) {
  Config with_key;
  with_key.riot_api_key = "RGAPI-stored";
  MainWindow* w = open(init(with_key));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->tray(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
  // With the default preferences a close goes to the tray: the window hides, the icon shows, and
  // one balloon is raised.
  click(w, "close");
  EXPECT_FALSE(w->window()->isVisible());
  EXPECT_TRUE(tray_icon_->shown);
  EXPECT_EQ(tray_icon_->balloon_texts.size(), 1u);
  // The balloon is recorded in the settings once the close is handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->key_form().config().tray_notice_shown; },
                              test::kWaitLimitMs));
  // The tray's Open command shows the window again.
  w->tray()->mode().on_command(TrayCommand::Open);
  EXPECT_TRUE(w->window()->isVisible());
  w->window()->close();
  // Once recorded, a second close raises no new balloon.
  EXPECT_EQ(tray_icon_->balloon_texts.size(), 1u);
}

TEST_F(MainWindowTest, StartedAtLogonTheWindowStaysHiddenWithItsIcon) {
  Config with_key;
  with_key.riot_api_key = "RGAPI-stored";
  // At logon the window opens hidden with its tray icon shown.
  MainWindow* w = open(init(with_key), WindowOptions{.started_at_logon = true});
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->window()->isVisible());
  EXPECT_TRUE(tray_icon_->shown);
  EXPECT_TRUE(w->state().started_at_logon());
  // The flag clears asynchronously; the window still has the bounds it was opened with.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->state().started_at_logon(); }, test::kWaitLimitMs));
  EXPECT_EQ(w->window()->geometry(), QRect(0, 0, 1280, 860));
}

TEST_F(MainWindowTest, TheFailureWindowShowsTheLoadingFailureUnderDisabledButtons) {
  struct Case {
    const char* what;
    // Each case sets the environment so that loading the launch state fails in a different way.
    std::function<void()> prepare;  // the environment of the launch
    std::optional<std::string> notice;
    ThemeMode mode;
    const char* png;
  } cases[] = {
      {"APPDATA unset", [] { unsetenv("APPDATA"); }, std::nullopt, ThemeMode::light,
       "unavailable_light"},
      {"invalid config.toml",
       [this] {
         setenv("APPDATA", dir_.c_str(), 1);
         fs::create_directories(dir_ / "tallyhorn");
         std::ofstream(dir_ / "tallyhorn" / "config.toml") << "theme = \"dark\"\nregion = [\n";
       },
       std::string("Mise à jour impossible"), ThemeMode::light, "unavailable_config_light"},
  };
  // APPDATA is saved here and restored after the loop, since the cases change it for the whole
  // process.
  const char* saved = getenv("APPDATA");
  std::optional<std::string> appdata = saved ? std::optional<std::string>(saved) : std::nullopt;
  for (const Case& c : cases) {
    c.prepare();
    MemoryCredentialStore credentials;
    auto loaded = app::load_launch_state(credentials);
    ASSERT_FALSE(loaded) << c.what;
    app::LaunchFailure failure = loaded.error();
    auto opened = open_unavailable_window(engine_, failure.lines, failure.preferences, c.notice,
                                          services(), WindowOptions{}, Bounds{0, 0, 1280, 860});
    ASSERT_TRUE(opened) << opened.error();
    QQuickWindow* window = (*opened)->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto line = [&](size_t i) -> QString {
      QObject* text = test::QmlHarness::find(window, QString("unavailable-line-%1").arg(i));
      return text ? text->property("text").toString() : QString("<none>");
    };
    if (std::string(c.what) == "APPDATA unset") {
      EXPECT_EQ(line(0),
                "Configuration introuvable ou invalide : la variable APPDATA n'est pas "
                "définie.");
      // Without APPDATA the hint names the XDG path instead of a file.
      EXPECT_EQ(line(1), "Corrigez ou supprimez $XDG_DATA_HOME/tallyhorn/config.toml.");
      EXPECT_EQ(line(2), "<none>");
    } else {
      // One prefix, the file, and a French cause with its place in the file.
      const QString path = QString::fromStdString((dir_ / "tallyhorn" / "config.toml").string());
      EXPECT_EQ(line(0), "Configuration introuvable ou invalide : " + path +
                             " : syntaxe TOML invalide à la ligne 2, colonne 12");
      EXPECT_EQ(line(1), "Corrigez ou supprimez " + path + ".");
      EXPECT_EQ(line(2), "Mise à jour impossible");  // the update notice comes last
      EXPECT_EQ(line(3), "<none>");
    }
    // Both title-bar buttons exist but stay disabled in the failure window.
    for (const char* id : {"refresh", "settings"}) {
      auto* button = qobject_cast<QQuickItem*>(test::QmlHarness::find(window, id));
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->isEnabled()) << id;
    }
    // The failure window has no update button at all.
    EXPECT_EQ(test::QmlHarness::find(window, "update"), nullptr);
    // The settings could not be read: the default preferences, whose theme follows the desktop.
    EXPECT_EQ(ThemeObject::instance().mode(), c.mode);
    QImage image = window->grabWindow();
    EXPECT_EQ(image.pixelColor(20, 400), ThemeObject::color_of(c.mode, "background"));
    test::QmlHarness().save_png(image, c.png);
    ThemeObject::instance().set_mode(ThemeMode::dark);
    test::QmlHarness().save_png(window->grabWindow(), std::string(c.png) + "_dark");
    ThemeObject::instance().set_mode(ThemeMode::light);
  }
  if (appdata) {
    setenv("APPDATA", appdata->c_str(), 1);
  } else {
    unsetenv("APPDATA");
  }
}

TEST_F(MainWindowTest, TheFailureWindowTakesTheThemeOfItsPreferences) {
  Preferences preferences;
  preferences.theme = ThemePreference::Dark;
  // The dark theme and close_to_tray are the two preferences this test checks the failure window
  // honours.
  preferences.close_to_tray = true;
  auto opened =
      open_unavailable_window(engine_, {"Base de données inaccessible"}, preferences, std::nullopt,
                              services(), WindowOptions{}, Bounds{0, 0, 1280, 860});
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(ThemeObject::instance().mode(), ThemeMode::dark);
  ASSERT_NE((*opened)->tray(), nullptr);
  (*opened)->window()->close();  // close to tray, without a balloon
  EXPECT_FALSE((*opened)->window()->isVisible());
  // Closing hides the window and shows the tray icon, as the main window does.
  EXPECT_TRUE(tray_icon_->shown);
  EXPECT_TRUE(tray_icon_->balloon_texts.empty());
}

}  // namespace
}  // namespace th
