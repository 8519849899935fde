// The header of the hosted page: the account select in its slot after the tab bar, and the
// friend form opening under the header, offscreen through the objectNames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QQuickItem>
#include <QTest>
#include <filesystem>

#include "app/page/accounts/account_items.h"
#include "app/page/qt/page_host.h"
#include "core/follow/friends.h"
#include "core/riot/riot_client.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

namespace th {
namespace {

namespace fs = std::filesystem;

const AccountRow kAda{"puuid-ada", "Ada", "EUW"};
const AccountRow kBen{"puuid-ben", "Ben", "EUW"};

// Fixture with one own account (Ada) and one friend (Ben) in a fresh store, a page host whose jobs
// only log, and PageView.qml shown in a 1000x600 window; TearDown fails the test on any QML
// warning.
class HostedAccountsTest : public ::testing::Test {
 protected:
  // Each started job is appended as a string to the fixture's jobs_, which it holds by reference;
  // host_ is declared after jobs_, so the host and its jobs are destroyed first.
  class LoggedJobs final : public PageJobs {
   public:
    explicit LoggedJobs(std::vector<std::string>& log) : log_(log) {}
    void start_account_refresh() override { log_.push_back("refresh"); }
    void start_add_friend(std::string riot_id) override { log_.push_back("friend " + riot_id); }
    void start_import(std::string puuid) override { log_.push_back("import " + puuid); }

   private:
    std::vector<std::string>& log_;
  };

  void SetUp() override {
    test::register_program_fonts();
    // mkdtemp replaces the trailing X's in place, so the pattern must be a writable array, not a
    // literal.
    char pattern[] = "/tmp/th-page-accounts-XXXXXX";
    root_ = mkdtemp(pattern);
    auto opened = open_store(root_ / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
    ASSERT_TRUE(opened);
    store_ = std::move(opened).value();
    {
      auto db = store_->connection.lock();
      ASSERT_TRUE(
          db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, ?2, ?3)",
                      kAda.puuid, kAda.game_name, kAda.tag_line));
      // The directory is reloaded from the database after the direct insert.
      ASSERT_TRUE(reload_account_directory(*store_, *db).ok());
    }
    ASSERT_TRUE(insert_friend_account(*store_, kBen, "EUW1").ok());
    store_->state.lock()->active_account = kAda;
    auto [sender, receiver] = make_worker_channel();
    host_ = std::make_unique<PageHost>(store_, PageInit{}, std::move(sender),
                                       std::make_unique<LoggedJobs>(jobs_));
    // Events are kept so the settings link's effect can be checked.
    host_->on_event = [this](PageEvent event) { events_.push_back(event); };

    // What following the account directory gives the page.
    Page& page = host_->state();
    const auto directory = account_directory(*store_);
    page.accounts = directory->rows;
    page.friend_form.friend_keys = directory->friends;
    // Ada's puuid is passed as the active account for ordering the select's entries.
    page.set_account_items(order_account_items(page.accounts, directory->friends, kAda.puuid));
    page.show_selected_account();
    host_->apply_message(msg::DataChanged{});  // redraws

    QObject* root = harness_.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                                  {{"host", QVariant::fromValue(host_.get())}});
    ASSERT_NE(root, nullptr) << harness_.warnings().join("\n").toStdString();
    window_ = harness_.show(root, QSize(1000, 600));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    test::settle();
  }
  void TearDown() override {
    EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  QQuickItem* item(const char* id) const {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(window_, id));
  }
  bool shown(const char* id) const {
    QQuickItem* i = item(id);
    return i && i->isVisible();
  }
  // Clicks the item's centre in scene coordinates, then settles so the QML bindings and animations
  // catch up before the next check.
  void click(const char* id) {
    QQuickItem* target = item(id);
    ASSERT_NE(target, nullptr) << id;
    QTest::mouseClick(
        window_, Qt::LeftButton, {},
        target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    test::settle();
  }
  // Scene y of the item's top edge, used to compare vertical placement across items.
  double top(const char* id) const { return item(id)->mapToScene(QPointF(0, 0)).y(); }

  fs::path root_;
  std::shared_ptr<MatchStore> store_;
  std::vector<std::string> jobs_;
  std::vector<PageEvent> events_;
  std::unique_ptr<PageHost> host_;
  test::QmlHarness harness_;
  QQuickWindow* window_ = nullptr;
};

TEST_F(HostedAccountsTest, TheSelectSitsAfterTheTabsAndTheFormOpensUnderTheHeader) {
  ASSERT_TRUE(shown("account"));
  EXPECT_GT(item("account")->mapToScene(QPointF(0, 0)).x(),
            item("tab-bar")->mapToScene(QPointF(item("tab-bar")->width(), 0)).x());
  EXPECT_FALSE(shown("friend-form"));
  EXPECT_FALSE(shown("friend-form-slot"));
  // Kept to check that the open form pushes the body down and closing it restores the exact
  // position.
  const double body_closed = top("page-body");

  // A friend from the list: shown and imported.
  click("account");
  // Entry ids are "account-item-" plus the account key; "+" is the add-friend entry.
  click("account-item-puuid-ben");
  EXPECT_EQ(host_->state().chosen_account_key, kBen.puuid);
  // Choosing a friend starts exactly one import job, with that friend's puuid.
  EXPECT_EQ(jobs_, std::vector<std::string>{"import puuid-ben"});
  EXPECT_TRUE(shown("account-not-updated"));

  // The add-friend entry: the form under the header, above the body, its input focused.
  click("account");
  click("account-item-+");
  ASSERT_TRUE(shown("friend-form"));
  EXPECT_GT(top("friend-form"), top("page-header") + item("page-header")->height());
  EXPECT_GT(top("page-body"), body_closed);
  EXPECT_TRUE(item("riot-id-input")->hasActiveFocus());
  // Each character goes as text with Key_unknown, since no key code stands for é.
  for (QChar c : QString("Zo\u00e9#EUW"))
    QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
  QTest::keyClick(window_, Qt::Key_Return);
  test::settle();
  // Enter submits the typed Riot ID unchanged as an add-friend job.
  EXPECT_EQ(jobs_.back(), "friend Zo\u00e9#EUW");
  EXPECT_TRUE(shown("friend-busy"));

  // A NoApiKey failure makes the form offer its settings link.
  host_->apply_message(
      msg::FriendAdded{FriendResult(err(AddFriendError::of(AddFriendError::Kind::NoApiKey)))});
  test::settle();
  ASSERT_TRUE(shown("friend-settings"));
  harness_.save_png(harness_.grab(window_), "page_view_friend_form");
  click("friend-settings");
  // The click only emits SettingsRequested to the host's listener; no job is started.
  EXPECT_EQ(events_, std::vector<PageEvent>{PageEvent::SettingsRequested});

  // Escape closes the form and its slot.
  QTest::keyClick(window_, Qt::Key_Escape);
  test::settle();
  EXPECT_FALSE(shown("friend-form-slot"));
  EXPECT_EQ(top("page-body"), body_closed);
}

}  // namespace
}  // namespace th
