#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "app/card/paint/card_paint.h"
#include "app/card_images/qt/qt_card_images.h"
#include "tests/app/card_grid_view/grid_window.h"

namespace th::test {
namespace {

// The rows of the card items that exist now.
std::set<int> built_rows(CardGridView* view) {
  std::set<int> rows;
  for (CardItem* card : view->card_items()) {
    rows.insert(static_cast<int>(card->parentItem()->property("row").toInt()));
  }
  return rows;
}

int cards_in_first_row(GridWindow& w) {
  int n = 0;
  for (CardItem* card : w.view()->card_items()) {
    n += card->parentItem()->property("row").toInt() == 0;
  }
  return n;
}

TEST(CardGridWindow, ColumnsFollowTheWindowWidth) {
  GridWindow wide(QSize(1400, 900), false);
  ASSERT_NE(wide.window(), nullptr) << wide.harness().warnings().join("\n").toStdString();
  EXPECT_EQ(wide.view()->frame().layout.columns, 6);
  EXPECT_EQ(cards_in_first_row(wide), 6);
  // 1264 px wide grid, 16 px for the scrollbar: cards of the layout's width.
  EXPECT_NEAR(wide.card_rect(wide.grid().cards()->at(0).champion_id).width(), 196.33, 0.01);

  GridWindow narrow(QSize(1000, 900), false);
  ASSERT_NE(narrow.window(), nullptr) << narrow.harness().warnings().join("\n").toStdString();
  EXPECT_EQ(narrow.view()->frame().layout.columns, 4);
  EXPECT_EQ(cards_in_first_row(narrow), 4);
  EXPECT_TRUE(wide.harness().warnings().isEmpty())
      << wide.harness().warnings().join("\n").toStdString();
}

TEST(CardGridWindow, OnlyTheVisibleRowsExist) {
  GridWindow w(QSize(1400, 900), false);
  ASSERT_NE(w.window(), nullptr) << w.harness().warnings().join("\n").toStdString();
  ASSERT_EQ(w.grid().cards()->size(), 172u);
  // 876 px of list over rows of 302.7 px: rows 0 to 2.
  EXPECT_EQ(built_rows(w.view()), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(w.view()->card_items().size(), 18u);
  EXPECT_EQ(w.grid().bounds()->size(), 18u);  // every drawn card is measured

  QObject* list = QmlHarness::find(w.view(), "cards");
  ASSERT_NE(list, nullptr);
  list->setProperty("contentY", 302.725 * 20);
  w.harness().grab(w.window());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the released rows
  EXPECT_EQ(built_rows(w.view()), (std::set<int>{20, 21, 22}));
  EXPECT_EQ(w.grid().bounds()->size(), 18u);
  // The image cache holds the art of what is shown, not of every card seen so far.
  ASSERT_TRUE(w.wait_for_art());
  EXPECT_LE(w.grid().images()->entry_count(), 18u);
}

// A card draws with scene-graph nodes, its art a texture of the decoded image at the art box's
// size, and holds no picture of its own face; a card whose row leaves the view lets go of its
// texture and its art.
TEST(CardGridWindow, CardsDrawTheirArtTextureAndDropItWithTheirRow) {
  GridWindow w(QSize(1400, 900), false);
  ASSERT_NE(w.window(), nullptr) << w.harness().warnings().join("\n").toStdString();
  ASSERT_TRUE(w.wait_for_art());
  const QImage shot = w.harness().grab(w.window());
  const qreal dpr = w.window()->effectiveDevicePixelRatio();
  const std::vector<CardItem*> cards = w.view()->card_items();
  ASSERT_EQ(cards.size(), 18u);
  EXPECT_EQ(CardItem::art_textures_alive(), 18);
  std::vector<std::weak_ptr<const CardImage>> first_rows_art;
  for (CardItem* card : cards) {
    SCOPED_TRACE(card->objectName().toStdString());
    EXPECT_FALSE(card->inherits("QQuickPaintedItem"));
    ASSERT_TRUE(card->has_art());
    const QSize art_box(card_art_pixels(card->width(), dpr), card_art_pixels(card->height(), dpr));
    EXPECT_EQ(card->art()->image.size(), art_box);
    EXPECT_EQ(card->art_texture_size(), art_box);
    ASSERT_NE(card->name_item(), nullptr);
    EXPECT_EQ(card->name_item()->property("text").toString().toStdString(),
              std::string(card->card()->name_text()));
    first_rows_art.push_back(card->art());

    // In the window: the page through the rounded corner, and the art's own pixels in its upper
    // part where no veil lies (a badged card's veil covers its whole art).
    const QRectF r = w.card_rect(card->champion_id());
    const QColor page = shot.pixelColor((QPointF(r.x() - 3, r.y() + 1) * dpr).toPoint());
    EXPECT_EQ(shot.pixelColor((QPointF(r.x() + 0.6, r.y() + 0.6) * dpr).toPoint()), page);
    if (card->card()->has_badges()) continue;
    const QPointF probe(r.x() + 0.5 * r.width(), r.y() + 0.2 * r.height());
    const QPoint in_art(qRound((probe.x() - r.x() - 1) * dpr),
                        qRound((probe.y() - r.y() - 1) * dpr));
    const QColor drawn = shot.pixelColor((probe * dpr).toPoint());
    bool found = false;  // the nearest pixel, within the rounding of the card's place
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx)
        found |= card->art()->image.pixelColor(in_art + QPoint(dx, dy)) == drawn;
    }
    EXPECT_TRUE(found) << drawn.name().toStdString();
  }

  QObject* list = QmlHarness::find(w.view(), "cards");
  ASSERT_NE(list, nullptr);
  list->setProperty("contentY", 302.725 * 20);
  w.harness().grab(w.window());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the released rows
  ASSERT_TRUE(w.wait_for_art());
  EXPECT_EQ(built_rows(w.view()), (std::set<int>{20, 21, 22}));
  EXPECT_EQ(CardItem::art_textures_alive(), 18);
  for (const auto& art : first_rows_art) EXPECT_TRUE(art.expired());
}

TEST(CardGridWindow, HoverRaisesTheCardAndThenNothingIsDrawn) {
  GridWindow w(QSize(1400, 900), true);
  ASSERT_NE(w.window(), nullptr) << w.harness().warnings().join("\n").toStdString();
  ASSERT_TRUE(w.wait_for_art());
  const CardModel& card = w.grid().cards()->at(7);  // row 1, column 1: no badge
  ASSERT_FALSE(card.has_badges());
  const QRectF place = w.card_rect(card.champion_id);
  w.hover(card.champion_id);
  ASSERT_EQ(w.grid().lifted(), card.champion_id);
  ASSERT_FALSE(w.events().empty());
  EXPECT_EQ(w.events().back(), CardGridEvent(CardLiftChanged{card.champion_id, false}));

  const QImage start = w.frame_after(0);
  const QImage raised = w.frame_after(350);
  w.harness().save_png(raised, "card_grid_hover_raised");
  // The overlay draws the card 10 px above its place in the grid.
  const auto& items = w.overlay()->draw_list();
  ASSERT_EQ(items.size(), 2u);  // the cover quad and the raised card
  const LiftCard& lifted = std::get<LiftCard>(items[1]);
  EXPECT_FLOAT_EQ(lifted.params.lift, 1);
  EXPECT_NEAR(lifted.bounds.y, place.y() - 10, 0.01);
  EXPECT_NEAR(lifted.bounds.x, place.x(), 0.01);
  // In the picture: 5 px above the card's place, the page gap at first, the card when raised.
  const QPoint above(static_cast<int>(place.center().x()), static_cast<int>(place.top()) - 5);
  const QColor gap = start.pixelColor(above);
  EXPECT_NE(raised.pixelColor(above), gap);

  // Settled: nothing moves, and no frame is drawn any more.
  w.frame_after(100);
  EXPECT_FALSE(w.lift().card_lift_running(w.clock().monotonic()));
  const int overlay_paints = w.overlay()->paint_count();
  EXPECT_TRUE(w.harness().wait_until_idle(w.window()));
  EXPECT_EQ(w.overlay()->paint_count(), overlay_paints);

  // Leaving the card sinks it back in 0.35 s; then the overlay has nothing to draw.
  QTest::mouseMove(w.window(), QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.grid().lifted(), std::nullopt);
  w.frame_after(0);
  w.frame_after(350);
  w.frame_after(16);
  EXPECT_TRUE(w.lift().lift_tracks().empty());
  EXPECT_TRUE(w.overlay()->draw_list().empty());
  EXPECT_TRUE(w.harness().warnings().isEmpty()) << w.harness().warnings().join("\n").toStdString();
}

TEST(CardGridWindow, TabMovesTheFocusFromCardToCard) {
  GridWindow w(QSize(1400, 900), false);
  ASSERT_NE(w.window(), nullptr) << w.harness().warnings().join("\n").toStdString();
  const auto id = [&w](std::size_t i) { return w.grid().cards()->at(i).champion_id; };
  std::vector<CardItem*> items = w.view()->card_items();
  ASSERT_FALSE(items.empty());
  CardItem* first = nullptr;
  for (CardItem* item : items) {
    if (item->champion_id() == id(0)) first = item;
  }
  ASSERT_NE(first, nullptr);
  first->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_EQ(w.grid().lifted(), id(0));
  EXPECT_EQ(w.events().back(), CardGridEvent(CardLiftChanged{id(0), true}));
  QTest::keyClick(w.window(), Qt::Key_Tab);
  EXPECT_EQ(w.grid().lifted(), id(1));
  // From the last card of the third row into the fourth, which the list scrolls into view.
  for (int i = 1; i < 17; ++i) QTest::keyClick(w.window(), Qt::Key_Tab);
  EXPECT_EQ(w.grid().lifted(), id(17));
  QTest::keyClick(w.window(), Qt::Key_Tab);
  EXPECT_EQ(w.grid().lifted(), id(18));
  EXPECT_TRUE(built_rows(w.view()).contains(3));
  QObject* list = QmlHarness::find(w.view(), "cards");
  EXPECT_NEAR(list->property("contentY").toReal(), 4 * 302.725 - 876, 0.5);
  QTest::keyClick(w.window(), Qt::Key_Backtab);
  EXPECT_EQ(w.grid().lifted(), id(17));
}

TEST(CardGridWindow, WheelOverTheListReportsMovedCards) {
  GridWindow w(QSize(1400, 900), false);
  ASSERT_NE(w.window(), nullptr) << w.harness().warnings().join("\n").toStdString();
  const std::int32_t card = w.grid().cards()->at(3).champion_id;
  w.hover(card);
  ASSERT_EQ(w.grid().lifted(), card);
  const std::size_t before = w.events().size();
  const QPointF at = w.card_rect(card).center();
  QWheelEvent wheel(at, w.window()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w.window(), &wheel);
  QCoreApplication::processEvents();
  // At the top, a wheel upwards does not move the list: the card keeps its lift.
  ASSERT_EQ(w.events().size(), before + 1);
  EXPECT_EQ(w.events().back(), CardGridEvent(CardsMoved{}));
  EXPECT_EQ(w.grid().lifted(), card);
}

TEST(CardGridWindow, ScreensOfBothThemes) {
  struct Case {
    int width;
    bool dark;
    const char* name;
  };
  for (const Case& c :
       {Case{1400, false, "card_grid_1400_light"}, Case{1400, true, "card_grid_1400_dark"},
        Case{720, false, "card_grid_720_light"}, Case{720, true, "card_grid_720_dark"}}) {
    GridWindow w(QSize(c.width, 900), c.dark);
    ASSERT_NE(w.window(), nullptr) << w.harness().warnings().join("\n").toStdString();
    ASSERT_TRUE(w.wait_for_art()) << c.name;
    const std::int32_t lifted = w.grid().cards()->at(c.width > 1000 ? 8 : 4).champion_id;
    w.hover(lifted);
    w.frame_after(0);
    const QImage image = w.frame_after(400);
    w.harness().save_png(image, c.name);
    EXPECT_EQ(w.grid().lifted(), lifted) << c.name;
    EXPECT_TRUE(w.harness().warnings().isEmpty())
        << w.harness().warnings().join("\n").toStdString();
  }
}

}  // namespace
}  // namespace th::test
