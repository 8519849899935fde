/*
 * Drives the API key form of the first-run and settings screens. It uses a real Riot client aimed
 * at a fake web API, a memory credential store, and a saver that calls save_config. Each test
 * builds the form through make or directly, records event indexes and redraws, then reads the
 * outcome from the form, the credential store, the settings file and the key the shared client
 * sends. Because the fixture and the form share one client, a saved key shows up through key_sent
 * without asking the form.
 */
#include "app/settings/key_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/credentials/memory_credential_store.h"
#include "tests/app/settings/config_savers.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/riot/fake_setup.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::FakeRiotServer;

class KeyFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/th-keyform-XXXXXX";
    // mkdtemp rewrites the pattern in place to name the new folder.
    dir_ = mkdtemp(pattern);
    RiotClientSettings settings;
    settings.domain = fake_.domain();
    settings.agent = testing::agent_settings_for(fake_);
    // The client starts with an empty key, and the fake knows one account so key_sent has a lookup
    // to make.
    client_ = new_riot_client("europe", "", settings);
    fake_.add_account("puuid-1", "Ada", "EUW");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The event handler keeps only each event's variant index; the tests use 0 for KeySaved and 1
  // for Back.
  std::unique_ptr<KeyForm> make(bool first_run, Config config = {}) {
    auto form = std::make_unique<KeyForm>(
        KeyFormInit{dir_ / "config.toml", std::move(config), client_, first_run}, saver_);
    form->set_event_handler([this](const KeyFormEvent& e) { events_.push_back(e.value.index()); });
    form->set_changed_handler([this] { ++redraws_; });
    return form;
  }

  // The key the shared client sends now, seen by the fake Riot web API.
  std::optional<std::string> key_sent() {
    // The fake's log is cleared first, so the last request is this lookup's. The result is nullopt
    // when no request reached the fake, as when no key is set.
    fake_.clear_requests();
    (void)client_->account_by_riot_id("Ada", "EUW");
    auto requests = fake_.requests();
    if (requests.empty()) return std::nullopt;
    return requests.back().token;
  }

  fs::path dir_;
  FakeRiotServer fake_;
  std::shared_ptr<RiotClient> client_;
  MemoryCredentialStore credentials_;
  test::HeldSaver saver_{credentials_};
  std::vector<size_t> events_;
  int redraws_ = 0;
};

TEST_F(KeyFormTest, FirstRunAndSettingsScreenTexts) {
  auto first = make(true);
  EXPECT_EQ(first->title(), "Clé API Riot");
  EXPECT_EQ(first->description(),
            "Une clé API Riot est nécessaire pour importer vos Parties : demandez-en une sur le "
            "portail développeur Riot (developer.riotgames.com). Elle reste enregistrée sur cet "
            "ordinateur.");
  EXPECT_EQ(first->placeholder(), "Clé API Riot");
  EXPECT_EQ(first->save_label(), "Enregistrer");
  EXPECT_FALSE(first->shows_back());

  Config with_key;
  with_key.riot_api_key = "RGAPI-old";
  auto settings = make(false, with_key);
  EXPECT_EQ(settings->title(), "Paramètres");
  EXPECT_EQ(settings->description(),
            "Saisissez une nouvelle clé API Riot pour remplacer celle qui est enregistrée. Elle "
            "reste enregistrée sur cet ordinateur.");
  EXPECT_EQ(settings->placeholder(), "Clé enregistrée");
  EXPECT_EQ(settings->save_label(), "Enregistrer la clé");
  EXPECT_TRUE(settings->shows_back());
  settings->back();
  EXPECT_EQ(events_, std::vector<size_t>{1});  // Back
}

TEST_F(KeyFormTest, ASavedKeyGoesToTheCredentialStoreAndTheClientNeverToTheFile) {
  auto form = make(true);
  EXPECT_EQ(key_sent(), std::nullopt);  // no key yet: nothing is sent
  // A leading space and tab and a trailing no-break space and newline are all trimmed before the
  // key is stored.
  form->set_key_input(std::string(" \t") + FakeRiotServer::kApiKey + "\u00a0\n");
  form->save_api_key_input();

  EXPECT_EQ(form->config().riot_api_key, FakeRiotServer::kApiKey);  // trimmed
  EXPECT_EQ(credentials_.read(kApiKeyCredentialEntry).secret,
            std::optional<std::string>(FakeRiotServer::kApiKey));
  std::ifstream file(dir_ / "config.toml");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(text.empty());
  // The file is written but contains no key prefix, so the key lives only in the credential store.
  EXPECT_EQ(text.find("RGAPI"), std::string::npos);
  EXPECT_EQ(key_sent(), std::optional<std::string>(FakeRiotServer::kApiKey));

  EXPECT_EQ(events_, std::vector<size_t>{0});  // KeySaved
  // After a successful save the form switches from first-run to settings wording and empties the
  // input, so a second Enter meets an empty field.
  EXPECT_FALSE(form->first_run());
  EXPECT_EQ(form->title(), "Paramètres");
  EXPECT_EQ(form->key_input(), "");
  EXPECT_EQ(form->placeholder(), "Clé enregistrée");
  EXPECT_EQ(form->key_message(), std::nullopt);

  // Enter in the empty input afterwards.
  form->save_api_key_input();
  EXPECT_EQ(form->key_message(), std::optional<std::string>("Saisissez une clé API."));
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(KeyFormTest, BlanksOnlySaveNothing) {
  auto form = make(true);
  // An em space between plain spaces also counts as blank, and the input is left exactly as typed.
  form->set_key_input(" \u2003 ");
  form->save_api_key_input();
  EXPECT_EQ(form->key_message(), std::optional<std::string>("Saisissez une clé API."));
  EXPECT_EQ(form->key_input(), " \u2003 ");  // left as typed
  EXPECT_TRUE(saver_.saved.empty());
  EXPECT_TRUE(events_.empty());
  EXPECT_GT(redraws_, 0);
}

TEST_F(KeyFormTest, AFailedSaveKeepsTheOldKeyEverywhere) {
  test::NoCredentialStore none;
  Config old;
  old.riot_api_key = FakeRiotServer::kApiKey;
  // In both failure paths the old key must remain in the form's config and in the shared client.
  client_->set_riot_api_key(FakeRiotServer::kApiKey);
  {
    // No credential store on this desktop.
    test::HeldSaver saver(none);
    KeyForm form(KeyFormInit{dir_ / "config.toml", old, client_, false}, saver);
    form.set_key_input("RGAPI-new");
    form.save_api_key_input();
    ASSERT_TRUE(form.key_message());
    // The message starts with a fixed prefix and carries the credential store's own reason.
    EXPECT_EQ(form.key_message()->rfind("Enregistrement impossible : ", 0), 0u)
        << *form.key_message();
    EXPECT_NE(form.key_message()->find("aucun magasin d’identifiants"), std::string::npos)
        << *form.key_message();
    EXPECT_EQ(form.config().riot_api_key, FakeRiotServer::kApiKey);
    EXPECT_EQ(form.key_input(), "RGAPI-new");
  }
  {
    // A settings file that cannot be written (its folder is a file).
    std::ofstream(dir_ / "blocked") << "x";
    // Here the credential write succeeds and the file write fails, yet the old key is still kept.
    KeyForm form(KeyFormInit{dir_ / "blocked" / "config.toml", old, client_, false}, saver_);
    form.set_key_input("RGAPI-new");
    form.save_api_key_input();
    ASSERT_TRUE(form.key_message());
    EXPECT_EQ(form.key_message()->rfind("Enregistrement impossible : ", 0), 0u);
    EXPECT_EQ(form.config().riot_api_key, FakeRiotServer::kApiKey);
  }
  EXPECT_EQ(key_sent(), std::optional<std::string>(FakeRiotServer::kApiKey));
}

TEST_F(KeyFormTest, SavesNeverOvertakeEachOther) {
  // A holding saver keeps the first save pending, so the second press and the tray notice arrive
  // while it runs.
  test::HeldSaver held(credentials_, /*hold=*/true);
  KeyForm form(KeyFormInit{dir_ / "config.toml", Config{}, client_, true}, held);
  form.set_key_input("RGAPI-new");
  form.save_api_key_input();
  EXPECT_TRUE(form.saving_key());
  form.save_api_key_input();  // a second press while the first save runs
  form.note_tray_notice_shown();
  // Only one save is queued while the key save runs. The notice's save is asked only after the
  // first finishes, so finish_all ends with two snapshots and the second builds on the first.
  EXPECT_EQ(held.pending(), 1u);  // the notice waits for the key's save
  held.finish_all();
  ASSERT_EQ(held.saved.size(), 2u);
  EXPECT_EQ(held.saved[0].riot_api_key, "RGAPI-new");
  EXPECT_FALSE(held.saved[0].tray_notice_shown);
  // The later save starts from the settings as the first one left them.
  EXPECT_EQ(held.saved[1].riot_api_key, "RGAPI-new");
  EXPECT_TRUE(held.saved[1].tray_notice_shown);
  EXPECT_FALSE(form.saving_key());
  EXPECT_EQ(credentials_.read(kApiKeyCredentialEntry).secret,
            std::optional<std::string>("RGAPI-new"));
}

TEST_F(KeyFormTest, ResetClearsTheMessageAndTheInput) {
  // The config carries no key, so after a reset the placeholder returns to the first-key wording.
  auto form = make(false);
  form->save_api_key_input();
  form->set_key_input("half typed");
  form->reset_key_form();
  EXPECT_EQ(form->key_message(), std::nullopt);
  EXPECT_EQ(form->key_input(), "");
  EXPECT_EQ(form->placeholder(), "Clé API Riot");
}

}  // namespace
}  // namespace th
