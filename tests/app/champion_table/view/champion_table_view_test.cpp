#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/champion_table/view/champion_table_model.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampionTablePlugin)

namespace th {
namespace {

std::vector<ChampionStats> rows(int count, bool season) {
  std::vector<ChampionStats> out;
  for (int i = 0; i < count; ++i) {
    ChampionStats row;
    row.id = static_cast<uint32_t>(i + 1);
    row.name = "Champion " + std::to_string(1000 + i);
    row.key = "Champion" + std::to_string(i);
    row.games = static_cast<uint64_t>((i * 7) % 23);
    row.wins = row.games / 2;
    row.top1_count = row.games / 5;
    if (row.games > 0) {
      row.best_placement = static_cast<uint8_t>(1 + i % 4);
      row.average_placement = 2.5 + (i % 10) / 10.0;
      row.last_played_ms = 1'741'390'200'000 + i * 86'400'000LL;
    }
    if (season) row.attempts = row.games;
    row.status = season ? (row.top1_count > 0 ? ChampionStatus::Validated
                           : row.games > 0    ? ChampionStatus::InProgress
                                              : ChampionStatus::NotPlayed)
                        : (row.games > 0 ? ChampionStatus::NoSeason : ChampionStatus::NotPlayed);
    out.push_back(std::move(row));
  }
  return out;
}

struct TableFixture {
  test::QmlHarness harness;
  ChampionTable table;
  ViewPalette palette;
  ChampionTableModel model{table, &palette};
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  TableFixture() {
    test::register_program_fonts();
    root = harness.load(QUrl("qrc:/Tallyhorn/ChampionTable/ChampionTable.qml"),
                        {{"tableModel", QVariant::fromValue(&model)}});
    if (root) window = harness.show(root, {1200, 400});
    test::settle();
  }
  QObject* find(QObject* from, const QString& name) { return test::QmlHarness::find(from, name); }
  QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(find(root, name)); }
  void click(QQuickItem* target) {
    QTest::mouseClick(window, Qt::LeftButton, {},
                      target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    test::settle();
  }
};

TEST(ChampionTableView, HeaderClicksSortAndRowClicksSelect) {
  TableFixture f;
  ASSERT_NE(f.root, nullptr) << f.harness.warnings().join("\n").toStdString();
  EXPECT_TRUE(f.find(f.root, "no-champion")->property("visible").toBool());
  EXPECT_EQ(f.find(f.root, "no-champion")->property("text").toString(),
            QString::fromUtf8("Aucun champion à afficher"));
  EXPECT_FALSE(f.item("champion-table-scrollbar")->isVisible());

  f.table.set_champion_table_rows(rows(172, true), true);
  test::settle();
  QQuickItem* view = f.item("champions");
  EXPECT_EQ(view->property("count").toInt(), 172);
  EXPECT_FALSE(f.find(f.root, "no-champion")->property("visible").toBool());
  ASSERT_NE(f.item("header-6"), nullptr);  // "Tentatives" with a season
  auto icon_of = [&](const char* header) {
    return f.find(f.item(header), "sort-icon")->property("name").toString();
  };
  EXPECT_EQ(icon_of("header-6"), "sort-descending");

  // The first visible row shows the most attempts; a click on "Victoires" sorts by wins.
  f.click(f.item("header-4"));
  EXPECT_EQ(f.table.effective_order(), (ChampionOrder{ChampionColumn::Wins, true}));
  EXPECT_EQ(icon_of("header-4"), "sort-descending");
  EXPECT_EQ(icon_of("header-6"), "chevrons-up-down");
  QObject* first = f.find(view, "0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f.find(first, "cell-4")->property("text").toString(),
            QString::number(f.table.rows()[0].wins));

  auto* row = qobject_cast<QQuickItem*>(f.find(view, "2"));
  f.click(row);
  EXPECT_EQ(f.table.selected_champion(), f.table.rows()[2].id);
  EXPECT_EQ(row->property("color").value<QColor>(), f.palette.color("table.active.background"));

  // Without a season the column and its header are gone.
  f.table.set_champion_table_rows(rows(172, false), false);
  test::settle();
  EXPECT_EQ(f.item("header-6"), nullptr);
  EXPECT_EQ(f.find(f.find(view, "0"), "cell-6"), nullptr);
  // Only the visible rows exist.
  int delegates = 0;
  for (QQuickItem* child : view->property("contentItem").value<QQuickItem*>()->childItems()) {
    bool numeric = false;
    child->objectName().toInt(&numeric);
    delegates += numeric ? 1 : 0;
  }
  EXPECT_LE(delegates, 13);
  EXPECT_TRUE(f.harness.warnings().isEmpty()) << f.harness.warnings().join("\n").toStdString();
}

// A table narrower than its columns keeps every column: the header cells and the cells of each
// row shrink together and end where the row leaves room for the scrollbar.
TEST(ChampionTableView, EveryColumnStaysInANarrowTable) {
  TableFixture f;
  ASSERT_NE(f.root, nullptr) << f.harness.warnings().join("\n").toStdString();
  f.table.set_champion_table_rows(rows(40, true), true);
  auto* table = qobject_cast<QQuickItem*>(f.root);
  for (const double width : {1400.0, 950.0, 640.0, 330.0}) {
    SCOPED_TRACE(width);
    table->setWidth(width);
    test::settle();
    const QRectF box = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
    QQuickItem* first = qobject_cast<QQuickItem*>(f.find(f.item("champions"), "0"));
    ASSERT_NE(first, nullptr);
    double end = box.left() + 1;
    for (const ChampionColumnInfo& column : visible_champion_columns(true)) {
      const int kind = static_cast<int>(column.kind);
      QQuickItem* head = f.item(QStringLiteral("header-%1").arg(kind));
      ASSERT_NE(head, nullptr) << kind;
      const QRectF cell = head->mapRectToScene(QRectF(0, 0, head->width(), head->height()));
      EXPECT_NEAR(cell.left(), end, 0.5) << column.label;
      EXPECT_GE(cell.width(), 16) << column.label;
      end = cell.right();
      // The row's cell of the column lies under its header cell.
      if (kind != 0) {
        auto* text = qobject_cast<QQuickItem*>(f.find(first, QStringLiteral("cell-%1").arg(kind)));
        ASSERT_NE(text, nullptr) << kind;
        auto* body = text->parentItem();
        const QRectF under = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        EXPECT_NEAR(under.left(), cell.left(), 0.5) << column.label;
        EXPECT_NEAR(under.width(), cell.width(), 0.5) << column.label;
      }
    }
    // The columns fill the row but the scrollbar's 16 px when they must shrink.
    const double room = box.right() - 1 - 16;
    if (width >= 1170 + 18) {
      EXPECT_NEAR(end, box.left() + 1 + 1170, 0.5);
    } else {
      EXPECT_NEAR(end, room, 0.5);
    }
  }
  EXPECT_TRUE(f.harness.warnings().isEmpty()) << f.harness.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
