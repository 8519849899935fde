#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/page/matches/list/view/match_list_model.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchListPlugin)

namespace th {
namespace {

void register_fonts() {
  static const bool done = [] {
    for (const char* file : {"InterVariable-Regular.ttf", "InterVariable-SemiBold.ttf"})
      QFontDatabase::addApplicationFont(QStringLiteral(TH_SOURCE_DIR "/app/theme/qt/fonts/") + file);
    return true;
  }();
  (void)done;
}

std::vector<MatchRowModel> many_rows(int count) {
  std::vector<MatchRowModel> rows;
  for (int i = 0; i < count; ++i) {
    MatchRowModel row;
    row.match_id = "EUW1_" + std::to_string(1000000 + i);
    row.champion_name = i % 2 ? "Kai'Sa" : "Ezreal";
    row.date_text = "5 mars 2025 · 9:07";
    const int placement = 1 + i % 8;
    row.placement_text = placement == 1 ? "1ᵉʳ" : std::to_string(placement) + "ᵉ";
    row.tone = placement == 1   ? MatchRowTone::FirstPlace
               : placement <= 4 ? MatchRowTone::Win
                                : MatchRowTone::Loss;
    row.provisional = i == 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Lets deferred QML calls (the nearest-edge scroll after a layout) run.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    // Items a view replaced go away now, so a search by name finds only the shown ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A frame now: positioners and lists lay out their items when a frame is drawn, and a loaded
  // machine may not have drawn one yet.
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
      (void)quick->grabWindow();
  }
  QCoreApplication::processEvents();
}

struct ListFixture {
  test::QmlHarness harness;
  MatchList list;
  ViewPalette palette;
  MatchListModel model{list, &palette};
  std::vector<MatchListEvent> events;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  explicit ListFixture(int rows, QSize size = {360, 522}) {
    register_fonts();
    list.subscribe([this](const MatchListEvent& e) { events.push_back(e); });
    list.set_match_rows(many_rows(rows), std::nullopt);
    root = harness.load(QUrl("qrc:/Tallyhorn/MatchList/MatchList.qml"),
                        {{"listModel", QVariant::fromValue(&model)}});
    if (root) window = harness.show(root, size);
  }
  QQuickItem* view() const {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, "matches"));
  }
  double content_y() const { return view()->property("contentY").toDouble(); }
  int delegates() const {
    auto* content = view()->property("contentItem").value<QQuickItem*>();
    int n = 0;
    for (QQuickItem* child : content->childItems()) {
      bool numeric = false;
      child->objectName().toInt(&numeric);
      n += numeric ? 1 : 0;
    }
    return n;
  }
};

TEST(MatchListView, KeysMoveTheSelectionAndScrollItIntoView) {
  ListFixture f(5000);
  ASSERT_NE(f.root, nullptr) << f.harness.warnings().join("\n").toStdString();
  settle();
  EXPECT_EQ(f.view()->property("count").toInt(), 5000);
  // Only the visible rows exist: ten rows of 52 px in 520 px, and the rows touching its edges.
  EXPECT_LE(f.delegates(), 12);

  qobject_cast<QQuickItem*>(f.root)->forceActiveFocus();
  QTest::keyClick(f.window, Qt::Key_Up);
  settle();
  EXPECT_EQ(f.list.selected(), 0u);
  ASSERT_EQ(f.events.size(), 1u);
  EXPECT_FALSE(f.events[0].open);
  EXPECT_EQ(f.content_y(), 0.0);

  for (int i = 0; i < 12; ++i) QTest::keyClick(f.window, Qt::Key_Down);
  settle();
  EXPECT_EQ(f.list.selected(), 12u);
  // Row 12 (624..676) aligned with the bottom edge of the 520 px viewport.
  EXPECT_DOUBLE_EQ(f.content_y(), 676.0 - 520.0);
  EXPECT_LE(f.delegates(), 12);
  EXPECT_NE(test::QmlHarness::find(f.view(), "12"), nullptr);
  EXPECT_EQ(test::QmlHarness::find(f.view(), "40"), nullptr);

  QTest::keyClick(f.window, Qt::Key_Return);
  settle();
  ASSERT_EQ(f.events.size(), 14u);
  EXPECT_EQ(f.events.back(), (MatchListEvent{"EUW1_1000012", true}));

  // Going back up past the top of the view aligns the row with the top edge.
  for (int i = 0; i < 10; ++i) QTest::keyClick(f.window, Qt::Key_Up);
  settle();
  EXPECT_EQ(f.list.selected(), 2u);
  EXPECT_DOUBLE_EQ(f.content_y(), 104.0);

  // The keyboard focus shows the focus outline; a click focuses without it.
  EXPECT_EQ(f.model.border_role(), "ring");
  QQuickItem* row = qobject_cast<QQuickItem*>(test::QmlHarness::find(f.view(), "3"));
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(f.window, Qt::LeftButton, {}, row->mapToScene({100, 26}).toPoint());
  settle();
  EXPECT_EQ(f.list.selected(), 3u);
  EXPECT_EQ(f.events.back(), (MatchListEvent{"EUW1_1000003", true}));
  EXPECT_TRUE(f.model.focused());
  EXPECT_EQ(f.model.border_role(), "");

  // A replacement keeps the scroll position: the same rows with one more on top.
  auto rows = many_rows(5000);
  MatchRowModel fresh = rows.front();
  fresh.match_id = "EUW1_new";
  rows.insert(rows.begin(), fresh);
  const double before = f.content_y();
  f.list.set_match_rows(rows, std::string("EUW1_1000003"));
  settle();
  EXPECT_EQ(f.list.selected(), 4u);
  EXPECT_DOUBLE_EQ(f.content_y(), before);
  EXPECT_EQ(f.view()->property("count").toInt(), 5001);
  EXPECT_TRUE(f.harness.warnings().isEmpty()) << f.harness.warnings().join("\n").toStdString();
}

TEST(MatchListView, ProvisionalFirstPlaceInTheLinkColour) {
  for (bool dark : {false, true}) {
    ListFixture f(3);
    ASSERT_NE(f.root, nullptr) << f.harness.warnings().join("\n").toStdString();
    f.palette.set_dark(dark);
    settle();
    QObject* row = test::QmlHarness::find(f.view(), "0");
    ASSERT_NE(row, nullptr);
    QObject* placement = test::QmlHarness::find(row, "placement");
    QObject* mark = test::QmlHarness::find(row, "provisional");
    ASSERT_TRUE(placement && mark);
    const QColor link = f.palette.color("link");
    EXPECT_EQ(placement->property("text").toString(), QString::fromUtf8("1ᵉʳ"));
    EXPECT_EQ(placement->property("color").value<QColor>(), link);
    EXPECT_EQ(mark->property("text").toString(), "Provisoire");
    EXPECT_TRUE(mark->property("visible").toBool());
    EXPECT_EQ(mark->property("color").value<QColor>(), link);

    QObject* second = test::QmlHarness::find(f.view(), "1");
    EXPECT_FALSE(test::QmlHarness::find(second, "provisional")->property("visible").toBool());
    EXPECT_EQ(test::QmlHarness::find(second, "placement")->property("color").value<QColor>(),
              f.palette.color("success.background"));
    EXPECT_TRUE(f.harness.warnings().isEmpty()) << f.harness.warnings().join("\n").toStdString();
  }
}

}  // namespace
}  // namespace th
