/*
 * Drives the key form's QML screen in a real window and checks its texts, control states and
 * saves. Each test calls open, which builds a KeyForm over a ThreadedConfigSaver and an in-memory
 * credential store, wraps it in a KeyFormModel that the form refreshes on every change, records
 * the variant index of each form event, and loads KeyFormView.qml with the model as its form
 * property. Tests then act through object names, keys and clicks, and screens saves a light and a
 * dark capture. TearDown fails the test on any QML warning and removes the temporary folder.
 */
#include <gtest/gtest.h>

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTest>
#include <filesystem>

#include "app/settings/qt/key_form_model.h"
#include "app/settings/qt/threaded_config_saver.h"
#include "app/theme/qt/app_theme.h"
#include "app/theme/qt/theme_object.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/qt_support/qml_harness.h"

// Links the statically built theme and settings QML modules so the qrc view and its imports
// resolve.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)

namespace th {
namespace {

namespace fs = std::filesystem;

class KeyFormView : public ::testing::Test {
 protected:
  void SetUp() override {
    apply_app_theme(*qGuiApp);
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; the returned
    // pointer is turned into a path before the array goes out of scope.
    char pattern[] = "/tmp/th-keyview-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override {
    EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
    // ThemeObject is a process-wide singleton, so the mode goes back to light for the next test.
    ThemeObject::instance().set_mode(ThemeMode::light);
    fs::remove_all(dir_);
  }

  // first_run picks the key screen over the settings screen. The model is built after the form it
  // refers to, and the changed handler is set after the model because it calls model_.
  QQuickWindow* open(bool first_run, Config config = {}, QSize size = QSize(800, 500)) {
    form_ = std::make_unique<KeyForm>(
        KeyFormInit{dir_ / "config.toml", std::move(config), nullptr, first_run}, saver_);
    model_ = std::make_unique<KeyFormModel>(*form_);
    form_->set_changed_handler([this] { model_->refresh(); });
    // Only the variant index is kept, so tests compare plain numbers such as 0 for a saved key and
    // 1 for Back.
    form_->set_event_handler([this](const KeyFormEvent& e) { events_.push_back(e.value.index()); });
    root_ = harness_.load(QUrl("qrc:/Tallyhorn/Settings/KeyFormView.qml"),
                          {{"form", QVariant::fromValue(model_.get())}});
    EXPECT_NE(root_, nullptr) << harness_.warnings().join("\n").toStdString();
    // A failed load returns null so the caller's ASSERT_NE ends the test.
    if (!root_) return nullptr;
    QQuickWindow* window = harness_.show(root_, size);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
  }
  QQuickItem* item(const char* id) {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root_, id));
  }
  QString text_of(const char* id) { return item(id)->property("text").toString(); }

  // Captures the window in each theme mode; pixel (2, 2) must match that mode's background colour
  // before the PNG is saved, and the mode is set back to light afterwards.
  void screens(QQuickWindow* window, const std::string& name) {
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
      ThemeObject::instance().set_mode(mode);
      QImage image = harness_.grab(window);
      EXPECT_EQ(image.pixelColor(2, 2), ThemeObject::color_of(mode, "background"));
      harness_.save_png(image, name + (mode == ThemeMode::light ? "_light" : "_dark"));
    }
    ThemeObject::instance().set_mode(ThemeMode::light);
  }

  fs::path dir_;
  std::shared_ptr<MemoryCredentialStore> credentials_ = std::make_shared<MemoryCredentialStore>();
  ThreadedConfigSaver saver_{credentials_};
  // Declared after saver_ and before model_, so destruction runs model_, then form_, then saver_.
  std::unique_ptr<KeyForm> form_;
  std::unique_ptr<KeyFormModel> model_;
  test::QmlHarness harness_;
  QObject* root_ = nullptr;
  std::vector<size_t> events_;
};

TEST_F(KeyFormView, FirstRunSavesATypedKeyThroughTheSavingThread) {
  QQuickWindow* window = open(true);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(text_of("key-form-title"), "Clé API Riot");
  EXPECT_FALSE(item("settings-sections")->isVisible());
  EXPECT_FALSE(item("back")->isVisible());
  EXPECT_EQ(text_of("save"), "Enregistrer");
  EXPECT_TRUE(text_of("key-description").contains("developer.riotgames.com"));
  QQuickItem* input = item("key-input");
  EXPECT_EQ(input->property("placeholderText").toString(), "Clé API Riot");
  EXPECT_EQ(input->property("echoMode").toInt(), 2);  // TextInput.Password
  screens(window, "key_screen");

  // Enter on the empty input.
  input->forceActiveFocus();
  // Return on the empty input shows the message and saves nothing: no event is recorded, as the
  // later check for exactly {0} confirms.
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_TRUE(item("key-message")->isVisible());
  EXPECT_EQ(text_of("key-message"), "Saisissez une clé API.");
  EXPECT_EQ(item("key-message")->property("color").value<QColor>(),
            ThemeObject::color_of(ThemeMode::light, "danger.background"));
  screens(window, "key_screen_message");

  for (char c : std::string("RGAPI-typed")) QTest::keyClick(window, c);
  EXPECT_EQ(form_->key_input(), "RGAPI-typed");
  // Checking the reveal switch moves echoMode from 2 to 0.
  item("key-reveal")->setProperty("checked", true);
  EXPECT_EQ(input->property("echoMode").toInt(), 0);  // shown as typed
  // The keypad Enter key submits as well as Return.
  QTest::keyClick(window, Qt::Key_Enter);
  // The save runs on the saver's thread, so the test waits for the KeySaved event instead of
  // expecting it at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !events_.empty(); }, test::kWaitLimitMs));
  EXPECT_EQ(events_, std::vector<size_t>{0});  // KeySaved
  EXPECT_EQ(credentials_->read(kApiKeyCredentialEntry).secret,
            std::optional<std::string>("RGAPI-typed"));
  // A saved key clears the input, hides the message and turns the screen into the settings screen.
  EXPECT_EQ(input->property("text").toString(), "");
  EXPECT_EQ(input->property("placeholderText").toString(), "Clé enregistrée");
  EXPECT_FALSE(item("key-message")->isVisible());
  EXPECT_EQ(text_of("key-form-title"), "Paramètres");
}

TEST_F(KeyFormView, SettingsScreenAndBack) {
  Config config;
  config.riot_api_key = "RGAPI-stored";
  // The settings screen with its sections is taller than the key screen.
  QQuickWindow* window = open(false, config, QSize(800, 1000));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(text_of("key-form-title"), "Paramètres");
  EXPECT_EQ(text_of("save"), "Enregistrer la clé");
  EXPECT_EQ(text_of("back"), "Retour");
  EXPECT_EQ(item("key-input")->property("placeholderText").toString(), "Clé enregistrée");
  screens(window, "settings_screen");
  QQuickItem* back = item("back");
  // Clicks the centre of Back in scene coordinates; the Back event is already recorded when the
  // click returns, with no wait.
  QTest::mouseClick(window, Qt::LeftButton, {},
                    back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
  EXPECT_EQ(events_, std::vector<size_t>{1});  // Back
}

}  // namespace
}  // namespace th
