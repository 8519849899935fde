// The account select and the friend form on screen, offscreen through their objectNames: the
// grouped list with its search, the choice, the lock during a game, the form's focus, Enter,
// Escape, the error with its settings button, and the pictures of the form in both themes.
#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/page/accounts/account_items.h"
#include "app/page/accounts/view/accounts_model.h"
#include "app/page/page.h"
#include "core/follow/friends.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

// The QML modules are linked into the test program and must be imported by hand for the imports in
// the QML text to resolve.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_AccountsPlugin)

namespace th {
namespace {

const AccountRow kMe{"puuid-me", "Moi", "EUW"};
const AccountRow kAlt{"puuid-alt", "Second", "EUW"};
const AccountRow kElodie{"puuid-elodie", "\u00c9lodie", "Fr1"};

// Jobs are only logged and never run, so results reach the page through apply_worker_message
// called by the test.
class LoggedJobs final : public PageJobs {
 public:
  explicit LoggedJobs(std::vector<std::string>* log) : log_(log) {}
  void start_account_refresh() override { log_->push_back("refresh"); }
  void start_add_friend(std::string riot_id) override { log_->push_back("friend " + riot_id); }
  void start_import(std::string puuid) override { log_->push_back("import " + puuid); }

 private:
  std::vector<std::string>* log_;
};

// A pane holding the account header above the friend form, both bound to the same model, on the
// palette's background.
constexpr const char* kHeader = R"(
import QtQuick
import Tallyhorn.Accounts
Rectangle {
    id: pane
    required property var accountsModel
    color: accountsModel.palette.colors["background"]
    Column {
        x: 12
        y: 12
        width: pane.width - 24
        spacing: 12
        AccountHeader { accountsModel: pane.accountsModel }
        FriendForm { width: parent.width; accountsModel: pane.accountsModel }
    }
}
)";

class AccountsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fonts registered by the test keep text sizes, and so the saved pictures, the same from
    // machine to machine.
    test::register_program_fonts();
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    for (const AccountRow& a : {kMe, kAlt}) {
      auto db = store->connection.lock();
      ASSERT_TRUE(
          db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, ?2, ?3)",
                      a.puuid, a.game_name, a.tag_line)
              .ok());
      ASSERT_TRUE(reload_account_directory(*store, *db).ok());
    }
    ASSERT_TRUE(insert_friend_account(*store, kElodie, "EUW1").ok());
    store->state.lock()->active_account = kMe;
    auto [sender, rx] = make_worker_channel();
    receiver.emplace(std::move(rx));
    page = build_page(store, {}, sender, std::make_unique<LoggedJobs>(&jobs), clock);
    page->on_event = [this](PageEvent e) { events.push_back(e); };

    // What following the account directory gives the page.
    const auto directory = account_directory(*store);
    page->accounts = directory->rows;
    page->viewed_account = directory->last_active;
    page->friend_form.friend_keys = directory->friends;
    // kMe is given as the reference, so the active account heads the own accounts.
    page->set_account_items(order_account_items(page->accounts, directory->friends, kMe.puuid));
    page->show_selected_account();

    model = std::make_unique<AccountsModel>(*page, &palette);
    // Each page redraw refreshes the model, so the QML follows page changes made by clicks or by
    // applied messages.
    page->on_redraw = [this] { model->refresh(); };
    root = harness.load_text(kHeader, {{"accountsModel", QVariant::fromValue(model.get())}});
    ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
    window = harness.show(root, QSize(760, 360));
    test::settle();
  }

  void TearDown() override {
    // A QML warning at any point fails the test.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
  }

  QQuickItem* item(const char* name) const {
    // Items are found by objectName anywhere under the window.
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(window, name));
  }
  bool shown(const char* name) const {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  void click(const char* name) {
    QQuickItem* i = item(name);
    ASSERT_NE(i, nullptr) << name;
    // Clicks the item's centre, mapped into scene coordinates.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    test::settle();
  }
  void type(const QString& text) {
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    test::settle();
  }
  QString text_of(const char* name) const {
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : QString();
  }
  bool popup_open() const {
    QObject* list = test::QmlHarness::find(window, "account-list");
    // The popup counts as open while its list is visible.
    return list && list->property("visible").toBool();
  }
  // The labels of the list's entries, in their order.
  std::vector<std::string> listed() const {
    std::vector<std::string> out;
    for (const QVariant& v : model->entries()) {
      const QVariantMap e = v.toMap();
      // Header entries appear as "[title]", all other entries by their label.
      out.push_back(e["header"].toBool() ? "[" + e["title"].toString().toStdString() + "]"
                                         : e["label"].toString().toStdString());
    }
    return out;
  }

  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::optional<WorkerReceiver> receiver;
  std::unique_ptr<Page> page;
  std::vector<std::string> jobs;
  std::vector<PageEvent> events;
  ViewPalette palette;
  std::unique_ptr<AccountsModel> model;
  test::QmlHarness harness;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;
};

TEST_F(AccountsViewTest, TheListShowsTheGroupsAndAChoiceShowsThatAccount) {
  EXPECT_EQ(model->current_label(), QString("Moi#EUW"));
  // 260 px is the select's width when the header has room.
  EXPECT_EQ(item("account")->width(), 260);
  // Short of room, the select gives way down to 150 px.
  for (const auto& [header, select] : {std::pair{100.0, 150.0}, {200.0, 200.0}, {500.0, 260.0}}) {
    // The select follows the header's width between 150 and 260 px: a 100 px header still gets
    // 150, 200 gives 200 and 500 is capped at 260.
    item("account-header")->setWidth(header);
    test::settle();
    EXPECT_EQ(item("account")->width(), select) << header;
  }
  EXPECT_FALSE(shown("account-not-updated"));
  click("account");
  ASSERT_TRUE(popup_open());
  // The shown list has no untitled header: the add-friend entry follows the friends directly.
  EXPECT_EQ(listed(), (std::vector<std::string>{"[Vos Comptes]", "Moi#EUW", "Second#EUW", "[Amis]",
                                                "\u00c9lodie#Fr1", "Ajouter un ami\u2026"}));
  ASSERT_TRUE(shown("account-item-puuid-alt"));

  // The search box has the focus; typed text keeps the matching entries.
  type("SEC");
  // The search ignores case, so "SEC" keeps only Second and its group's header.
  EXPECT_EQ(listed(), (std::vector<std::string>{"[Vos Comptes]", "Second#EUW"}));
  click("account-item-puuid-alt");
  EXPECT_FALSE(popup_open());
  EXPECT_EQ(page->chosen_account_key, kAlt.puuid);
  EXPECT_EQ(model->current_label(), QString("Second#EUW"));
  EXPECT_TRUE(shown("account-not-updated"));
  EXPECT_EQ(text_of("account-not-updated"), QString("Non mis \u00e0 jour"));

  // Reopened, the list shows every entry again; a friend starts its import.
  click("account");
  // Two headers, three accounts and the add-friend entry: six entries, the search text gone.
  EXPECT_EQ(listed().size(), 6u);
  click("account-item-puuid-elodie");
  // Élodie is followed, so choosing her starts her import.
  EXPECT_EQ(jobs, std::vector<std::string>{"import puuid-elodie"});
  EXPECT_EQ(model->current_label(), QString("\u00c9lodie#Fr1"));
}

TEST_F(AccountsViewTest, TheSelectIsLockedDuringAGameAndShowsThePlaceholderWithoutAccount) {
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  game.riot_id = "Moi#EUW";
  // A game of the own account kMe locks the select, so the click opens no list.
  page->game_session = game;
  model->refresh();
  test::settle();
  click("account");
  EXPECT_FALSE(popup_open());

  page->game_session.reset();
  // With no selected key the label is empty and the select shows its placeholder while staying
  // usable.
  page->account_select.selected_key.reset();
  model->refresh();
  test::settle();
  EXPECT_EQ(model->current_label(), QString());
  EXPECT_EQ(item("account")->property("contentItem").value<QQuickItem*>()->property("text"),
            QString("Aucun Compte"));
  click("account");
  EXPECT_TRUE(popup_open());
}

TEST_F(AccountsViewTest, TheFriendFormTakesTheFocusSubmitsWithEnterAndClosesWithEscape) {
  EXPECT_FALSE(shown("friend-form"));
  click("account");
  click("account-item-+");
  ASSERT_TRUE(shown("friend-form"));
  EXPECT_EQ(model->current_label(), QString("Moi#EUW"));  // the entry never stays shown
  QQuickItem* input = item("riot-id-input");
  EXPECT_TRUE(input->hasActiveFocus());
  EXPECT_EQ(input->property("placeholderText").toString(), QString("Pseudo#TAG"));
  type("Nouvelle#EUW");
  QTest::keyClick(window, Qt::Key_Return);
  test::settle();
  QTest::keyClick(window, Qt::Key_Return);  // ignored while the attempt runs
  test::settle();
  EXPECT_EQ(jobs, std::vector<std::string>{"friend Nouvelle#EUW"});
  EXPECT_TRUE(shown("friend-busy"));
  EXPECT_EQ(text_of("friend-busy"), QString("Recherche du Compte\u2026"));

  // The service finds no key: the error and the way to the settings.
  page->apply_worker_message(
      msg::FriendAdded{FriendResult(err(AddFriendError::of(AddFriendError::Kind::NoApiKey)))});
  test::settle();
  EXPECT_FALSE(shown("friend-busy"));
  EXPECT_EQ(text_of("friend-error"), QString("Ajoutez une cl\u00e9 API Riot dans \u00ab "
                                             "Param\u00e8tres \u00bb pour ajouter un Ami."));
  ASSERT_TRUE(shown("friend-settings"));
  EXPECT_EQ(text_of("friend-settings"), QString("Param\u00e8tres"));

  // Both pictures keep the top 140 px, where the header and the form lie; the palette is set back
  // to light afterwards.
  harness.save_png(harness.grab(window).copy(0, 0, 760, 140), "accounts-friend-form-light");
  palette.set_dark(true);
  test::settle();
  harness.save_png(harness.grab(window).copy(0, 0, 760, 140), "accounts-friend-form-dark");
  palette.set_dark(false);

  // The settings button only raises the event; the form stays open.
  click("friend-settings");
  EXPECT_EQ(events, std::vector<PageEvent>{PageEvent::SettingsRequested});
  EXPECT_TRUE(shown("friend-form"));

  // Another error has no settings button.
  item("riot-id-input")->forceActiveFocus();
  // Enter submits again; with jobs only logged, the next result is injected by hand.
  QTest::keyClick(window, Qt::Key_Return);
  test::settle();
  page->apply_worker_message(
      msg::FriendAdded{FriendResult(err(AddFriendError::of(AddFriendError::Kind::UnknownRiotId)))});
  test::settle();
  EXPECT_EQ(text_of("friend-error"), QString("Aucun Compte ne porte ce Riot ID."));
  EXPECT_FALSE(shown("friend-settings"));

  // Escape from inside the form closes it and forgets the error.
  QTest::keyClick(window, Qt::Key_Escape);
  test::settle();
  EXPECT_FALSE(shown("friend-form"));
  EXPECT_FALSE(page->friend_form.friend_form_open);
  EXPECT_EQ(page->friend_form.friend_error, std::nullopt);
}

TEST_F(AccountsViewTest, CancelClosesTheForm) {
  click("account");
  click("account-item-+");
  ASSERT_TRUE(shown("friend-form"));
  // Cancelling closes the form without starting any job.
  click("friend-cancel");
  EXPECT_FALSE(shown("friend-form"));
  EXPECT_TRUE(jobs.empty());
}

}  // namespace
}  // namespace th
