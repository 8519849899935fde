// The preferences section and the update group of the settings view, without a window: saves
// read back from the real settings file, the hooks of the window recorded, update checks held
// by the test until it answers them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/settings/key_form.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/app/settings/config_savers.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using release::UpdateCheckError;
using release::UpdateCheckOutcome;
using release::UpdateReady;
using release::UpToDate;

// Builds the form without a Riot client and with every window hook replaced by a recorder: themes
// applied, tray installs and removals, and update checks whose reply senders are held until answer
// delivers them.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/th-prefs-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // path overrides the settings file so a test can point it at an unwritable place.
  std::unique_ptr<KeyForm> make(Config config = {}, fs::path path = {}) {
    KeyFormInit init{path.empty() ? dir_ / "config.toml" : path, std::move(config), nullptr, false};
    auto form = std::make_unique<KeyForm>(std::move(init), saver_);
    KeyFormHooks hooks;
    hooks.apply_theme = [this](ThemePreference t) { themes_.push_back(t); };
    hooks.install_tray = [this] {
      ++tray_installs_;
      return tray_available_;
    };
    hooks.remove_tray = [this] { ++tray_removals_; };
    // checks_ and replies_ grow together with each spawn, and replies_ shrinks as answers go out.
    hooks.spawn_update_check = [this](bool beta, release::UpdateSender reply) {
      checks_.push_back(beta);
      replies_.push_back(std::move(reply));
    };
    form->set_hooks(std::move(hooks));
    form->set_event_handler([this](const KeyFormEvent& e) { events_.push_back(e.value.index()); });
    return form;
  }
  // Reads the preferences back through load_config, so the test sees what the file really holds; a
  // failed load fails the test and yields defaults.
  Preferences stored() {
    auto loaded = load_config(dir_ / "config.toml", credentials_);
    EXPECT_TRUE(loaded.ok());
    return loaded.ok() ? loaded->preferences : Preferences{};
  }
  std::string file_text() {
    std::ifstream in(dir_ / "config.toml");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Answers the oldest check still held, as its thread would.
  void answer(KeyForm& form, release::UpdateCheckResult result) {
    ASSERT_FALSE(replies_.empty());
    // The held replies are always the newest ones. With three checks and two replies held, the
    // oldest held reply belongs to checks_[1].
    const bool beta = checks_[checks_.size() - replies_.size()];
    replies_.front().send(UpdateCheckOutcome{std::move(result), beta});
    replies_.erase(replies_.begin());
    // drain_update_outcomes stands for the UI thread collecting outcomes sent from the check
    // threads.
    form.drain_update_outcomes();
  }

  fs::path dir_;
  MemoryCredentialStore credentials_;
  test::HeldSaver saver_{credentials_};
  std::vector<ThemePreference> themes_;
  int tray_installs_ = 0, tray_removals_ = 0;
  bool tray_available_ = true;
  std::vector<bool> checks_;
  std::vector<release::UpdateSender> replies_;
  std::vector<size_t> events_;
};

// Variant indexes of KeyFormEvent as the event handler records them.
constexpr size_t kPreferencesChanged = 3;
constexpr size_t kUpdateReady = 2;

TEST_F(PreferencesTest, EachControlSavesItsFieldAndReadsBack) {
  struct Case {
    const char* name;
    std::function<void(KeyForm&)> act;
    std::function<void(Preferences&)> expect;
  };
  const std::vector<Case> cases = {
      {"close to tray off", [](KeyForm& f) { f.set_close_to_tray(false); },
       [](Preferences& p) { p.close_to_tray = false; }},
      {"recap off", [](KeyForm& f) { f.set_open_recap_at_match_end(false); },
       [](Preferences& p) { p.open_recap_at_match_end = false; }},
      {"Clair", [](KeyForm& f) { f.choose_theme(1); },
       [](Preferences& p) { p.theme = ThemePreference::Light; }},
      {"Sombre", [](KeyForm& f) { f.choose_theme(2); },
       [](Preferences& p) { p.theme = ThemePreference::Dark; }},
      {"Stable", [](KeyForm& f) { f.choose_update_channel(0); },
       [](Preferences& p) { p.update_channel = UpdateChannel::Stable; }},
      {"Bêta while absent", [](KeyForm& f) { f.choose_update_channel(1); },
       [](Preferences& p) { p.update_channel = UpdateChannel::Beta; }},
      {"champion sort", [](KeyForm& f) { f.set_champion_sort(ChampionSort::Name); },
       [](Preferences& p) { p.champion_sort = ChampionSort::Name; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from defaults with no file, so stored() reflects this case alone.
    fs::remove(dir_ / "config.toml");
    events_.clear();
    checks_.clear();
    auto form = make();
    // The expected value starts from the form's defaults and each case edits one field, so
    // comparing the whole struct shows that no other field moved.
    Preferences expected = form->preferences();
    c.expect(expected);
    c.act(*form);
    EXPECT_EQ(form->preferences(), expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_FALSE(form->preferences_message());
    // The champion sort is the page's own: no event goes back to it.
    const bool sort = &c == &cases.back();
    EXPECT_EQ(events_, sort ? std::vector<size_t>{} : std::vector<size_t>{kPreferencesChanged});
    if (std::string_view(c.name) == "Bêta while absent") {
      // Written out, yet no check starts: the channel was beta already.
      EXPECT_NE(file_text().find("update_channel = \"beta\""), std::string::npos) << file_text();
    }
    // Only "Stable" changes the channel, and a check for it starts.
    const bool stable = std::string_view(c.name) == "Stable";
    // The default channel checks with beta set, so only the switch to Stable starts a check, and
    // that check has beta false.
    EXPECT_EQ(checks_, stable ? std::vector<bool>{false} : std::vector<bool>{});
  }
}

TEST_F(PreferencesTest, AnEqualChoiceSavesNothing) {
  Config config;
  config.preferences.theme = ThemePreference::Dark;
  config.preferences.champion_sort = ChampionSort::Mastery;
  auto form = make(config);
  // Each of these choices equals the current value, and 7 is out of range, so none of them reaches
  // the saver, the file, the events or the theme hook.
  form->choose_theme(2);  // "Sombre" while dark
  form->set_champion_sort(ChampionSort::Mastery);
  form->set_close_to_tray(true);
  form->choose_theme(7);  // no such choice
  EXPECT_TRUE(saver_.saved.empty());
  EXPECT_FALSE(fs::exists(dir_ / "config.toml"));
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(themes_.empty());

  // Index 0 maps to System and is applied through the hook without starting an update check.
  form->choose_theme(0);
  EXPECT_EQ(themes_, std::vector<ThemePreference>{ThemePreference::System});
  EXPECT_TRUE(checks_.empty());
}

TEST_F(PreferencesTest, AFailedSaveKeepsEverything) {
  std::ofstream(dir_ / "blocked") << "x";
  auto form = make({}, dir_ / "blocked" / "config.toml");
  // Every save fails because the settings folder is a file. Each change rolls back and leaves one
  // message, and no hook or event fires.
  form->choose_theme(2);
  form->choose_update_channel(0);
  form->set_close_to_tray(false);
  EXPECT_EQ(form->preferences(), Preferences{});
  EXPECT_EQ(form->preferences_message(),
            std::optional<std::string>("Impossible d’enregistrer les préférences."));
  EXPECT_TRUE(themes_.empty());
  EXPECT_TRUE(checks_.empty());
  EXPECT_TRUE(events_.empty());
  // Turning close to tray off failed: the preference is on again and the tray stays.
  EXPECT_EQ(tray_removals_, 0);
  EXPECT_TRUE(form->tray_installed());
  form->set_champion_sort(ChampionSort::Name);
  // The sort also stays at its default after the failed save.
  EXPECT_FALSE(form->preferences().champion_sort);

  // Turning it on installs the tray, and the failed save takes it away again.
  Config off;
  off.preferences.close_to_tray = false;
  auto second = make(off, dir_ / "blocked" / "config.toml");
  // Turning the tray on installs it first; when the save then fails, the removal hook takes it
  // away again.
  second->set_close_to_tray(true);
  EXPECT_EQ(tray_installs_, 1);
  EXPECT_EQ(tray_removals_, 1);
  EXPECT_FALSE(second->tray_installed());
  EXPECT_FALSE(second->preferences().close_to_tray);
}

TEST_F(PreferencesTest, CloseToTrayFollowsTheNotificationArea) {
  Config config;
  config.preferences.close_to_tray = false;
  auto form = make(config);
  EXPECT_FALSE(form->tray_installed());
  tray_available_ = false;
  // Turning close to tray on needs install_tray to succeed. When there is no notification area,
  // nothing is saved and the message says the window stays reachable.
  form->set_close_to_tray(true);
  EXPECT_EQ(form->preferences_message(),
            std::optional<std::string>(
                "La zone de notification est indisponible. La fenêtre reste accessible."));
  EXPECT_FALSE(form->preferences().close_to_tray);
  EXPECT_TRUE(saver_.saved.empty());

  tray_available_ = true;
  // With the area back, the tray installs and the setting saves. Turning it off removes the tray,
  // which leaves two installs against one removal.
  form->set_close_to_tray(true);
  EXPECT_TRUE(form->tray_installed());
  EXPECT_TRUE(stored().close_to_tray);
  EXPECT_FALSE(form->preferences_message());
  form->set_close_to_tray(false);
  EXPECT_EQ(tray_installs_, 2);
  EXPECT_EQ(tray_removals_, 1);
  EXPECT_FALSE(form->tray_installed());
}

TEST_F(PreferencesTest, UpdateOutcomesAndTheirLines) {
  auto form = make();
  form->start_first_update_check();
  EXPECT_EQ(form->update_status_lines(), std::vector<std::string>{"Recherche en cours…"});
  // Status and ready texts are kept apart, so a later error is listed above a ready line that
  // still holds, while up to date clears it.
  answer(*form, UpdateReady{"1.2.0-beta.1"});
  EXPECT_EQ(form->update_status_lines(),
            std::vector<std::string>{"Mise à jour prête : version 1.2.0-beta.1"});
  EXPECT_TRUE(form->shows_restart());
  EXPECT_EQ(events_, std::vector<size_t>{kUpdateReady});

  // A failed check after a ready one keeps the ready line under the error.
  form->start_update_check();
  EXPECT_FALSE(form->shows_restart());
  answer(*form, UpdateCheckError{"réseau coupé"});
  EXPECT_EQ(form->update_status_lines(),
            (std::vector<std::string>{"Impossible de vérifier les mises à jour : réseau coupé",
                                      "Mise à jour prête : version 1.2.0-beta.1"}));
  EXPECT_TRUE(form->shows_restart());

  // Up to date removes the ready text.
  form->start_update_check();
  answer(*form, UpToDate{});
  EXPECT_EQ(form->update_status_lines(),
            std::vector<std::string>{"Vous avez la dernière version (1.1.0-beta.3)"});
  EXPECT_FALSE(form->shows_restart());
  EXPECT_EQ(events_, (std::vector<size_t>{kUpdateReady, kUpdateReady}));
  // The default channel is beta, so all three checks here were beta ones.
  EXPECT_EQ(checks_, (std::vector<bool>{true, true, true}));
}

TEST_F(PreferencesTest, ChecksAskedMeanwhileCollapseIntoOne) {
  auto form = make();
  // Checks asked while one runs only set re_check. The answer to the running check starts exactly
  // one more, and that check's answer, with nothing asked meanwhile, ends checking.
  form->start_first_update_check();
  form->start_update_check();
  form->start_update_check();
  EXPECT_TRUE(form->re_check());
  EXPECT_EQ(checks_.size(), 1u);
  answer(*form, UpToDate{});
  EXPECT_EQ(checks_.size(), 2u);  // exactly one more
  EXPECT_TRUE(form->checking());
  EXPECT_FALSE(form->re_check());
  answer(*form, UpToDate{});
  EXPECT_EQ(checks_.size(), 2u);
  EXPECT_FALSE(form->checking());
}

TEST_F(PreferencesTest, AChannelChangeWhileCheckingDropsTheOldAnswer) {
  auto form = make();
  form->start_first_update_check();
  answer(*form, UpdateReady{"1.2.0-beta.1"});
  form->start_update_check();
  // Changing the channel mid-check clears both texts and sets re_check.
  form->choose_update_channel(0);  // "Stable" while the beta check runs
  EXPECT_FALSE(form->update_ready_text());
  EXPECT_FALSE(form->update_status_text());
  EXPECT_TRUE(form->re_check());
  // This answer carries beta true from the running check, so it is ignored, and the follow-up
  // check is spawned with beta false.
  answer(*form, UpdateReady{"1.3.0-beta.1"});  // the beta answer: dropped
  EXPECT_FALSE(form->update_ready_text());
  EXPECT_EQ(checks_, (std::vector<bool>{true, true, false}));
  answer(*form, UpToDate{});
  // An installed beta on the stable channel says that it stays.
  EXPECT_EQ(form->update_status_lines(),
            (std::vector<std::string>{
                "Vous avez la dernière version (1.1.0-beta.3)",
                "La bêta installée reste en place jusqu’à une version stable plus récente."}));
}

TEST_F(PreferencesTest, RestartWithoutUpdateContext) {
  ::unsetenv("LOCALAPPDATA");
  auto form = make();
  form->restart_to_update();  // nothing ready: nothing happens
  EXPECT_FALSE(form->checking());
  form->start_first_update_check();
  answer(*form, UpdateReady{"1.2.0-beta.1"});
  form->start_update_check();
  form->restart_to_update();  // while checking: nothing
  EXPECT_TRUE(form->update_ready_text());
  answer(*form, UpdateCheckError{"x"});
  form->restart_to_update();
  EXPECT_EQ(form->preferences_message(),
            std::optional<std::string>("Cette version ne se met pas à jour."));
  EXPECT_FALSE(form->update_ready_text());
  EXPECT_TRUE(form->checking());  // a new check starts after the failure
  EXPECT_EQ(checks_.size(), 3u);
}

TEST_F(PreferencesTest, LaunchAtLogonOutsideTheInstalledCopy) {
  KeyFormInit init{dir_ / "config.toml", {}, nullptr, false};
  init.logon_keys.autostart_folder = (dir_ / "autostart").string();
  // Outside the installed copy logon is unavailable: enabling it fails with a message and stays
  // off, while disabling it has nothing to remove and clears the message.
  KeyForm form(std::move(init), saver_);
  EXPECT_FALSE(form.logon_available());
  form.set_launch_at_logon(true);
  EXPECT_FALSE(form.launch_at_logon());
  EXPECT_EQ(
      form.preferences_message(),
      std::optional<std::string>("Impossible de modifier le lancement à l’ouverture de session."));
  form.set_launch_at_logon(false);  // nothing to remove: fine
  EXPECT_FALSE(form.preferences_message());
}

}  // namespace
}  // namespace th
