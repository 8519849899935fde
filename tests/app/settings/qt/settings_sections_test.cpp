// The settings screen's sections in a window, driven through their object names: preferences
// saved by the real saving thread and read back from the settings file, update checks against
// the fake release server with the test's update key, "Redémarrer" starting the fake updater,
// and the accounts of a real store whose League client is the fake one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QQuickItem>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "app/release/update_check.h"
#include "app/settings/qt/key_form_model.h"
#include "app/settings/qt/threaded_config_saver.h"
#include "app/theme/qt/app_theme.h"
#include "app/theme/qt/theme_object.h"
#include "app/theme/theme_choice.h"
#include "core/league_client/league_client.h"
#include "core/store/directory.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/app/settings/accounts/accounts_support.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/releases/fake_releases.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using test::exec;
using test::rows_of;

// One signing key per process, built on first use; the releases served and the TH_TEST_UPDATE_KEY
// variable both come from it, so the signatures match the key the app is given.
const fakes::TestSigningKey& update_key() {
  static const fakes::TestSigningKey key;
  return key;
}

// Counts the saves handed to the real saving thread.
class CountingSaver : public ConfigSaver {
 public:
  // Both save overloads go through the four-argument one, so each save adds exactly one to count;
  // the two-argument form passes KeyChange::Set.
  explicit CountingSaver(ConfigSaver& inner) : inner_(inner) {}
  void save(Config config, fs::path path, std::function<void(CoreResult<void>)> done) override {
    save(std::move(config), std::move(path), KeyChange::Set, std::move(done));
  }
  void save(Config config, fs::path path, KeyChange change,
            std::function<void(CoreResult<void>)> done) override {
    ++count;
    inner_.save(std::move(config), std::move(path), change, std::move(done));
  }
  int count = 0;

 private:
  ConfigSaver& inner_;
};

// Holds update checks until the test lets them go.
class CheckGate {
 public:
  // While closed, every update check blocks in pass until open is called; the gate starts open, so
  // checks run freely unless a test closes it.
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    // notify_all wakes every blocked check, since several may wait at once.
    changed_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    // The predicate lets a pass after open return at once and keeps spurious wakeups from letting
    // a check through.
    changed_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
};

// Two own accounts (friend 0) and two followed ones (friend 1); the markup-like name checks that
// labels show their text as plain text.
constexpr const char* kAccounts = R"sql(
  INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES
    ('p-me', 'Some Name', 'EUW', 0), ('p-b', '<b>x</b>', 'NA1', 0), ('p-pal', 'Pal', 'EUW', 1),
    ('p-big', 'Big', 'EUW', 1);
)sql";

class SettingsSections : public ::testing::Test {
 protected:
  void SetUp() override {
    apply_app_theme(*qGuiApp);
    // Lays out a fake installation with the fake updater as Update.exe and writes the test root
    // certificate, then points the app at the fake release server, that certificate, the test
    // update key and the updater's record file through the environment.
    root_ = fakes::fresh_temp_dir("settings-sections");
    fs::create_directories(root_ / "install" / "current");
    fs::copy_file(TH_FAKE_UPDATER, root_ / "install" / "Update.exe");
    {
      std::ofstream pem(root_ / "root.pem");
      pem << fakes::test_pki().root_pem;
    }
    ::setenv("LOCALAPPDATA", root_.c_str(), 1);
    ::setenv("TH_TEST_RELEASE_SERVER", server_.base_url().c_str(), 1);
    ::setenv("TH_TEST_CA_FILE", (root_ / "root.pem").c_str(), 1);
    ::setenv("TH_TEST_UPDATE_KEY", update_key().public_key_base64().c_str(), 1);
    ::setenv("FAKE_UPDATER_RECORD", (root_ / "updater-args").c_str(), 1);
    // The release served is older, so the first check reports the running version as current.
    serve("1.0.0-beta.1");  // older than the build: up to date
  }
  void TearDown() override {
    EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
    // A check started by the last clicks writes into the folder: it ends before the folder goes.
    gate_.open();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return checks_ended_ == checks_started_; }, test::kWaitLimitMs));
    ThemeObject::instance().set_mode(ThemeMode::light);
    // The model goes before the form it refers to.
    model_.reset();
    form_.reset();
    // unsetenv of a name that was never set succeeds, so PROGRAMDATA, set only by make_store, can
    // stay in the list for every test.
    for (const char* name : {"LOCALAPPDATA", "TH_TEST_RELEASE_SERVER", "TH_TEST_CA_FILE",
                             "TH_TEST_UPDATE_KEY", "FAKE_UPDATER_RECORD", "PROGRAMDATA"})
      ::unsetenv(name);
    // The fake client stops before its folder under root_ is removed.
    client_.reset();
    fs::remove_all(root_);
  }

  // Replaces the served list with one signed beta release of the given version.
  void serve(std::string_view version) {
    server_.set_releases({fakes::release_of(
        fakes::signed_release(update_key(), "beta", version, "PK " + std::string(version)))});
  }

  // A store with the accounts (5,000 matches for "Big"), linked to the fake League client
  // where "Some Name" is signed in, as the watch pass has already seen.
  std::shared_ptr<MatchStore> make_store() {
    // The fake client lives under root_/league, and PROGRAMDATA points at its folder before it
    // starts.
    client_ = std::make_unique<fakes::FakeLeagueClient>(root_ / "league");
    ::setenv("PROGRAMDATA", client_->program_data().c_str(), 1);
    client_->start();
    client_->set_reply("/lol-summoner/v1/current-summoner",
                       fakes::FakeClientReply{200, R"({"gameName":"Some Name","tagLine":"EUW"})"});
    auto store = test::open_test_store(root_ / "tallyhorn.db");
    if (!store) return nullptr;
    exec(*store, kAccounts);
    // Pal gets 3 matches, Big 5,000 and Some Name 2; the deletion counts and the 5 rows left in
    // later tests follow from these numbers.
    exec(*store, test::matches_sql("p-pal", 3) + test::matches_sql("p-big", 5000, 100) +
                     test::matches_sql("p-me", 2, 9000));
    {
      // The directory reload runs under the connection lock, released at the end of the block
      // before the store is linked to the client.
      auto db = store->connection.lock();
      EXPECT_TRUE(reload_account_directory(*store, *db).ok());
    }
    LeagueClientSettings settings;
    settings.root_pem = fakes::test_pki().root_pem;
    settings.request_limit = std::chrono::seconds(30);
    std::shared_ptr<MatchStore> linked =
        with_league_client(std::move(store), new_league_client(std::move(settings)));
    // Marks the client's account as already seen, in lowercase name#tag form, so the "Some Name"
    // row is treated as the client's.
    linked->state.lock()->client_account = std::make_shared<const std::string>("some name#euw");
    return linked;
  }

  // Unless given, the config path is root_/data/config.toml, the file stored reads back. The form
  // saves through counting_, so every save is counted before it reaches the real saving thread.
  QQuickWindow* open(Config config = {}, fs::path config_path = {},
                     std::shared_ptr<MatchStore> store = nullptr) {
    KeyFormInit init{config_path.empty() ? root_ / "data" / "config.toml" : config_path,
                     std::move(config), nullptr, false};
    init.store = std::move(store);
    init.logon_keys.autostart_folder = (root_ / "autostart").string();
    init.updater_host.program_path = root_ / "install" / "current" / "tallyhorn";
    form_ = std::make_unique<KeyForm>(std::move(init), counting_);
    model_ = std::make_unique<KeyFormModel>(*form_);
    KeyFormHooks hooks;
    // Maps the chosen preference to a mode with a light system appearance assumed.
    hooks.apply_theme = [](ThemePreference preference) {
      ThemeObject::instance().set_mode(wanted_theme_mode(preference, Appearance::light));
    };
    hooks.install_tray = [] { return true; };
    // checks_started_ rises on the UI thread when a check is spawned and checks_ended_ on the
    // check's thread once it returns, so TearDown can wait until none is left. Each check first
    // passes the gate, then runs the real check against the fake server.
    hooks.spawn_update_check = [this](bool beta, release::UpdateSender reply) {
      ++checks_started_;
      release::spawn_update_check(beta, std::move(reply), system_thread_starter(), [this](bool b) {
        gate_.pass();
        ++checks_run_;
        auto outcome = release::check_for_update(b);
        ++checks_ended_;  // the fixture and the folder are not touched past this point
        return outcome;
      });
    };
    hooks.quit = [this] { ++quits_; };
    // The model takes the hooks before they are moved into the form.
    model_->bind_ui_thread(hooks);
    form_->set_hooks(std::move(hooks));
    form_->set_changed_handler([this] { model_->refresh(); });
    form_->set_event_handler([this](const KeyFormEvent& e) { events_.push_back(e.value.index()); });
    // Every test begins with the first update check in flight, which is why most tests call
    // wait_checked before clicking.
    form_->open_settings();
    form_->start_first_update_check();
    root_item_ = harness_.load(QUrl("qrc:/Tallyhorn/Settings/KeyFormView.qml"),
                               {{"form", QVariant::fromValue(model_.get())}});
    EXPECT_NE(root_item_, nullptr) << harness_.warnings().join("\n").toStdString();
    if (!root_item_) return nullptr;
    QQuickWindow* window = harness_.show(root_item_, QSize(800, 1080));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    window_ = window;
    return window;
  }
  QQuickItem* item(const QString& id) {
    auto* found = qobject_cast<QQuickItem*>(test::QmlHarness::find(root_item_, id));
    // A missing object name fails with the name it was looked up by; the caller still gets null.
    EXPECT_NE(found, nullptr) << id.toStdString();
    return found;
  }
  QString text_of(const QString& id) { return item(id)->property("text").toString(); }
  void click(const QString& id) {
    QQuickItem* target = item(id);
    // ASSERT_NE in a void helper returns only from click, not from the test.
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(
        window_, Qt::LeftButton, {},
        target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  bool wait_checked() {
    return QTest::qWaitFor([&] { return !form_->checking(); }, test::kWaitLimitMs);
  }
  QStringList update_lines() { return model_->update_lines(); }
  // Every save asked for so far has answered.
  bool wait_saves() {
    return QTest::qWaitFor([&] { return !form_->saves_pending(); }, test::kWaitLimitMs);
  }
  void screens(const std::string& name) {
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
      ThemeObject::instance().set_mode(mode);
      QImage image = harness_.grab(window_);
      EXPECT_EQ(image.pixelColor(2, 2), ThemeObject::color_of(mode, "background"));
      harness_.save_png(image, name + (mode == ThemeMode::light ? "_light" : "_dark"));
    }
    ThemeObject::instance().set_mode(ThemeMode::light);
  }
  Preferences stored() {
    // Loads the file from disk with the same credential store the saver writes to; on failure it
    // fails the test and returns default Preferences.
    auto loaded = load_config(root_ / "data" / "config.toml", *credentials_);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text);
    return loaded.ok() ? loaded->preferences : Preferences{};
  }

  fs::path root_;
  fakes::FakeReleasesServer server_;
  std::unique_ptr<fakes::FakeLeagueClient> client_;
  std::shared_ptr<MemoryCredentialStore> credentials_ = std::make_shared<MemoryCredentialStore>();
  // counting_ wraps threaded_, so it is declared after it and destroyed before it.
  ThreadedConfigSaver threaded_{credentials_};
  CountingSaver counting_{threaded_};
  CheckGate gate_;
  // Atomic because check threads change them while the UI thread reads them.
  std::atomic<int> checks_run_{0};
  std::atomic<int> checks_started_{0};
  std::atomic<int> checks_ended_{0};
  int quits_ = 0;
  std::unique_ptr<KeyForm> form_;
  std::unique_ptr<KeyFormModel> model_;
  test::QmlHarness harness_;
  QObject* root_item_ = nullptr;
  QQuickWindow* window_ = nullptr;
  std::vector<size_t> events_;
};

// Variant indices of KeyFormEvent alternatives, as recorded in events_.
constexpr size_t kPreferencesChanged = 3;
constexpr size_t kAccountDeleted = 4;

TEST_F(SettingsSections, EachPreferenceIsSavedAndReadBack) {
  ASSERT_NE(open(), nullptr);
  // Not the installed copy: the switch is off and disabled, with its note.
  EXPECT_FALSE(item("launch-at-logon")->isEnabled());
  EXPECT_TRUE(item("launch-at-logon-note")->isVisible());
  EXPECT_EQ(text_of("launch-at-logon-note"), "Réservé à la version installée.");
  EXPECT_TRUE(item("close-to-tray")->property("checked").toBool());
  EXPECT_TRUE(item("update-channel-1")->property("checked").toBool());  // absent: beta
  EXPECT_TRUE(item("theme-0")->property("checked").toBool());
  ASSERT_TRUE(wait_checked());

  // Each case names a control to click and the change that click must make to the expected
  // preferences; changes accumulate, so close_to_tray turns off first and back on last.
  struct Case {
    const char* control;
    std::function<void(Preferences&)> expect;
  };
  const std::vector<Case> cases = {
      {"close-to-tray", [](Preferences& p) { p.close_to_tray = false; }},
      {"open-recap-at-match-end", [](Preferences& p) { p.open_recap_at_match_end = false; }},
      {"theme-2", [](Preferences& p) { p.theme = ThemePreference::Dark; }},
      {"theme-1", [](Preferences& p) { p.theme = ThemePreference::Light; }},
      {"update-channel-0", [](Preferences& p) { p.update_channel = UpdateChannel::Stable; }},
      {"update-channel-1", [](Preferences& p) { p.update_channel = UpdateChannel::Beta; }},
      {"close-to-tray", [](Preferences& p) { p.close_to_tray = true; }},
  };
  // Default Preferences match the state the screen opens with.
  Preferences expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const int before = counting_.count;
    c.expect(expected);
    click(c.control);
    // The form shows the new value before the saving thread answers.
    EXPECT_EQ(form_->preferences(), expected);  // shown at once
    ASSERT_TRUE(wait_saves());
    // Each click produces exactly one save, and the file read back matches the shown preferences.
    EXPECT_EQ(counting_.count, before + 1);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(form_->preferences(), expected);
  }
  EXPECT_TRUE(item("theme-1")->property("checked").toBool());
  EXPECT_EQ(ThemeObject::instance().mode(), ThemeMode::light);

  // "Sombre" while dark saves nothing; the theme applied at once.
  click("theme-2");
  ASSERT_TRUE(wait_saves());
  EXPECT_EQ(stored().theme, ThemePreference::Dark);
  EXPECT_EQ(ThemeObject::instance().mode(), ThemeMode::dark);
  const int saves = counting_.count;
  click("theme-2");
  EXPECT_EQ(counting_.count, saves);
  EXPECT_TRUE(item("theme-2")->property("checked").toBool());
  // Seven case clicks and the first theme-2 click each saved and reported a change: 7 + 1 = 8; the
  // repeated click added none.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), kPreferencesChanged), 8);
  // Restores light mode, left dark by the last clicks.
  ThemeObject::instance().set_mode(ThemeMode::light);
}

TEST_F(SettingsSections, BetaIsStoredExplicitlyWhenAbsent) {
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(wait_checked());
  // Beta is already shown while the file holds no channel; clicking it still saves once and writes
  // the value out.
  click("update-channel-1");
  ASSERT_TRUE(wait_saves());
  EXPECT_EQ(counting_.count, 1);
  EXPECT_EQ(stored().update_channel, std::optional(UpdateChannel::Beta));
  std::ifstream in(root_ / "data" / "config.toml");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The raw file must hold the key itself, not only load back as beta.
  EXPECT_NE(text.find("update_channel = \"beta\""), std::string::npos) << text;
  EXPECT_FALSE(form_->checking());  // the channel was beta already: no new check
}

TEST_F(SettingsSections, AFailedSaveShowsTheLineAndTheScreenStaysUsable) {
  // The data folder cannot be written (a file stands where it should be).
  std::ofstream(root_ / "blocked") << "x";
  ASSERT_NE(open({}, root_ / "blocked" / "config.toml"), nullptr);
  ASSERT_TRUE(wait_checked());
  click("close-to-tray");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("preferences-message")->isVisible(); },
                              test::kWaitLimitMs));
  EXPECT_EQ(text_of("preferences-message"), "Impossible d’enregistrer les préférences.");
  EXPECT_EQ(item("preferences-message")->property("color").value<QColor>(),
            ThemeObject::color_of(ThemeMode::light, "danger.background"));
  EXPECT_TRUE(item("close-to-tray")->property("checked").toBool());  // back to the saved value
  EXPECT_TRUE(form_->preferences().close_to_tray);
  screens("settings_sections_save_failed");
  // Still usable: the update check answers.
  gate_.close();
  click("check-update");
  EXPECT_TRUE(form_->checking());
  gate_.open();
  ASSERT_TRUE(wait_checked());
  EXPECT_EQ(update_lines(), QStringList{"Vous avez la dernière version (1.1.0-beta.3)"});
}

// The first check is held so its in-progress state is seen, then a newer release is served to
// reach the ready state and the restart.
TEST_F(SettingsSections, UpToDateReadyAndRestart) {
  gate_.close();  // the first check waits until the screen was looked at
  ASSERT_NE(open(), nullptr);
  // With the first check held, the update line shows the search in progress and the button is
  // disabled.
  EXPECT_EQ(text_of("update-line-0"), "Recherche en cours…");
  EXPECT_FALSE(item("check-update")->isEnabled());
  gate_.open();
  ASSERT_TRUE(wait_checked());
  EXPECT_EQ(update_lines(), QStringList{"Vous avez la dernière version (1.1.0-beta.3)"});
  EXPECT_FALSE(item("restart")->isVisible());

  // A newer release on the server makes the next check end with an update ready and the restart
  // button shown.
  serve("1.2.0-beta.1");
  click("check-update");
  ASSERT_TRUE(wait_checked());
  EXPECT_EQ(update_lines(), QStringList{"Mise à jour prête : version 1.2.0-beta.1"});
  ASSERT_TRUE(item("restart")->isVisible());
  EXPECT_EQ(text_of("restart"), "Redémarrer");
  screens("settings_sections_update_ready");

  // Restart calls the quit hook once, clears the ready text and starts the fake updater, which
  // records its arguments one per line.
  click("restart");
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(form_->update_ready_text());
  const fs::path record = root_ / "updater-args";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::ifstream in(record);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        // Six arguments are expected, so the wait ends once six lines are written.
        return std::count(all.begin(), all.end(), '\n') >= 6;
      },
      test::kWaitLimitMs));
  std::ifstream in(record);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  // The expected package path sits under root_, the folder LOCALAPPDATA was set to.
  const fs::path package = root_ / "tallyhorn" / "updates" / "beta-1.2.0-beta.1" /
                           "Tallyhorn-1.2.0-beta.1-beta-full.nupkg";
  EXPECT_EQ(args, (std::vector<std::string>{(root_ / "install" / "Update.exe").string(), "apply",
                                            "--waitPid", std::to_string(::getpid()), "--package",
                                            package.string()}));
}

TEST_F(SettingsSections, AServerErrorShowsItsLine) {
  server_.set_list_reply(500, "boom");
  // Calls the check directly first to learn the exact error text, so the screen's line can be
  // compared with the fixed prefix plus that text.
  const auto direct = release::check_for_update(true);
  ASSERT_TRUE(std::holds_alternative<release::UpdateCheckError>(direct));
  const std::string error = std::get<release::UpdateCheckError>(direct).text;
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(wait_checked());
  EXPECT_EQ(
      update_lines(),
      QStringList{QString::fromStdString("Impossible de vérifier les mises à jour : " + error)});
}

TEST_F(SettingsSections, ASecondClickWhileCheckingRunsOneMoreCheck) {
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(wait_checked());
  // Requests from the first check are cleared so only this test's list requests are counted.
  server_.clear_requests();
  gate_.close();
  click("check-update");
  EXPECT_TRUE(form_->checking());
  EXPECT_FALSE(item("check-update")->isEnabled());
  click("check-update");  // disabled: ignored
  model_->checkUpdate();  // a second press that came in before the button was disabled
  model_->checkUpdate();
  // Two extra presses set the re-check flag once; they do not queue two checks.
  EXPECT_TRUE(form_->re_check());
  gate_.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->checking(); }, test::kWaitLimitMs));
  EXPECT_EQ(checks_run_.load(), 3);  // the first, this one and exactly one more
  int lists = 0;
  for (const std::string& r : server_.requests())
    if (r.find("/releases?") != std::string::npos) ++lists;
  // Two list requests: the clicked check and the one re-check.
  EXPECT_EQ(lists, 2);
}

TEST_F(SettingsSections, AccountsPreviewDeleteAndTheClientAccount) {
  auto store = make_store();
  ASSERT_TRUE(store);
  ASSERT_NE(open({}, {}, store), nullptr);
  // Own accounts first (by name), then the followed ones, numbered across both.
  EXPECT_EQ(text_of("account-label-0"), "<b>x</b>#NA1");
  // The markup-like name comes first because '<' sorts before letters; PlainText keeps its tags as
  // visible text.
  EXPECT_EQ(item("account-label-0")->property("textFormat").toInt(), 0 /* Text.PlainText */);
  EXPECT_EQ(text_of("account-label-1"), "Some Name#EUW");
  EXPECT_EQ(text_of("account-label-2"), "Big#EUW");
  EXPECT_EQ(text_of("account-label-3"), "Pal#EUW");
  // The client's account: noted, and its button disabled.
  EXPECT_FALSE(item("delete-account-1")->isEnabled());
  EXPECT_TRUE(item("delete-account-0")->isEnabled());
  // Deleting the client's account through the model starts nothing: the accounts stay not busy.
  model_->deleteAccount(1);
  EXPECT_FALSE(form_->accounts().busy());

  {
    // The preview waits for the database while the test holds it.
    auto db = store->connection.lock();
    // The held lock keeps the preview from finishing, so the busy state can be seen; the preview
    // goes on when the block ends.
    click("delete-account-3");
    EXPECT_FALSE(item("delete-account-0")->isEnabled());  // busy while the preview runs
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("delete-confirmation")->isVisible(); },
                              test::kWaitLimitMs));
  // Pal has the 3 matches inserted in make_store.
  EXPECT_EQ(text_of("deletion-question"), "Supprimer Pal#EUW et ses 3 Parties enregistrées ?");
  EXPECT_FALSE(item("deletion-warning")->isVisible());
  // The first update check is awaited before the captures so the update line is settled.
  ASSERT_TRUE(wait_checked());
  screens("settings_sections_confirmation");
  click("confirm-delete");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->accounts().deleting(); }, test::kWaitLimitMs));
  EXPECT_TRUE(rows_of(*store, "SELECT * FROM matches WHERE puuid = 'p-pal'").empty());
  EXPECT_TRUE(rows_of(*store, "SELECT * FROM accounts WHERE puuid = 'p-pal'").empty());
  EXPECT_FALSE(item("delete-confirmation")->isVisible());
  // Only Big remains among the followed accounts.
  EXPECT_EQ(model_->followed_accounts().size(), 1);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), kAccountDeleted), 1);
  screens("settings_sections");
}

// The client's own line at each window width: its note gives way first (elided, then left out);
// the Riot ID stays whole, and nothing on the line lies over another part.
TEST_F(SettingsSections, TheClientsNoteGivesWayBeforeTheRiotId) {
  auto store = make_store();
  ASSERT_TRUE(store);
  ASSERT_NE(open({}, {}, store), nullptr);
  auto* root = qobject_cast<QQuickItem*>(root_item_);
  ASSERT_NE(root, nullptr);
  // Widths step down from roomy to narrow; the window and the root item are both resized before
  // layout settles.
  for (int width : {800, 480, 380}) {
    window_->resize(width, 1080);
    root->setSize(QSizeF(width, 1080));
    test::settle();
    const std::string at = " at " + std::to_string(width) + " px";
    QQuickItem* label = item("account-label-1");
    QQuickItem* note = item("client-note-1");
    QQuickItem* button = item("delete-account-1");
    ASSERT_TRUE(label && note && button) << at;
    EXPECT_EQ(label->property("text").toString(), "Some Name#EUW") << at;
    EXPECT_FALSE(label->property("truncated").toBool()) << "the Riot ID is cut" << at;
    const QRectF l = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
    const QRectF b = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    // contentWidth is the drawn text's width, so the text itself must end before the button
    // starts, even if the label item is wider.
    EXPECT_LE(l.left() + label->property("contentWidth").toDouble(), b.left()) << at;
    if (note->isVisible()) {
      const QRectF n = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
      // When the note is shown it must lie wholly between the label and the button.
      EXPECT_LE(l.right(), n.left()) << at;
      EXPECT_LE(n.right(), b.left()) << at;
    }
    // At the widest size the note is shown whole.
    if (width == 800) {
      EXPECT_TRUE(note->isVisible());
      EXPECT_FALSE(note->property("truncated").toBool());
    }
    screens("settings_sections_accounts_" + std::to_string(width));
  }
}

// Big's deletion is held on the database lock while the test checks that the screen keeps
// answering and accepts no second deletion.
TEST_F(SettingsSections, TheScreenAnswersDuringALongDeletionAndStartsNoOther) {
  auto store = make_store();
  ASSERT_TRUE(store);
  ASSERT_NE(open({}, {}, store), nullptr);
  ASSERT_TRUE(wait_checked());
  click("delete-account-2");  // Big, 5,000 matches
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("delete-confirmation")->isVisible(); },
                              test::kWaitLimitMs));
  // Big has the 5,000 matches inserted in make_store.
  EXPECT_EQ(text_of("deletion-question"), "Supprimer Big#EUW et ses 5000 Parties enregistrées ?");
  {
    // The deletion waits for the database while the test holds it; the screen goes on.
    auto db = store->connection.lock();
    click("confirm-delete");
    EXPECT_TRUE(form_->accounts().deleting());
    // All four delete buttons stay disabled while the deletion runs.
    for (int number = 0; number < 4; ++number)
      EXPECT_FALSE(item("delete-account-" + QString::number(number))->isEnabled());
    model_->deleteAccount(0);  // no second deletion meanwhile
    // The refused request leaves no preview queued.
    EXPECT_FALSE(form_->accounts().pending_preview());
    QQuickItem* input = item("key-input");
    input->forceActiveFocus();
    // Typing and the theme change still work while the deletion waits on the lock.
    for (char c : std::string("RGAPI")) QTest::keyClick(window_, c);
    EXPECT_EQ(form_->key_input(), "RGAPI");
    click("theme-2");
    EXPECT_EQ(form_->preferences().theme, ThemePreference::Dark);
    EXPECT_TRUE(form_->accounts().deleting());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->accounts().deleting(); }, test::kWaitLimitMs));
  EXPECT_TRUE(rows_of(*store, "SELECT * FROM matches WHERE puuid = 'p-big'").empty());
  // Pal's 3 and Some Name's 2 matches remain: 3 + 2 = 5.
  EXPECT_EQ(rows_of(*store, "SELECT * FROM matches").size(), 5u);
  // Restores light mode, left dark by the theme-2 click.
  ThemeObject::instance().set_mode(ThemeMode::light);
}

}  // namespace
}  // namespace th
