// The matches screen of a real Page drawn offscreen over a real store: the page's own jobs load
// the rows and the recaps, the views' input goes to the page's handlers.

#include "app/page/matches/page_view/matches_page_view.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QTest>

#include "app/motion/motion_watch.h"
#include "core/store/directory.h"
#include "tests/app/page/matches/recap/view/stored_match.h"
#include "tests/qt_support/qml_harness.h"

// The screen's QML imports these modules, so each statically linked plugin must be imported here,
// or loading the screen fails with unknown module warnings.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchListPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchFiltersPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RecapPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchesScreenPlugin)

namespace th {
namespace {

using test::QmlHarness;
using test::settle;

// Page jobs whose account refresh does nothing, so building the page starts only the match jobs
// that the tests drive through `match_job_start`.
class NoAccountRefresh final : public PageJobs {
 public:
  void start_account_refresh() override {}
};

// The page on the stored matches, its match jobs run at once on the UI thread; their messages
// are applied by `pump`, as the window's message loop does.
struct Screen {
  // Supplies the store, the catalog and the champion lookup; its store is moved into `store` in
  // the constructor, so only `catalog` and `lookup` are read from it afterwards.
  test::StoredMatch match;
  ManualClock clock;
  StoreHandle store;
  // The receiving end of the worker channel whose sender the page was built with; `pump` drains
  // it.
  std::unique_ptr<WorkerReceiver> inbox;
  std::unique_ptr<Page> page;
  QmlHarness harness;
  ViewPalette palette;
  std::unique_ptr<MatchesPageView> view;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  explicit Screen(QSize size, bool dark = false) {
    test::register_recap_fonts();
    // Reduced motion is process-wide, which is why the destructor turns it off again for the tests
    // that follow.
    set_reduced_motion(true);  // page kinds switch at once
    palette.set_dark(dark);
    store = StoreHandle(std::move(match.store));
    // The active account must be set and the directory reloaded before `build_page`, so that the
    // page's first jobs query that player's matches.
    store->state.lock()->active_account = AccountRow{test::kSelfPuuid, "Moi", "EUW"};
    {
      auto db = store->connection.lock();
      EXPECT_TRUE(reload_account_directory(*store, *db).ok());
    }
    auto [sender, receiver] = make_worker_channel();
    inbox = std::make_unique<WorkerReceiver>(std::move(receiver));
    page = build_page(store, {}, sender, std::make_unique<NoAccountRefresh>(), clock);
    // Runs each match job inside the call and reports it started; its result still arrives as a
    // message in `inbox` and changes nothing until `pump` applies it.
    page->match_job_start = [](std::function<void()> run) {
      run();
      return true;
    };
    // The champions of the statistics give the portraits.
    Statistics statistics;
    for (const auto& [id, value] : match.lookup) {
      ChampionStats row;
      row.id = id;
      row.key = value.key;
      row.name = value.name;
      row.portrait_path = value.portrait;
      statistics.rows.push_back(row);
    }
    // Only the portraits come from these statistics rows; the catalog message below gives the
    // recap the item and augment names.
    page->statistics = statistics;
    page->apply_worker_message(msg::GameData{std::make_shared<const Catalog>(match.catalog)});
    view = std::make_unique<MatchesPageView>(*page, &palette);
    // Set after `view` exists because the lambda dereferences it; from here on, every page change
    // refreshes the QML models.
    page->on_redraw = [this] { view->refresh(); };
    root = harness.load_text(R"(
        import QtQuick
        import Tallyhorn.MatchesScreen
        Rectangle {
            required property MatchesScreenModel screenModel
            color: screenModel.palette.colors["background"]
            MatchesScreen { anchors.fill: parent; anchors.margins: 8; screenModel: parent.screenModel }
        })",
                             {{"screenModel", QVariant::fromValue(view->screen_model())}});
    // The window is shown before the page kind is requested, so the tests start from the layout of
    // the given size with the rows and the newest recap already applied by `pump`.
    if (root) window = harness.show(root, size);
    page->request_page_kind(kMatchesKind);
    pump();
  }
  // Puts back the process-wide motion setting changed at the start of the constructor.
  ~Screen() { set_reduced_motion(false); }

  // Alternates `settle` and draining the inbox for at most 20 rounds: settling lets QML input
  // reach the page, which may queue more job messages, and applying a message may start further
  // jobs; the loop ends at the first round that applies nothing, and a last settle draws the
  // result.
  void pump() {
    for (int i = 0; i < 20; ++i) {
      settle();
      bool applied = false;
      while (apply_next_message(*inbox, [&](WorkerMessage m) {
               page->apply_worker_message(std::move(m));
             }) == PumpStatus::Applied)
        applied = true;
      if (!applied) break;
    }
    settle();
  }

  MatchesScreen& state() { return page->matches_screen; }
  // The match id of the recap in the detail pane, or nothing while the detail holds any other
  // state, such as loading or a missing match.
  std::optional<std::string> shown_recap() {
    const auto* r = std::get_if<DetailRecap>(&state().detail);
    return r ? std::optional<std::string>(r->match_id) : std::nullopt;
  }
  QObject* find(const QString& name) const { return QmlHarness::find(root, name); }
  QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(find(name)); }
  // False both for an item that does not exist and for one that exists but is hidden.
  bool shown(const QString& name) const {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  // `at` is in the target's own coordinates; it is mapped to the scene because the click goes to
  // the window.
  void click(QQuickItem* target, QPointF at) {
    QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    settle();
  }
  std::string warnings() const { return harness.warnings().join("\n").toStdString(); }
};

TEST(MatchesPageView, TheNewestMatchIsSelectedAndDownMovesToTheNext) {
  Screen s({1000, 700});
  ASSERT_NE(s.root, nullptr) << s.warnings();
  ASSERT_TRUE(s.state().rows.entries);
  ASSERT_EQ(s.state().rows.entries->size(), 2u);
  // The page selects the first entry on load, which the test takes to be the newest.
  const std::string newest = s.state().rows.entries->front().match_id;
  const std::string next = (*s.state().rows.entries)[1].match_id;
  ASSERT_TRUE(s.shown("match-list"));
  EXPECT_EQ(s.view->list_model()->selected_index(), 0);
  EXPECT_EQ(s.shown_recap(), newest);
  EXPECT_TRUE(s.shown("recap-scroll"));

  s.item("match-list")->forceActiveFocus();
  QTest::keyClick(s.window, Qt::Key_Down);
  // The selection moves at the key press, but the recap waits for its job's message, so the
  // loading text shows until `pump`.
  EXPECT_EQ(s.view->list_model()->selected_index(), 1);
  EXPECT_EQ(s.find("recap-loading")->property("text").toString(),
            QString::fromUtf8("Chargement du récapitulatif…"));
  s.pump();
  EXPECT_EQ(s.state().rows.selected_match_id, next);
  EXPECT_EQ(s.shown_recap(), next);
  EXPECT_TRUE(s.shown("recap-scroll"));

  // A match deleted meanwhile: its notice in place of the recap.
  test::exec(*s.store,
             std::string("DELETE FROM matches WHERE match_id = '") + test::kProvisionalId + "'");
  // The deleted match may be either of the two rows: Up lands on row 0, and Down follows only when
  // that is not the deleted one, so both orders end on it.
  QTest::keyClick(s.window, Qt::Key_Up);
  s.pump();
  if (s.state().rows.selected_match_id != test::kProvisionalId) {
    QTest::keyClick(s.window, Qt::Key_Down);
    s.pump();
  }
  // The recap job finds no stored row for the selected id and the detail shows the notice instead
  // of a recap.
  ASSERT_TRUE(s.shown("recap-missing"));
  EXPECT_EQ(s.find("recap-missing")->property("text").toString(),
            QString::fromUtf8("Cette Partie n’est plus enregistrée."));
  EXPECT_EQ(s.warnings(), "");
}

TEST(MatchesPageView, BelowNineHundredPixelsOneColumnWithTheListBehindItsToggle) {
  // 900 px still counts as wide; one pixel less switches the layout.
  Screen s({900, 700});
  ASSERT_NE(s.root, nullptr) << s.warnings();
  EXPECT_TRUE(s.shown("matches-wide"));
  EXPECT_FALSE(s.shown("matches-list-toggle"));

  s.window->resize(899, 700);
  s.pump();
  EXPECT_FALSE(s.shown("matches-wide"));
  ASSERT_TRUE(s.shown("matches-list-toggle"));
  // In one column, the list is not created until its toggle opens it, so the search finds no item.
  EXPECT_EQ(s.item("match-list"), nullptr);
  EXPECT_TRUE(s.shown("recap-scroll"));

  // The list opens over the recap; opening a match from it closes it and loads that recap.
  s.click(s.item("matches-list-toggle"), {10, 10});
  ASSERT_TRUE(s.shown("match-list"));
  EXPECT_TRUE(s.state().list_overlay_open);
  // With two rows, `1 - selected` picks the other row: selected 0 gives 1, selected 1 gives 0.
  const int other = 1 - s.view->list_model()->selected_index();
  const std::string other_id = s.state().list->rows()[static_cast<size_t>(other)].match_id;
  auto* row =
      qobject_cast<QQuickItem*>(QmlHarness::find(s.item("match-list"), QString::number(other)));
  ASSERT_NE(row, nullptr);
  s.click(row, {100, 26});
  // Opening the row closes the overlay at once, while its recap shows only after `pump` applies
  // the job's message.
  EXPECT_FALSE(s.state().list_overlay_open);
  EXPECT_EQ(s.item("match-list"), nullptr);
  s.pump();
  EXPECT_EQ(s.shown_recap(), other_id);
  EXPECT_TRUE(s.shown("recap-scroll"));
  EXPECT_EQ(s.warnings(), "");
}

// The page builds the screen hidden: narrowed while hidden, it flips to one column there and is
// shown afterwards; its panes follow the shown size like those of a screen narrowed in view.
TEST(MatchesPageView, NarrowedWhileHiddenThePanesFillTheColumnOnceShown) {
  Screen s({1000, 700});
  ASSERT_NE(s.root, nullptr) << s.warnings();
  auto* screen = qobject_cast<QQuickItem*>(s.find("matches"));
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(s.shown("matches-wide"));
  // The screen is hidden and each step is pumped separately, so the switch to one column happens
  // while hidden and the panes are sized only when shown again.
  screen->setVisible(false);
  s.pump();
  s.window->resize(720, 700);
  s.pump();
  screen->setVisible(true);
  s.pump();

  QQuickItem* narrow = s.item("matches-narrow");
  ASSERT_TRUE(narrow && narrow->isVisible());
  EXPECT_NEAR(narrow->width(), screen->width(), 0.5);
  QQuickItem* detail = qobject_cast<QQuickItem*>(QmlHarness::find(narrow, "matches-detail-pane"));
  ASSERT_NE(detail, nullptr);
  EXPECT_NEAR(detail->width(), narrow->width(), 0.5);
  EXPECT_GT(detail->height(), 300);
  auto* recap = qobject_cast<QQuickItem*>(QmlHarness::find(detail, "recap-scroll"));
  ASSERT_NE(recap, nullptr) << "the detail pane under the toggle is empty";
  EXPECT_NEAR(recap->width(), detail->width(), 0.5);

  s.click(s.item("matches-list-toggle"), {10, 10});
  auto* pane = qobject_cast<QQuickItem*>(QmlHarness::find(narrow, "matches-list-pane"));
  ASSERT_NE(pane, nullptr);
  // The list pane opened by the toggle keeps a fixed width, while its height follows the detail
  // pane.
  EXPECT_NEAR(pane->width(), 320, 0.5);
  EXPECT_NEAR(pane->height(), detail->height(), 0.5);
  auto* list = qobject_cast<QQuickItem*>(QmlHarness::find(pane, "match-list"));
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->height(), 104);
  for (int i = 0; i < 2; ++i) {
    auto* row = qobject_cast<QQuickItem*>(QmlHarness::find(list, QString::number(i)));
    ASSERT_NE(row, nullptr) << "row " << i;
    EXPECT_TRUE(row->isVisible() && row->height() > 0) << "row " << i;
  }
  EXPECT_EQ(s.warnings(), "");
}

TEST(MatchesPageView, PicturesOfBothLayoutsInBothThemes) {
  for (bool dark : {false, true}) {
    // 1280 px gives the two-column layout and 720 px the one-column layout, each drawn in the
    // light and the dark theme, four pictures in all.
    for (QSize size : {QSize(1280, 860), QSize(720, 860)}) {
      Screen s(size, dark);
      ASSERT_NE(s.root, nullptr) << s.warnings();
      // Images are loaded before the grab so the portraits appear in the saved picture.
      test::load_images(s.harness, s.window);
      s.harness.save_png(s.harness.grab(s.window), std::string("matches_page_") +
                                                       (size.width() >= 900 ? "wide" : "narrow") +
                                                       (dark ? "_dark" : "_light"));
      EXPECT_EQ(s.warnings(), "");
    }
  }
}

}  // namespace
}  // namespace th
