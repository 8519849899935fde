// The page frame offscreen: the tabs the sessions show, a click forwarded to the page, the fade
// overlay while a transition runs, no frame drawn while nothing moves, and a page source that
// goes before the frame.
#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QFontDatabase>
#include <QTest>

#include "app/motion/motion_watch.h"
#include "app/page/frame/page_frame_item.h"
#include "app/page/frame/page_source.h"
#include "core/store/store.h"
#include "tests/app/page/page_support.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_PageFramePlugin)

namespace th::test {
namespace {

using test::NoJobs;

// A source that owns its page, as the main window's page host does.
class OwningSource final : public PageSource {
 public:
  explicit OwningSource(std::unique_ptr<Page> page) : owned_(std::move(page)) {
    set_page(owned_.get());
  }

 private:
  std::unique_ptr<Page> owned_;
};

class PageFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"InterVariable-Regular.ttf", "InterVariable-SemiBold.ttf"})
      QFontDatabase::addApplicationFont(QStringLiteral(TH_SOURCE_DIR "/app/theme/qt/fonts/") + f);
    auto opened = open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    page = build_page(store, {}, make_worker_channel().first, std::make_unique<NoJobs>());
  }

  // Shows the frame over the page; null when it could not be shown.
  PageFrameItem* show(bool dark) {
    QObject* root = harness.load_text(
        "import QtQuick\nimport Tallyhorn.PageFrame\nPageFrame { width: 900; height: 300 }\n");
    auto* frame = qobject_cast<PageFrameItem*>(root);
    if (!frame) return nullptr;
    frame->set_dark(dark);
    frame->set_page(page.get());
    window = harness.show(root, QSize(900, 300));
    if (!QTest::qWaitForWindowExposed(window)) return nullptr;
    return frame;
  }

  QmlHarness harness;
  TempFolder folder;
  StoreHandle store;
  std::unique_ptr<Page> page;
  QQuickWindow* window = nullptr;
};

TEST_F(PageFrameTest, WithoutALeagueClientOnlyTheChallengeAndMatchesTabsShow) {
  PageFrameItem* frame = show(false);
  ASSERT_NE(frame, nullptr) << harness.warnings().join("\n").toStdString();
  EXPECT_NE(QmlHarness::find(frame, "tab-challenge"), nullptr);
  EXPECT_NE(QmlHarness::find(frame, "tab-matches"), nullptr);
  EXPECT_EQ(QmlHarness::find(frame, "tab-in-game"), nullptr);
  EXPECT_EQ(QmlHarness::find(frame, "tab-champ-select"), nullptr);
  harness.save_png(harness.grab(window), "page_frame_light");

  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  game.game_id = 4;
  set_reduced_motion(true);
  page->apply_worker_message(msg::GameSession{game});
  set_reduced_motion(false);
  QTest::qWait(0);
  EXPECT_NE(QmlHarness::find(frame, "tab-in-game"), nullptr);
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

TEST_F(PageFrameTest, AClickFadesTheBodyAndAnIdlePageDrawsNoFrame) {
  PageFrameItem* frame = show(true);
  ASSERT_NE(frame, nullptr) << harness.warnings().join("\n").toStdString();
  harness.save_png(harness.grab(window), "page_frame_dark");
  auto* tab = qobject_cast<QQuickItem*>(QmlHarness::find(frame, "tab-matches"));
  ASSERT_NE(tab, nullptr);
  const QPointF centre = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  EXPECT_EQ(page->target_kind, kMatchesKind);
  EXPECT_TRUE(page->page_transition.start);
  // The window's frames drive the fade to its end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->page_transition.start; }, kWaitLimitMs));
  EXPECT_EQ(page->shown_kind, kMatchesKind);
  EXPECT_EQ(frame->fade(), 0.0);

  // The frame that removes the overlay, and then none.
  EXPECT_TRUE(harness.wait_until_idle(window));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

// The frame reads the page through its source: a pointer move over it reaches the page while the
// source lives, and once the source is gone (before the frame, its page with it) the frame reads
// no page, whatever the pointer does.
TEST_F(PageFrameTest, AFrameWhoseSourceGoesFirstReadsNoPage) {
  QObject* root = harness.load_text(
      "import QtQuick\nimport Tallyhorn.PageFrame\nPageFrame { width: 900; height: 300 }\n");
  auto* frame = qobject_cast<PageFrameItem*>(root);
  ASSERT_NE(frame, nullptr) << harness.warnings().join("\n").toStdString();
  auto source = std::make_unique<OwningSource>(std::move(page));
  Page* owned = source->page();
  frame->set_source(source.get());
  window = harness.show(root, QSize(900, 300));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(frame->page(), owned);
  EXPECT_FALSE(frame->tabs().isEmpty());

  // A card lifted by keyboard focus drops when the pointer moves over the page.
  owned->focus_lift_grid = kHomeGridKey;
  QTest::mouseMove(window, QPoint(450, 150));
  EXPECT_FALSE(owned->focus_lift_grid);

  source.reset();
  EXPECT_EQ(frame->page(), nullptr);
  EXPECT_EQ(frame->source(), nullptr);
  EXPECT_TRUE(frame->tabs().isEmpty());
  EXPECT_EQ(frame->fade(), 0.0);
  QTest::mouseMove(window, QPoint(300, 120));
  QTest::mouseMove(window, QPoint(460, 160));
  frame->requestKind(kMatchesKind);
  EXPECT_FALSE(frame->sweep()["shown"].toBool());
}

}  // namespace
}  // namespace th::test
