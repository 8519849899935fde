/*
 * Checks a card grid placed inside a page Flickable below a 600 px spacer. The grid and its view
 * share an OuterScroll and an origin slot, and the view is bound to the page's Flickable. After a
 * few frames, the origin holds the grid's top in page content. The test then verifies three
 * things: only rows inside the window are built, the view reserves height for every row, and after
 * scrolling the built rows sit where a fully built grid would put them.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "app/card_images/qt/qt_card_images.h"
#include "tests/app/card_grid_view/grid_window.h"

namespace th::test {
namespace {

// A grid below a 600 px banner in the page's scroller, as champion select shows its others.
TEST(CardGridOuterScroller, BuildsTheRowsSeenThroughThePage) {
  register_card_fonts();
  QmlHarness harness;
  auto outer = std::make_shared<OuterScroll>();
  // Starts empty and is only read after the frames below, when it should hold 600, the spacer's
  // height above the grid.
  auto origin = std::make_shared<std::optional<float>>();
  std::unique_ptr<CardGrid> grid = CardGrid::new_card_grid(outer, origin);
  auto cards = std::make_shared<std::vector<CardModel>>();
  for (int i = 1; i <= 60; ++i) {
    CardModel card;
    card.champion_id = i;
    card.name = std::make_shared<const std::string>("Champion " + std::to_string(i));
    cards->push_back(card);
  }
  grid->set_card_grid_cards(cards);
  std::vector<std::size_t> order(60);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  grid->set_card_grid_order(order);

  QObject* root = harness.load_text(
      "import QtQuick\n"
      "import Tallyhorn.CardGrid\n"
      "Flickable {\n"
      "  id: page; objectName: \"page\"; contentHeight: column.height\n"
      "  Column { id: column; width: page.width\n"
      "    Item { width: 1; height: 600 }\n"
      "    CardGrid { objectName: \"grid\"; width: Math.min(page.width - 24, 1264);\n"
      "      x: (page.width - width) / 2; height: implicitHeight }\n"
      "  }\n"
      "}\n");
  ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
  auto* view = qobject_cast<CardGridView*>(QmlHarness::find(root, "grid"));
  ASSERT_NE(view, nullptr);
  view->bind_outer_scroller(qobject_cast<QQuickItem*>(root), outer);
  view->set_grid(grid.get());
  QQuickWindow* window = harness.show(root, QSize(1400, 900));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The origin measured in one frame places the rows in the next.
  for (int i = 0; i < 3; ++i) {
    harness.grab(window);
    QCoreApplication::processEvents();
  }

  // Collects the row indices that currently have card items, read from the "row" property of each
  // card's parent, after flushing deferred deletions so items dropped by a scroll are gone.
  const auto rows = [view] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::set<int> built;
    for (CardItem* card : view->card_items())
      built.insert(card->parentItem()->property("row").toInt());
    return built;
  };
  ASSERT_TRUE(origin->has_value());
  EXPECT_FLOAT_EQ(origin->value(), 600);
  EXPECT_EQ(rows(), std::set<int>{0});
  const float pitch = card_grid_layout(1400).pitch;
  EXPECT_NEAR(view->height(), 10 * pitch, 0.01);  // the full height is reserved

  // The window is 900 px tall, so the page shows content from 1500 to 2400, that is, grid
  // positions 900 to 1800 below the spacer, which the test expects to cover rows 2 to 5.
  root->setProperty("contentY", 1500);
  harness.grab(window);
  QCoreApplication::processEvents();
  EXPECT_EQ(rows(), (std::set<int>{2, 3, 4, 5}));
  // Row 2 stands where it would if every row were built.
  for (CardItem* card : view->card_items()) {
    // Ten rows for 60 cards means six to a row, so champion 13 (index 12) opens row 2; its top is
    // the spacer plus two pitches, less the 1500 px scroll.
    if (card->champion_id() == 13) {
      EXPECT_NEAR(card->mapToScene(QPointF(0, 0)).y(), 600 + 2 * pitch - 1500, 0.5);
    }
  }
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
  // The grid is a local declared after the harness, so it is destroyed before the harness;
  // detaching it here keeps the view from holding a pointer to a destroyed grid.
  view->set_grid(nullptr);
}

}  // namespace
}  // namespace th::test
