#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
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

// A text shown whole, or elided at its end with at least its own first letter before the
// ellipsis: never cut at either edge, never a lone ellipsis.
void expect_whole_or_elided(QQuickItem* text, const QString& full) {
  ASSERT_NE(text, nullptr);
  SCOPED_TRACE(full.toStdString());
  EXPECT_EQ(text->property("text").toString(), full);
  const double box = text->width();
  EXPECT_LE(text->property("contentWidth").toDouble(), box + 0.5) << "painted wider than its box";
  if (text->property("truncated").toBool()) {
    EXPECT_EQ(text->property("elide").toInt(), static_cast<int>(Qt::ElideRight));
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    EXPECT_LE(metrics.horizontalAdvance(full.left(1) + QChar(0x2026)), box + 0.5)
        << "no room for its first letter";
  } else {
    EXPECT_LE(text->property("implicitWidth").toDouble(), box + 0.5);
  }
}

QRectF scene_box(QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `inner` lies inside `cell` but its padding on each side.
void expect_inside_padding(QQuickItem* inner, const QRectF& cell, const char* what) {
  ASSERT_NE(inner, nullptr) << what;
  const QRectF box = scene_box(inner);
  EXPECT_GE(box.left(), cell.left() + kChampionCellPadding - 0.5) << what;
  EXPECT_LE(box.right(), cell.right() - kChampionCellPadding + 0.5) << what;
}

// A table narrower than its columns keeps every column: the header cells and the cells of each
// row shrink together, and a table too narrow even for their smallest widths scrolls them
// sideways, the last one ending where the rows leave room for the scrollbar. At every width each
// header label and cell text lies inside its cell's padding, whole or elided at its end whatever
// the column's alignment (a count cut at its start would read as another count), and each sort
// icon lies whole in its cell beside its label.
TEST(ChampionTableView, EveryColumnStaysInANarrowTable) {
  TableFixture f;
  ASSERT_NE(f.root, nullptr) << f.harness.warnings().join("\n").toStdString();
  std::vector<ChampionStats> champions = rows(40, true);
  // The first row (most attempts) with three-digit counts and a date.
  champions[3].games = champions[3].wins = champions[3].top1_count = 100;
  champions[3].attempts = 100;
  champions[3].name = "Champion au nom vraiment long";
  f.table.set_champion_table_rows(champions, true);
  auto* table = qobject_cast<QQuickItem*>(f.root);
  const auto columns = visible_champion_columns(true);
  for (const double width : {1400.0, 950.0, 640.0, 440.0, 330.0}) {
    SCOPED_TRACE(width);
    table->setWidth(width);
    test::settle();
    const QRectF box = scene_box(table);
    QQuickItem* list = f.item("champions");
    std::vector<QQuickItem*> shown;
    for (int i = 0; i < 4; ++i) {
      shown.push_back(qobject_cast<QQuickItem*>(f.find(list, QString::number(i))));
      ASSERT_NE(shown.back(), nullptr) << i;
    }
    ASSERT_EQ(f.table.rows()[0].games, 100u);
    QQuickItem* header = f.item("champion-table-header");
    double end = scene_box(header).left();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const ChampionColumnInfo& column = columns[c];
      SCOPED_TRACE(column.label);
      const int kind = static_cast<int>(column.kind);
      QQuickItem* head = f.item(QStringLiteral("header-%1").arg(kind));
      ASSERT_NE(head, nullptr);
      const QRectF cell = scene_box(head);
      EXPECT_NEAR(cell.left(), end, 0.5);
      end = cell.right();

      auto* label = qobject_cast<QQuickItem*>(f.find(head, "label"));
      auto* icon = qobject_cast<QQuickItem*>(f.find(head, "sort-icon"));
      expect_inside_padding(label, cell, "label");
      expect_inside_padding(icon, cell, "sort icon");
      expect_whole_or_elided(label, QString::fromUtf8(column.label.data(),
                                                      static_cast<qsizetype>(column.label.size())));
      ASSERT_NE(icon, nullptr);
      const QRectF mark = scene_box(icon);
      EXPECT_NEAR(mark.width(), 12, 0.01);
      EXPECT_NEAR(mark.height(), 12, 0.01);
      EXPECT_GE(mark.top(), cell.top() - 0.5);
      EXPECT_LE(mark.bottom(), cell.bottom() + 0.5);
      EXPECT_LE(scene_box(label).right(), mark.left() + 0.5) << "the label runs under its icon";

      // Each row's cell of the column lies under its header cell, its text inside its padding.
      for (std::size_t r = 0; r < shown.size(); ++r) {
        SCOPED_TRACE(r);
        const ChampionStats& row = f.table.rows()[r];
        auto* body =
            qobject_cast<QQuickItem*>(f.find(shown[r], QStringLiteral("column-%1").arg(kind)));
        ASSERT_NE(body, nullptr);
        auto* text = qobject_cast<QQuickItem*>(
            f.find(body, kind == 0 ? QStringLiteral("name") : QStringLiteral("cell-%1").arg(kind)));
        const QRectF under = scene_box(body);
        EXPECT_NEAR(under.left(), cell.left(), 0.5);
        EXPECT_NEAR(under.width(), cell.width(), 0.5);
        expect_inside_padding(text, under, "cell text");
        expect_whole_or_elided(
            text, QString::fromStdString(kind == 0 ? row.name
                                                   : champion_table_cell_text(row, column.kind)));
      }
    }
    // The columns end 16 px before the rows do: at their own widths in a wide table, else where
    // the visible rows end, once scrolled to the end when they scroll sideways.
    const double room = box.right() - 1 - 16;
    if (width >= 1170 + 18) {
      EXPECT_NEAR(end, box.left() + 1 + 1170, 0.5);
    } else {
      EXPECT_NEAR(end, scene_box(header).right() - 16, 0.5);
      auto* sideways = qobject_cast<QQuickItem*>(f.find(f.root, "champion-table-columns"));
      if (end > room + 0.5) {
        ASSERT_NE(sideways, nullptr) << "columns beyond the table and nothing scrolls them";
        const double content = sideways->property("contentWidth").toDouble();
        sideways->setProperty("contentX", content - sideways->width());
        test::settle();
        QQuickItem* last =
            f.item(QStringLiteral("header-%1").arg(static_cast<int>(columns.back().kind)));
        EXPECT_NEAR(scene_box(last).right(), room, 0.5);
        sideways->setProperty("contentX", 0);
        test::settle();
      } else {
        EXPECT_NEAR(end, room, 0.5);
      }
    }
  }
  EXPECT_TRUE(f.harness.warnings().isEmpty()) << f.harness.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
