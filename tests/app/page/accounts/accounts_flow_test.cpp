// The page's account select, friend form and account import on a real store whose Riot web API
// is the Riot client over HTTPS to the fake Riot web API. The job bodies run on the test thread
// (the same code the spawned jobs run) so every message arrives in a known order; one case goes
// through the spawned jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/page/accounts/account_items.h"
#include "app/page/page.h"
#include "app/worker/jobs.h"
#include "core/follow/friends.h"
#include "core/riot/riot_client.h"
#include "core/store/directory.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "tests/riot/import_support.h"

namespace th {
namespace {

// 2026-02-01 12:00 UTC.
constexpr int64_t kStart = 1'769'947'200'000;

// All five accounts are registered with the fake server in SetUp, but only some are stored: kMe
// and kAlt as own accounts, kElodie and kFab as followed ones, kGus until a test follows it.
const AccountRow kMe{test::kMe, test::kMyName, test::kMyTag};
const AccountRow kAlt{"puuid-alt", "Second", "EUW"};
const AccountRow kElodie{"puuid-elodie", "\u00c9lodie", "Fr1"};
const AccountRow kFab{"puuid-fab", "Fab", "EUW"};
const AccountRow kGus{"puuid-gus", "Gus", "EUW"};

// Runs each job body on the calling thread with the page's store and sender, and notes it.
class InlineJobs final : public PageJobs {
 public:
  // The refresh is only logged, while the add-friend and import bodies run to the end inside the
  // start call, so their messages already wait in the channel when the page call returns.
  InlineJobs(StoreHandle store, WorkerSender sender, Clock& clock, std::vector<std::string>* log)
      : store_(std::move(store)), sender_(std::move(sender)), clock_(clock), log_(log) {}
  void start_account_refresh() override { log_->push_back("refresh"); }
  void start_add_friend(std::string riot_id) override {
    log_->push_back("friend " + riot_id);
    // The result goes to the page's sender; the page applies it only when the test pumps the
    // receiver.
    run_add_friend(*store_, riot_id, sender_, clock_);
  }
  void start_import(std::string puuid) override {
    log_->push_back("import " + puuid);
    run_import(*store_, puuid, sender_, clock_);
  }

 private:
  StoreHandle store_;
  WorkerSender sender_;
  Clock& clock_;
  std::vector<std::string>* log_;
};

class AccountsFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ties the fake server's time to the manual clock, so timing in the Riot client follows the
    // test rather than the wall clock.
    riot.set_time_source([this] { return clock.monotonic(); });
    for (const AccountRow& a : {kMe, kAlt, kElodie, kFab, kGus}) {
      riot.add_account(a.puuid, a.game_name, a.tag_line);
      // Every account gets an active region, so lookups of any of them succeed.
      riot.set_active_region(a.puuid, "euw1");
    }
    auto client = std::make_unique<RiotClient>("europe", fakes::FakeRiotServer::kApiKey,
                                               test::riot_settings_for(riot, clock));
    // Kept before the move so tests can change the client's API key after the store owns the
    // client.
    riot_client = client.get();
    auto opened = open_store(folder.path() / "tallyhorn.db", std::move(client));
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    store = StoreHandle(std::move(opened).value());
    own(kMe);
    own(kAlt);
    follow(kElodie);
    follow(kFab);
  }

  void open_page(bool spawned = false) {
    // Set before the page is built so that kMe is the active account the page starts from.
    store->state.lock()->active_account = kMe;
    auto [sender, rx] = make_worker_channel();
    // Only the sender goes to the page and its jobs; the receiver stays here so nothing is applied
    // until a test pumps.
    receiver.emplace(std::move(rx));
    std::unique_ptr<PageJobs> jobs =
        spawned ? spawn_page_jobs(store, sender)
                : std::make_unique<InlineJobs>(store, sender, clock, &jobs_log);
    page = build_page(store, {}, sender, std::move(jobs), clock);
    page->on_event = [this](PageEvent e) { events.push_back(e); };
    follow_directory();
  }

  void own(const AccountRow& a) {
    auto db = store->connection.lock();
    ASSERT_TRUE(db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, ?2, ?3)",
                            a.puuid, a.game_name, a.tag_line)
                    .ok());
    // The row is inserted by hand around the directory, so the directory is reloaded from the
    // database right after.
    ASSERT_TRUE(reload_account_directory(*store, *db).ok());
  }
  void follow(const AccountRow& a) {
    auto stored = insert_friend_account(*store, a, "EUW1");
    ASSERT_TRUE(stored.ok()) << stored.error().text;
  }

  // What following the account directory gives the page: its accounts, the followed keys and the
  // select's items.
  void follow_directory() {
    const auto directory = account_directory(*store);
    page->accounts = directory->rows;
    page->viewed_account = directory->last_active;
    page->friend_form.friend_keys = directory->friends;
    std::optional<std::string> reference = page->reference_account_puuid();
    // When the page gives no reference account, the first stored account takes that place, so the
    // ordering always has one while any account exists.
    if (!reference && !page->accounts.empty()) reference = page->accounts.front().puuid;
    page->set_account_items(order_account_items(page->accounts, directory->friends, reference));
    page->show_selected_account();
  }

  // Applies every waiting message (and those the handlers' jobs post meanwhile).
  void pump() {
    // Stops at the first status other than Applied; messages posted by handlers during the loop,
    // such as those of an import the page starts meanwhile, are drained too.
    while (apply_next_message(*receiver, [&](WorkerMessage m) {
             page->apply_worker_message(std::move(m));
           }) == PumpStatus::Applied) {
    }
  }
  bool pump_one() {
    // Applies at most one message and reports whether it did, so a test can look at the page
    // between steps.
    return apply_next_message(*receiver, [&](WorkerMessage m) {
             page->apply_worker_message(std::move(m));
           }) == PumpStatus::Applied;
  }

  void serve_matches(const AccountRow& a, int count) {
    for (int i = 0; i < count; ++i) {
      // Match ids join the name's byte length and a counter from 1000, one minute apart from
      // kStart: "Élodie" is 7 bytes, giving EUW1_71000 onwards, and "Gus" gives EUW1_31000
      // onwards, so the two sets never share an id.
      test::ArenaGame game{fill("EUW1_{}{}", a.game_name.size(), 1000 + i), kStart + i * 60'000};
      game.puuid = a.puuid;
      riot.add_match("europe", test::fake_match(game));
    }
  }

  size_t stored_matches(const AccountRow& a) {
    // The count comes back as text in the first row and is parsed here.
    return std::stoul(
        test::rows_of(*store, fill("SELECT count(*) FROM matches WHERE puuid = '{}'", a.puuid))
            .at(0));
  }

  size_t jobs(const std::string& prefix) const {
    // Counts log entries by prefix, so "import" counts every import whatever its account.
    return static_cast<size_t>(std::count_if(jobs_log.begin(), jobs_log.end(),
                                             [&](auto& j) { return j.starts_with(prefix); }));
  }

  test::TempFolder folder;
  fakes::FakeRiotServer riot;
  // The clock starts 86,400,000 ms, one day, after kStart, so every served match lies within the
  // past day.
  ManualClock clock{kStart + 86'400'000};
  RiotClient* riot_client = nullptr;
  StoreHandle store;
  std::optional<WorkerReceiver> receiver;
  std::unique_ptr<Page> page;
  std::vector<std::string> jobs_log;
  std::vector<PageEvent> events;
};

TEST_F(AccountsFlowTest, TheSelectListsOwnAccountsThenFriendsThenTheAddFriendEntry) {
  open_page();
  std::vector<std::string> shown;
  for (const AccountGroup& g : page->account_select.groups) {
    shown.push_back("[" + g.title + "]");
    for (const AccountItem& item : g.items) shown.push_back(item.label);
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"[Vos Comptes]", "Moi#EUW", "Second#EUW", "[Amis]", "Fab#EUW",
                                      "\u00c9lodie#Fr1", "[]", "Ajouter un ami\u2026"}));
  EXPECT_EQ(page->account_select.selected_key, kMe.puuid);
  // The same items again change nothing.
  EXPECT_FALSE(page->set_account_items(page->account_items));
  // Other items replace every group: the friends' group goes with its last account.
  EXPECT_TRUE(page->set_account_items({{kMe.puuid, "Moi#EUW", false}}));
  shown.clear();
  for (const AccountGroup& g : page->account_select.groups) {
    shown.push_back("[" + g.title + "]");
    for (const AccountItem& item : g.items) shown.push_back(item.label);
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"[Vos Comptes]", "Moi#EUW", "[]", "Ajouter un ami\u2026"}));
}

TEST_F(AccountsFlowTest, ChoosingAnAccountShowsItAndImportsAFollowedOne) {
  open_page();
  struct Step {
    const char* what;
    std::string key;
    std::optional<std::string> chosen;
    std::vector<std::string> jobs;
  };
  // Steps run in order on one page, so the chosen key and the job log build up from step to step.
  const std::vector<Step> steps = {
      {"another own account is shown, nothing imported", kAlt.puuid, kAlt.puuid, {}},
      {"the active account clears the choice", kMe.puuid, std::nullopt, {}},
      {"a friend is shown and its matches imported",
       kElodie.puuid,
       kElodie.puuid,
       {"import puuid-elodie"}},
      {"the add-friend entry opens the form and keeps the shown account",
       "+",
       kElodie.puuid,
       {"import puuid-elodie"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    page->on_account_chosen(s.key);
    EXPECT_EQ(page->chosen_account_key, s.chosen);
    EXPECT_EQ(jobs_log, s.jobs);
  }
  EXPECT_TRUE(page->friend_form.friend_form_open);
  EXPECT_EQ(page->friend_form.focus_requests, 1u);
  EXPECT_EQ(page->account_select.selected_key, kElodie.puuid);
  // The import label names the friend whose import runs.
  EXPECT_EQ(page->friend_form.import_label, "Import de \u00c9lodie\u2026");

  // A closed list (no value) changes nothing.
  const uint64_t redraws = page->redraws;
  // A closed list delivers no value; an unchanged redraw count shows the page did nothing.
  page->on_account_chosen(std::nullopt);
  EXPECT_EQ(page->redraws, redraws);
}

TEST_F(AccountsFlowTest, AFriendsImportReportsItsProgressWhileTheLatestRequestWaits) {
  // 250 matches make the import report its progress in several steps, which the loop below reads.
  serve_matches(kElodie, 250);
  serve_matches(kGus, 3);
  follow(kGus);
  open_page();

  page->on_account_chosen(kElodie.puuid);  // runs at once
  EXPECT_EQ(page->friend_form.import_account, kElodie.puuid);
  EXPECT_EQ(page->friend_form.import_label, "Import de \u00c9lodie\u2026");
  page->on_account_chosen(kFab.puuid);  // waits
  EXPECT_EQ(page->friend_form.queued_import, kFab.puuid);
  page->on_account_chosen(kGus.puuid);  // takes the waiting place
  EXPECT_EQ(page->friend_form.queued_import, kGus.puuid);
  page->on_account_chosen(kElodie.puuid);  // the running one again: nothing waits any more
  EXPECT_EQ(page->friend_form.queued_import, std::nullopt);
  page->on_account_chosen(kGus.puuid);
  EXPECT_EQ(page->friend_form.queued_import, kGus.puuid);
  // The running import is Élodie's only; its inline body has already finished and every message it
  // posted waits in the channel.
  EXPECT_EQ(jobs("import"), 1u);

  // The progress as the status line shows it while the import runs.
  std::vector<uint64_t> done;
  // Applies one message at a time while Élodie's import is still the running one; the message that
  // ends it also starts Gus's waiting import, which ends the loop.
  while (pump_one() && page->friend_form.import_account == kElodie.puuid) {
    const std::optional<std::string>& label = page->friend_form.import_label;
    if (!label || *label == "Import de \u00c9lodie\u2026") continue;
    const std::string prefix = "Import de \u00c9lodie : ";
    ASSERT_TRUE(label->starts_with(prefix) && label->ends_with(" / 250 Parties")) << *label;
    // std::stoull stops at the space before " / 250", so only the number of imported games is
    // read.
    done.push_back(std::stoull(label->substr(prefix.size())));
  }
  ASSERT_FALSE(done.empty());
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  // More than one distinct report shows progress arrived during the import and not only at its
  // end.
  EXPECT_GT(done.size(), 1u);
  EXPECT_EQ(done.back(), 250u);
  EXPECT_FALSE(page->sync_progress.has_value());  // the account refresh's progress is apart

  // The end starts the waiting import at once; the replaced request never ran.
  EXPECT_EQ(page->friend_form.import_account, kGus.puuid);
  EXPECT_EQ(page->friend_form.import_label, "Import de Gus\u2026");
  EXPECT_EQ(page->friend_form.queued_import, std::nullopt);
  pump();
  // Fab's request was replaced while waiting, so no import of Fab was ever started.
  EXPECT_EQ(jobs_log, (std::vector<std::string>{"import puuid-elodie", "import puuid-gus"}));
  EXPECT_EQ(page->friend_form.import_account, std::nullopt);
  EXPECT_EQ(page->friend_form.import_label, std::nullopt);
  EXPECT_EQ(page->friend_form.import_failure, std::nullopt);
  EXPECT_EQ(stored_matches(kElodie), 250u);
  EXPECT_EQ(stored_matches(kGus), 3u);
  EXPECT_EQ(stored_matches(kFab), 0u);
}

TEST_F(AccountsFlowTest, AFailedImportKeepsItsHintUntilTheSameAccountImportsAgain) {
  open_page();
  // The server now expects another key, so the client's key is refused.
  riot.set_api_key("RGAPI-another-key");  // Riot refuses the key
  page->on_account_chosen(kFab.puuid);
  pump();
  ASSERT_TRUE(page->friend_form.import_failure.has_value());
  EXPECT_EQ(page->friend_form.import_failure->first, kFab.puuid);
  // The stored hint is the text the sync issue for a refused key gives.
  EXPECT_EQ(page->friend_form.import_failure->second,
            sync_issue_hint({SyncIssue::Kind::ApiKeyRefused, {}}));

  // Another friend's import leaves the hint; the same friend's next import clears it.
  riot.set_api_key(fakes::FakeRiotServer::kApiKey);
  page->on_account_chosen(kElodie.puuid);
  pump();
  ASSERT_TRUE(page->friend_form.import_failure.has_value());
  EXPECT_EQ(page->friend_form.import_failure->first, kFab.puuid);
  page->on_account_chosen(kFab.puuid);
  // The hint goes as soon as the same account's import starts, before any of its messages are
  // applied.
  EXPECT_EQ(page->friend_form.import_failure, std::nullopt);
  pump();
  EXPECT_EQ(page->friend_form.import_failure, std::nullopt);

  // A job that failed unexpectedly resets the whole import state.
  page->friend_form.import_account = kElodie.puuid;
  // Import state set by hand as if an import ran with another waiting, so the bare failure
  // message's effect on all of it can be checked.
  page->friend_form.queued_import = kFab.puuid;
  page->friend_form.import_label = "Import de \u00c9lodie\u2026";
  page->friend_form.friend_busy = true;
  page->apply_worker_message(msg::FriendImportFailed{});
  EXPECT_EQ(page->friend_form.import_account, std::nullopt);
  EXPECT_EQ(page->friend_form.queued_import, std::nullopt);
  EXPECT_EQ(page->friend_form.import_label, std::nullopt);
  EXPECT_FALSE(page->friend_form.friend_busy);
  EXPECT_TRUE(page->update_failed);
}

TEST_F(AccountsFlowTest, AddingAFriendThroughTheRiotWebApi) {
  // Known to the server only, so adding it stores a new friend.
  riot.add_account("puuid-new", "Nouvelle", "EUW");
  riot.set_active_region("puuid-new", "euw1");
  struct Case {
    const char* what;
    std::string typed;
    bool no_key;
    bool open_after;
    std::optional<std::string> error;
    bool settings_button;
    std::optional<std::string> chosen;
    uint8_t kind_after;
  };
  const std::string unknown = "Aucun Compte ne porte ce Riot ID.";
  const std::string malformed = "Saisissez un Riot ID de la forme Pseudo#TAG.";
  const std::string no_key =
      "Ajoutez une cl\u00e9 API Riot dans \u00ab Param\u00e8tres \u00bb pour ajouter un Ami.";
  // Each case gives the typed text, whether the key is missing, whether the form stays open, the
  // error shown, whether the settings button shows, the chosen account and the page kind
  // afterwards.
  const std::vector<Case> cases = {
      {"a new friend: shown on the home page", "Nouvelle#EUW", false, false, std::nullopt, false,
       "puuid-new", kHomeKind},
      {"an already known friend: shown where the page is", "\u00c9lodie#Fr1", false, false,
       std::nullopt, false, kElodie.puuid, kStatisticsKind},
      {"an unknown Riot ID", "Personne#EUW", false, true, unknown, false, std::nullopt,
       kStatisticsKind},
      {"a malformed Riot ID", "sans di\u00e8se", false, true, malformed, false, std::nullopt,
       kStatisticsKind},
      {"no Riot API key: the settings button", "Gus#EUW", true, true, no_key, true, std::nullopt,
       kStatisticsKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The page is rebuilt for each case so that no form state, job or event carries over from the
    // one before.
    page.reset();
    jobs_log.clear();
    events.clear();
    open_page();
    // An empty key stands for a client without a Riot API key.
    riot_client->set_riot_api_key(c.no_key ? "" : fakes::FakeRiotServer::kApiKey);
    // Starting on the statistics page makes it visible whether the result moves the page to the
    // home kind.
    page->request_page_kind(kStatisticsKind);
    page->finish_page_transition();
    page->on_account_chosen("+");
    page->friend_form.riot_id_input.text = c.typed;
    page->submit_friend_form();
    page->submit_friend_form();  // a second Enter before the result is ignored
    EXPECT_EQ(jobs("friend"), 1u);
    EXPECT_TRUE(page->friend_form.friend_busy);
    // Applies the add-friend result alone; messages of any import the result starts stay queued.
    pump_one();  // the add-friend result only
    FriendForm& f = page->friend_form;
    EXPECT_FALSE(f.friend_busy);
    EXPECT_EQ(f.friend_form_open, c.open_after);
    EXPECT_EQ(f.friend_error, c.error);
    // The settings button only comes with an error that needs a key.
    EXPECT_EQ(f.friend_error && f.friend_error_needs_key, c.settings_button);
    EXPECT_EQ(page->chosen_account_key, c.chosen);
    EXPECT_EQ(page->target_kind, c.kind_after);
    if (c.settings_button) {
      page->request_friend_settings();
      EXPECT_EQ(events, std::vector<PageEvent>{PageEvent::SettingsRequested});
      EXPECT_TRUE(f.friend_form_open);  // the form stays as it is
    }
    // The retry fixes both the text and the key, so the second attempt succeeds and closes the
    // form.
    if (c.open_after) {
      // The user corrects the text and presses Enter again.
      f.riot_id_input.text = "Nouvelle#EUW";
      riot_client->set_riot_api_key(fakes::FakeRiotServer::kApiKey);
      page->submit_friend_form();
      EXPECT_EQ(jobs("friend"), 2u);
      EXPECT_EQ(f.friend_error, std::nullopt);
      pump_one();
      EXPECT_FALSE(f.friend_form_open);
    }
  }
  // The known friend was chosen and its import started with the choice.
  page.reset();
  jobs_log.clear();
  open_page();
  page->on_account_chosen("+");
  page->friend_form.riot_id_input.text = "Fab#EUW";
  page->submit_friend_form();
  pump_one();
  EXPECT_EQ(jobs_log, (std::vector<std::string>{"friend Fab#EUW", "import puuid-fab"}));
}

TEST_F(AccountsFlowTest, ClosingTheFormKeepsTheRunningAttempt) {
  open_page();
  page->on_account_chosen("+");
  page->friend_form.friend_error = "ancienne erreur";
  // Closing hides the form and drops any old error at once.
  page->close_friend_form();
  EXPECT_FALSE(page->friend_form.friend_form_open);
  EXPECT_EQ(page->friend_form.friend_error, std::nullopt);

  page->on_account_chosen("+");
  page->friend_form.riot_id_input.text = "Personne#EUW";
  page->submit_friend_form();
  // Closing during an attempt leaves the job running; its result still clears the busy flag but
  // the form stays closed.
  page->close_friend_form();
  EXPECT_TRUE(page->friend_form.friend_busy);  // the job goes on
  pump_one();
  EXPECT_FALSE(page->friend_form.friend_busy);
  EXPECT_FALSE(page->friend_form.friend_form_open);
}

TEST_F(AccountsFlowTest, TheSpawnedAddFriendJobReachesThePage) {
  riot.add_account("puuid-new", "Nouvelle", "EUW");
  riot.set_active_region("puuid-new", "euw1");
  open_page(/*spawned=*/true);
  page->on_account_chosen("+");
  page->friend_form.riot_id_input.text = "Nouvelle#EUW";
  page->submit_friend_form();
  // recv blocks until the spawned job posts, so this waits for the add-friend result.
  std::optional<WorkerMessage> added = receiver->recv();
  ASSERT_TRUE(added && std::holds_alternative<msg::FriendAdded>(*added));
  page->apply_worker_message(std::move(*added));
  EXPECT_FALSE(page->friend_form.friend_busy);
  EXPECT_FALSE(page->friend_form.friend_form_open);
  EXPECT_EQ(page->chosen_account_key, "puuid-new");
  EXPECT_TRUE(account_directory(*store)->friends.contains("puuid-new"));
  // The new friend's import runs on a thread of its own: it ends before the fixture goes.
  if (page->friend_form.import_account) {
    // Drops every message up to ImportDone, or stops when recv gives no value.
    for (std::optional<WorkerMessage> m = receiver->recv();
         m && !std::holds_alternative<msg::ImportDone>(*m); m = receiver->recv()) {
    }
  }
}

TEST_F(AccountsFlowTest, RefreshImportsAShownFriendAndRunsOneMoreAccountRefreshAtMost) {
  open_page();
  // Own accounts shown: one account refresh, the requests meanwhile make one more.
  page->request_account_refresh();
  page->request_account_refresh();
  page->request_account_refresh();
  EXPECT_EQ(jobs_log, std::vector<std::string>{"refresh"});
  EXPECT_TRUE(page->refresh_in_flight);
  EXPECT_TRUE(page->refresh_again);
  // The first reply starts the single extra refresh; the second finds nothing more requested.
  page->apply_worker_message(msg::Accounts{sync_status(*store)});
  EXPECT_EQ(jobs_log, (std::vector<std::string>{"refresh", "refresh"}));
  page->apply_worker_message(msg::Accounts{sync_status(*store)});
  EXPECT_FALSE(page->refresh_in_flight);

  // A shown friend is refreshed by importing its matches.
  jobs_log.clear();
  page->on_account_chosen(kFab.puuid);
  // Fab's import is finished first, so the refresh below is not waiting behind it.
  pump();
  jobs_log.clear();
  page->request_account_refresh();
  // For a shown friend, the refresh becomes an import and no account refresh is in flight.
  EXPECT_EQ(jobs_log, std::vector<std::string>{"import puuid-fab"});
  EXPECT_FALSE(page->refresh_in_flight);
}

TEST_F(AccountsFlowTest, TheLabelAndTheLockOfTheSelectFollowTheSessions) {
  open_page();
  struct Case {
    const char* what;
    bool active;
    std::optional<std::string> chosen;
    bool syncing;
    bool champ_select;
    bool game;
    bool not_updated;
    bool disabled;
  };
  // The not-updated mark appears when another account is shown without a sync running or when
  // there is no active account; a game or champion select of a stored account locks the select.
  const std::vector<Case> cases = {
      {"the active account shown", true, std::nullopt, false, false, false, false, false},
      {"another account shown", true, kAlt.puuid, false, false, false, true, false},
      {"another account, while syncing", true, kAlt.puuid, true, false, false, false, false},
      {"no active account", false, std::nullopt, false, false, false, true, false},
      {"a game of the active account", true, kAlt.puuid, false, false, true, false, true},
      {"a champion select of another account", true, std::nullopt, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every field is set again and both sessions cleared on each pass, so no case sees the state
    // of the one before.
    page->sync_snapshot.active_account = c.active ? std::optional<AccountRow>(kMe) : std::nullopt;
    page->chosen_account_key = c.chosen;
    page->syncing = c.syncing;
    page->game_session.reset();
    page->champ_select_session.reset();
    if (c.game) {
      ClientSession game;
      game.kind = ClientSession::Kind::Known;
      game.riot_id = "moi#euw";  // letter case does not matter
      page->game_session = game;
    }
    if (c.champ_select) page->champ_select_session = ChampSelectSession{"Second#EUW", {}};
    EXPECT_EQ(page->shows_not_updated(), c.not_updated);
    EXPECT_EQ(page->account_select_disabled(), c.disabled);
  }
}

}  // namespace
}  // namespace th
