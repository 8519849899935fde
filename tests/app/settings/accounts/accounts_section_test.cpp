/*
 * Exercises the accounts settings section against a real test store. It covers the own and
 * followed lists, the deletion questions, the preview-then-confirm deletion flow, refusals for the
 * League client's signed-in account, dropping of stale preview answers, the thread and priority of
 * store work, and the width split of an account line. Each fixture test fills a store with three
 * accounts and their matches, reloads the account directory, and shares the store with the
 * section. Work the section hands back lands in a PostQueue, so each run_next stands for one turn
 * of the UI thread and the test decides when answers arrive.
 */
#include "app/settings/accounts/accounts_section.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "core/league_client/league_client.h"
#include "core/store/directory.h"
#include "platform/thread_priority/thread_priority.h"
#include "tests/app/settings/accounts/accounts_support.h"
#include "tests/fakes/league_client/fake_league_client.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using test::exec;
using test::rows_of;

// Two own accounts (one whose name looks like markup) and a followed friend.
constexpr const char* kAccounts = R"sql(
  INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES
    ('p-me', 'Some Name', 'EUW', 0), ('p-pal', 'Pal', 'EUW', 1), ('p-b', '<b>x</b>', 'NA1', 0);
)sql";

class AccountsSectionTest : public ::testing::Test {
 protected:
  // p-pal gets 12 matches and p-me one match numbered 100 with the provisional flag set to 1. The
  // directory is reloaded after the inserts so the section's lists can see the accounts, and the
  // store becomes shared only once it is filled.
  void SetUp() override {
    auto store = test::open_test_store(temp_.path() / "tallyhorn.db");
    ASSERT_TRUE(store);
    exec(*store, kAccounts);
    exec(*store, test::matches_sql("p-pal", 12) + test::matches_sql("p-me", 1, 100, 1));
    // reload_account_directory takes both the store and its locked connection; the lock is
    // released when SetUp returns.
    auto db = store->connection.lock();
    ASSERT_TRUE(reload_account_directory(*store, *db).ok());
    store_ = std::shared_ptr<MatchStore>(std::move(store));
  }
  // Both handlers are installed before the first reload_account_lists, which fills the lists that
  // the tests read; redraws_ and deleted_ record what the section reports.
  std::unique_ptr<AccountsSection> section() {
    auto s = std::make_unique<AccountsSection>(store_, posts_.jobs());
    s->set_changed_handler([this] { ++redraws_; });
    s->set_deleted_handler([this](const std::string& puuid) { deleted_.push_back(puuid); });
    s->reload_account_lists();
    return s;
  }
  // Stands for the League client's signed-in account as a lower-case Riot ID in the store's shared
  // state; the tests compare it against accounts stored in any letter case.
  void sign_in_client(const char* lower_riot_id) {
    store_->state.lock()->client_account = std::make_shared<const std::string>(lower_riot_id);
  }
  // Builds the query by plain concatenation, so only the fixed fixture puuids are passed to it.
  size_t stored(const char* puuid) {
    return rows_of(*store_,
                   std::string("SELECT match_id FROM matches WHERE puuid = '") + puuid + "'")
        .size();
  }

  test::TempFolder temp_;
  std::shared_ptr<MatchStore> store_;
  test::PostQueue posts_;
  int redraws_ = 0;
  std::vector<std::string> deleted_;
};

std::vector<std::string> labels(const std::vector<AccountEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.label);
  return out;
}

TEST_F(AccountsSectionTest, ListsOwnAndFollowedAccounts) {
  auto s = section();
  // Own accounts do not come back in insertion order: "<b>x</b>#NA1" precedes "Some Name#EUW". The
  // markup in a name stays as plain text in the label, which keeps the stored case and joins name
  // and tag with '#'.
  EXPECT_EQ(labels(s->own_accounts()), (std::vector<std::string>{"<b>x</b>#NA1", "Some Name#EUW"}));
  EXPECT_EQ(labels(s->followed_accounts()), std::vector<std::string>{"Pal#EUW"});
  // The key is the lowered label, the form that is matched against the client's account.
  EXPECT_EQ(s->own_accounts()[1].key, "some name#euw");
  EXPECT_EQ(s->own_accounts()[1].account, (AccountRow{"p-me", "Some Name", "EUW"}));

  // The client's account, whatever the letter case stored.
  sign_in_client("some name#euw");
  EXPECT_TRUE(s->is_client_account(s->own_accounts()[1].account));
  EXPECT_FALSE(s->is_client_account(s->followed_accounts()[0].account));

  // A fresh store with no accounts yields two empty lists rather than an error.
  test::TempFolder empty;
  auto none = test::open_test_store(empty.path() / "tallyhorn.db");
  AccountsSection nothing(std::shared_ptr<MatchStore>(std::move(none)), posts_.jobs());
  nothing.reload_account_lists();
  EXPECT_TRUE(nothing.own_accounts().empty());
  EXPECT_TRUE(nothing.followed_accounts().empty());
}

TEST_F(AccountsSectionTest, DeletionQuestions) {
  const AccountRow pal{"p-pal", "Pal", "EUW"};
  struct Case {
    uint64_t count;
    const char* question;
  };
  for (const Case& c :
       {Case{0, "Supprimer Pal#EUW ?"}, Case{1, "Supprimer Pal#EUW et sa Partie enregistrée ?"},
        Case{12, "Supprimer Pal#EUW et ses 12 Parties enregistrées ?"}}) {
    // The wording depends on the match count: 0 names only the account, exactly 1 uses the
    // singular, and 12 spells the number out with the plural.
    EXPECT_EQ(deletion_question(PendingDeletion{pal, c.count, false}), c.question);
  }
}

// The preview runs as a posted job. The request marks the section busy and records the pending
// puuid, the first run_next delivers the count of 12 without deleting anything, and the
// confirmation starts the real deletion as a second job.
TEST_F(AccountsSectionTest, PreviewThenDeleteRemovesTheRows) {
  auto s = section();
  const AccountRow pal = s->followed_accounts()[0].account;
  s->request_account_deletion(pal);
  EXPECT_TRUE(s->busy());
  EXPECT_EQ(s->pending_preview(), std::optional<std::string>("p-pal"));
  ASSERT_TRUE(posts_.run_next());
  EXPECT_FALSE(s->busy());
  ASSERT_TRUE(s->pending_deletion());
  EXPECT_EQ(*s->pending_deletion(), (PendingDeletion{pal, 12, false}));
  EXPECT_EQ(stored("p-pal"), 12u);  // a preview deletes nothing

  // Confirming moves the section from pending to deleting. While it is deleting, a new request
  // neither previews nor queues a job, so the next run_next is the deletion's own answer.
  s->confirm_account_deletion();
  EXPECT_TRUE(s->deleting());
  EXPECT_FALSE(s->pending_deletion());
  // No other deletion starts meanwhile.
  s->request_account_deletion(s->own_accounts()[0].account);
  EXPECT_FALSE(s->pending_preview());
  ASSERT_TRUE(posts_.run_next());
  // Once the deletion answers, the match rows and the account row are gone, the lists are
  // reloaded, the deleted handler has received p-pal once, and no message is shown.
  EXPECT_FALSE(s->deleting());
  EXPECT_EQ(stored("p-pal"), 0u);
  EXPECT_TRUE(rows_of(*store_, "SELECT * FROM accounts WHERE puuid = 'p-pal'").empty());
  EXPECT_TRUE(s->followed_accounts().empty());
  EXPECT_EQ(deleted_, std::vector<std::string>{"p-pal"});
  EXPECT_FALSE(s->message());

  // A provisional match of the player's own: the warning on lost client details.
  s->request_account_deletion(s->own_accounts()[1].account);
  ASSERT_TRUE(posts_.run_next());
  ASSERT_TRUE(s->pending_deletion());
  EXPECT_EQ(s->pending_deletion()->match_count, 1u);
  EXPECT_TRUE(s->pending_deletion()->client_data);
  s->cancel_account_deletion();
  EXPECT_FALSE(s->pending_deletion());
  EXPECT_EQ(stored("p-me"), 1u);
}

TEST_F(AccountsSectionTest, TheClientAccountIsRefused) {
  auto s = section();
  const AccountRow me = s->own_accounts()[1].account;
  sign_in_client("some name#euw");
  // A request for the signed-in account is refused before any job is queued, so the section never
  // becomes busy.
  s->request_account_deletion(me);
  EXPECT_FALSE(s->busy());

  // The client signs in between the confirmation and the click.
  store_->state.lock()->client_account.reset();
  s->request_account_deletion(me);
  ASSERT_TRUE(posts_.run_next());
  ASSERT_TRUE(s->pending_deletion());
  // Confirming checks the client account again; finding it signed in, the section drops the
  // pending deletion without starting a job.
  sign_in_client("some name#euw");
  s->confirm_account_deletion();
  EXPECT_FALSE(s->pending_deletion());
  EXPECT_FALSE(s->deleting());
  EXPECT_EQ(stored("p-me"), 1u);
}

// Each preview answer is checked against the section's current request. Clearing the state, a
// newer request or destroying the section turns an earlier answer into a no-op.
TEST_F(AccountsSectionTest, LateAndReplacedPreviewsAreDropped) {
  auto s = section();
  const AccountRow pal = s->followed_accounts()[0].account;
  const AccountRow b = s->own_accounts()[0].account;
  // The screen is left before the preview answers.
  s->request_account_deletion(pal);
  s->clear_account_state();
  ASSERT_TRUE(posts_.run_next());
  EXPECT_FALSE(s->pending_deletion());

  // A second request replaces the first; only its answer counts.
  s->request_account_deletion(pal);
  s->request_account_deletion(b);
  // Both previews post an answer: the first belongs to the replaced request and is ignored, and
  // the second sets b as pending.
  ASSERT_TRUE(posts_.run_next());
  ASSERT_TRUE(posts_.run_next());
  ASSERT_TRUE(s->pending_deletion());
  EXPECT_EQ(s->pending_deletion()->account, b);

  // The section is gone when the answer comes: dropped.
  s->request_account_deletion(pal);
  // The posted answer still runs after the section is destroyed, so it must not reach the freed
  // section; running it must not crash.
  s.reset();
  ASSERT_TRUE(posts_.run_next());
}

TEST_F(AccountsSectionTest, StoreCallsRunBelowNormalPriorityOnTheirOwnThread) {
  auto s = section();
  std::mutex mutex;
  std::vector<std::optional<int>> nice_after;
  std::vector<bool> other_thread;
  const auto ui = std::this_thread::get_id();
  AccountJobs jobs = posts_.jobs();
  // Replaces start_thread with a real detached thread. After the job returns, the thread records
  // its nice value and whether its id differs from the test's thread.
  jobs.start_thread = [&](std::function<void()> run) {
    std::thread([&, run = std::move(run)] {
      run();
      std::lock_guard lock(mutex);
      nice_after.push_back(current_thread_nice());
      other_thread.push_back(std::this_thread::get_id() != ui);
    }).detach();
    return true;
  };
  s->set_jobs(jobs);
  // The lower bound for the job threads is the larger of the UI nice and kBelowNormalNice, since a
  // UI thread already above kBelowNormalNice passes its value on.
  const int ui_nice = current_thread_nice().value_or(0);
  s->request_account_deletion(s->followed_accounts()[0].account);
  ASSERT_TRUE(posts_.run_next());
  s->confirm_account_deletion();
  ASSERT_TRUE(posts_.run_next());
  // The thread records after it posted: wait for both records.
  for (int i = 0; i < 6000; ++i) {
    {
      // Polls up to 6000 times at 10 ms, about a minute, under the mutex shared with the threads,
      // because each record is written only after the job posted its answer.
      std::lock_guard lock(mutex);
      if (nice_after.size() == 2) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(nice_after.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // value_or(-100) makes a missing nice reading fail the check.
    EXPECT_GE(nice_after[i].value_or(-100), std::max(ui_nice, kBelowNormalNice));
    EXPECT_TRUE(other_thread[i]);
  }
  EXPECT_EQ(current_thread_nice().value_or(0), ui_nice);  // the UI thread keeps its own
}

// The League client is asked by the store itself, over its real local interface.
TEST_F(AccountsSectionTest, TheStoreRefusesTheAccountTheClientReports) {
  const auto root = fakes::fresh_temp_dir("accounts-client");
  fakes::FakeLeagueClient fake(root);
  ::setenv("PROGRAMDATA", fake.program_data().c_str(), 1);
  fake.start();
  fake.set_reply("/lol-summoner/v1/current-summoner",
                 fakes::FakeClientReply{200, R"({"gameName":"Some Name","tagLine":"EUW"})"});
  LeagueClientSettings settings;
  settings.root_pem = fakes::test_pki().root_pem;
  settings.request_limit = std::chrono::seconds(30);
  test::TempFolder folder;
  auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
  ASSERT_TRUE(opened);
  exec(*opened, kAccounts);
  exec(*opened, test::matches_sql("p-me", 3));
  {
    auto db = opened->connection.lock();
    ASSERT_TRUE(reload_account_directory(*opened, *db).ok());
  }
  // with_league_client ties the client to the store, so the refusal comes from the store at
  // deletion time even though the section let both the request and the confirmation through.
  std::shared_ptr<MatchStore> store =
      with_league_client(std::move(opened), new_league_client(std::move(settings)));
  AccountsSection s(store, posts_.jobs());
  s.reload_account_lists();
  // The watch pass has not seen the client yet: the screen lets the request through.
  s.request_account_deletion(s.own_accounts()[1].account);
  ASSERT_TRUE(posts_.run_next());
  s.confirm_account_deletion();
  ASSERT_TRUE(posts_.run_next());
  // The store's refusal surfaces as the section's message, while the three matches and both own
  // accounts remain.
  EXPECT_EQ(s.message(),
            std::optional<std::string>("Suppression impossible : Compte connecté au client."));
  EXPECT_EQ(rows_of(*store, "SELECT match_id FROM matches WHERE puuid = 'p-me'").size(), 3u);
  EXPECT_EQ(s.own_accounts().size(), 2u);
  ::unsetenv("PROGRAMDATA");
  std::filesystem::remove_all(root);
}

// A line of the client's own account: its Riot ID 60 px wide, the note 170 px, "Supprimer" 80 px.
TEST(AccountLineFit, TheClientsNoteGivesWayBeforeTheRiotIdIsElided) {
  // The widths imply 8 px gaps. 60+170+80+16 gives the 326 of the exact case, and at 300 the note
  // shrinks by 26 to 144. At 216 the note gets 216−60−80−16=60, its least width, so at 215 it is
  // dropped. Without the note one gap remains: 120−80−8 leaves 32 for the Riot ID, and 300−80−8
  // leaves 212 for the long one.
  const struct {
    const char* what;
    double line, label, note;
    AccountLineFit expected;
  } cases[] = {
      {"room for all", 600, 60, 170, {60, 170, true}},
      {"exactly room for all", 326, 60, 170, {60, 170, true}},
      {"the note is elided, the Riot ID whole", 300, 60, 170, {60, 144, true}},
      {"the note at its least width", 216, 60, 170, {60, 60, true}},
      {"too short for the note: it is left out", 215, 60, 170, {60, 0, false}},
      {"the Riot ID elided once it alone does not fit", 120, 60, 170, {32, 0, false}},
      {"a long Riot ID takes the room before the note", 300, 250, 170, {212, 0, false}},
      {"a line without the note", 300, 60, 0, {60, 0, false}},
      {"a line without the note, short", 120, 60, 0, {32, 0, false}},
      {"no room at all", 40, 60, 170, {0, 0, false}},
  };
  // The last argument is the 80 px of "Supprimer", and the third field of each expected fit says
  // whether the note is shown.
  for (const auto& c : cases) {
    EXPECT_EQ(account_line_fit(c.line, c.label, c.note, 80), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace th
