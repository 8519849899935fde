// The recap pane drawn offscreen from a real stored match and its death recaps: texts shown as
// plain text, the provisional pill and status texts, expanding rows, tooltips, the one-time
// centring of the local player, and pictures of an expanded player in both modes.

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QFont>
#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/page/matches/recap/view/recap_bars.h"
#include "app/page/matches/recap/view/recap_pane_model.h"
#include "tests/app/page/matches/recap/view/stored_match.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RecapPlugin)

namespace th {
namespace {

using test::QmlHarness;

using test::settle;

using test::load_images;

using test::find_all;

struct PaneFixture {
  test::StoredMatch match;
  QmlHarness harness;
  ViewPalette palette;
  std::shared_ptr<recap::RecapPane> pane;
  std::unique_ptr<RecapPaneModel> model;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  explicit PaneFixture(QSize size = {980, 640}, bool provisional = false, bool centre = false) {
    test::register_recap_fonts();
    pane = std::make_shared<recap::RecapPane>(match.model(provisional), centre);
    model = std::make_unique<RecapPaneModel>(pane, &palette);
    // The pane over the theme's background, as the screen draws it.
    root = harness.load_text(R"(
        import QtQuick
        import Tallyhorn.Recap
        Rectangle {
            required property RecapPaneModel paneModel
            color: paneModel.palette.colors["background"]
            RecapPane { anchors.fill: parent; anchors.margins: 8; paneModel: parent.paneModel }
        })",
                             {{"paneModel", QVariant::fromValue(model.get())}});
    if (root) window = harness.show(root, size);
    settle();
  }
  QObject* find(const QString& name) const { return QmlHarness::find(root, name); }
  QQuickItem* flick() const { return item("recap-scroll"); }
  QObject* in_row(std::size_t index, const QString& name) const {
    return QmlHarness::find(find(QString("recap-frame-%1").arg(index)), name);
  }
  QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(find(name)); }
  // Scrolls the pane so that `item` stands near the top of the view.
  void reveal(QQuickItem* item) {
    QQuickItem* flick = this->flick();
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    const double top = item->mapToItem(content, QPointF(0, 0)).y();
    const double max = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    flick->setProperty("contentY", std::clamp(top - 40, 0.0, max));
    settle();
  }
  void click(QQuickItem* item, QPointF at = {20, 10}) {
    reveal(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    settle();
  }
  void hover(QQuickItem* item, QPointF at) {
    reveal(item);
    QTest::mouseMove(window, item->mapToScene(at).toPoint());
    settle();
  }
  std::string warnings() const { return harness.warnings().join("\n").toStdString(); }
};

TEST(RecapPaneView, StoredMatchDrawsEveryTeamAndOutsideTextsLiterally) {
  PaneFixture f;
  ASSERT_NE(f.root, nullptr) << f.warnings();
  EXPECT_EQ(f.find("recap-title")->property("text").toString(), "Brand");
  EXPECT_TRUE(f.find("recap-subtitle")
                  ->property("text")
                  .toString()
                  .endsWith(QString::fromUtf8(
                      " · Arena\u00A016\u00A0joueurs · 26\u00A0min\u00A042\u00A0s")));
  EXPECT_FALSE(f.find("provisional-pill")->property("visible").toBool());

  const std::size_t kestrel = f.match.index_of("<b>x</b>");
  QObject* name = f.in_row(kestrel, "riot-id");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->property("text").toString(), "<b>x</b>#1234");
  EXPECT_EQ(name->property("textFormat").toInt(), 0);  // Text.PlainText
  // Plain text is laid out as written: wider than the bold "x" a rich text would give.
  EXPECT_GT(name->property("contentWidth").toDouble(), 40.0);

  // Eight teams of two; the local player's team placement in the link colour.
  for (int t = 0; t < 8; ++t) ASSERT_NE(f.find(QString("recap-team-%1").arg(t)), nullptr);
  const std::size_t self = *f.pane->local_player();
  QObject* frame = f.find(QString("recap-frame-%1").arg(self));
  EXPECT_EQ(frame->property("border").value<QObject*>()->property("color").value<QColor>(),
            f.palette.color("link"));
  // Every player shows seven item boxes and six augment boxes in all (frames and fillers).
  QObject* items = f.in_row(0, "items");
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->property("visible").toBool());
  EXPECT_NE(f.in_row(0, "recap-item-6"), nullptr);
  EXPECT_EQ(f.warnings(), "");
}

TEST(RecapPaneView, ProvisionalRecapShowsThePillAndWaitsInEveryMissingCell) {
  PaneFixture f({980, 640}, true);
  ASSERT_NE(f.root, nullptr) << f.warnings();
  EXPECT_TRUE(f.find("provisional-pill")->property("visible").toBool());
  EXPECT_TRUE(f.find("recap-subtitle")
                  ->property("text")
                  .toString()
                  .contains(QString::fromUtf8("Arena\u00A03x6")));

  // The second player of the block has no level, K/D/A, items or augments.
  EXPECT_EQ(f.in_row(1, "level")->property("text").toString(), "En attente");
  EXPECT_EQ(f.in_row(1, "level")->property("color").value<QColor>(),
            f.palette.color("muted.foreground"));
  EXPECT_EQ(f.in_row(1, "kda")->property("text").toString(), "En attente");
  EXPECT_EQ(f.in_row(1, "items-missing")->property("text").toString(), "Objets : En attente");
  EXPECT_EQ(f.in_row(1, "augments-missing")->property("text").toString(),
            QString::fromUtf8("Améliorations : En attente"));
  EXPECT_EQ(f.in_row(1, "damage-total")->property("text").toString(), "En attente");

  // The local player's details: every cell the block lacks waits, the section too.
  f.click(f.item("recap-player-0"));
  QObject* details = f.in_row(0, "player-details");
  ASSERT_NE(details, nullptr);
  int waiting = 0;
  for (int g = 0; g < 5; ++g) {
    QObject* group = QmlHarness::find(details, QString("damage-group-%1").arg(g));
    ASSERT_NE(group, nullptr);
    for (QObject* value : find_all(group, "value")) {
      if (value->property("text").toString() == "En attente") ++waiting;
    }
  }
  // 15 cells less the two totals and "Or gagné" the block carries; the totals' parts are all
  // missing, and so is "Or dépensé".
  EXPECT_EQ(waiting, 12);
  EXPECT_EQ(QmlHarness::find(details, "death-recap-message")->property("text").toString(),
            "En attente");
  EXPECT_TRUE(QmlHarness::find(details, "death-recap-note")->property("visible").toBool());
  EXPECT_EQ(f.warnings(), "");
}

TEST(RecapPaneView, ClickExpandsARowAndCollapsesThePrevious) {
  PaneFixture f;
  ASSERT_NE(f.root, nullptr) << f.warnings();
  const std::size_t akali = f.match.index_of("nuit blanche");
  const std::size_t ahri = f.match.index_of("<b>x</b>");
  f.click(f.item(QString("recap-player-%1").arg(akali)));
  EXPECT_EQ(f.pane->expanded(), akali);
  ASSERT_NE(f.in_row(akali, "player-details"), nullptr);
  EXPECT_EQ(f.in_row(akali, "chevron")->property("name").toString(), "chevron-down");

  // Akali's death recaps: the augment first, "Autres effets" last without icon.
  QObject* first = f.in_row(akali, "death-effect-0");
  QObject* last = f.in_row(akali, "death-effect-1");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(QmlHarness::find(first, "name")->property("text").toString(), "Lame");
  EXPECT_EQ(QmlHarness::find(first, "total")->property("text").toString(), "546");
  EXPECT_EQ(QmlHarness::find(first, "split")->property("text").toString(), "Magiques 546");
  EXPECT_EQ(QmlHarness::find(last, "name")->property("text").toString(), "Autres effets");

  f.click(f.item(QString("recap-player-%1").arg(ahri)));
  EXPECT_EQ(f.pane->expanded(), ahri);
  EXPECT_EQ(f.in_row(akali, "player-details"), nullptr);
  ASSERT_NE(f.in_row(ahri, "player-details"), nullptr);
  // Ahri's death recaps hold no entry: nothing observed.
  EXPECT_EQ(f.in_row(ahri, "death-recap-message")->property("text").toString(),
            QString::fromUtf8("Aucun dégât observé"));

  f.click(f.item(QString("recap-player-%1").arg(ahri)));
  EXPECT_EQ(f.pane->expanded(), std::nullopt);
  EXPECT_EQ(f.in_row(ahri, "player-details"), nullptr);
  EXPECT_EQ(f.warnings(), "");
}

TEST(RecapPaneView, FailedDeathRecapsOfferARetryRunAfterTheClick) {
  PaneFixture f;
  ASSERT_NE(f.root, nullptr) << f.warnings();
  int retries = 0;
  f.model->on_retry([&] { ++retries; });
  recap::DeathRecapFetch failed{recap::DeathRecapFetch::State::Failed, {}};
  f.pane->replace_model(recap::build_recap_model(f.match.recap, {63, "Brand"}, f.match.lookup,
                                                 f.match.catalog, failed));
  f.pane->toggle_recap_player(0);
  settle();
  QObject* line = f.in_row(0, "death-recap-failed");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->property("visible").toBool());
  EXPECT_TRUE(f.in_row(0, "death-recap-note")->property("visible").toBool());
  auto* retry = qobject_cast<QQuickItem*>(f.in_row(0, "death-recap-retry"));
  ASSERT_NE(retry, nullptr);
  f.reveal(retry);
  f.click(retry, {8, 8});
  EXPECT_EQ(retries, 1);
  // The retry runs once the current event has been handled, not inside it.
  f.model->retry();
  EXPECT_EQ(retries, 1);
  settle();
  EXPECT_EQ(retries, 2);

  // Without an owner's retry the click does nothing.
  f.model->on_retry({});
  f.click(retry, {8, 8});
  EXPECT_EQ(retries, 2);

  // The owner's retry turns the section into "Chargement…" until the fetch ends.
  f.pane->replace_model(recap::build_recap_model(f.match.recap, {63, "Brand"}, f.match.lookup,
                                                 f.match.catalog,
                                                 {recap::DeathRecapFetch::State::Loading, {}}));
  settle();
  EXPECT_EQ(f.pane->expanded(), 0u);
  EXPECT_EQ(f.in_row(0, "death-recap-message")->property("text").toString(),
            QString::fromUtf8("Chargement…"));
  EXPECT_EQ(f.warnings(), "");
}

QObject* shown_tooltip(QQuickWindow* window) {
  QList<QObject*> found;
  for (QObject* o : window->findChildren<QObject*>("tooltip")) {
    if (o->property("visible").toBool()) found.push_back(o);
  }
  if (found.isEmpty()) {
    // Popups live in the window's overlay.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      for (QQuickItem* child : item->childItems()) {
        if (QObject* parent = child->parent(); parent && parent->objectName() == "tooltip")
          found.push_back(parent);
        walk(child);
      }
    };
    walk(window->contentItem());
  }
  return found.isEmpty() ? nullptr : found.front();
}

TEST(RecapPaneView, TooltipsOfItemsAugmentsAndTheControlScore) {
  PaneFixture f;
  ASSERT_NE(f.root, nullptr) << f.warnings();
  const std::size_t akali = f.match.index_of("nuit blanche");

  // Slot 1 holds 3047, with a description of two lines.
  auto* item = qobject_cast<QQuickItem*>(f.in_row(akali, "recap-item-1"));
  ASSERT_NE(item, nullptr);
  f.hover(item, {12, 12});
  QObject* tip = shown_tooltip(f.window);
  ASSERT_NE(tip, nullptr);
  QObject* title =
      QmlHarness::find(tip->property("contentItem").value<QQuickItem*>(), "bubble-title");
  QObject* body =
      QmlHarness::find(tip->property("contentItem").value<QQuickItem*>(), "bubble-description");
  ASSERT_TRUE(title && body);
  EXPECT_EQ(title->property("text").toString(), "Coques en acier");
  EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::DemiBold);
  EXPECT_EQ(body->property("text").toString(),
            QString::fromUtf8("Réduit les dégâts des attaques de base de 12 %.\nArmure +25"));
  EXPECT_EQ(body->property("lineCount").toInt(), 2);
  EXPECT_LE(tip->property("contentItem").value<QQuickItem*>()->width(), 320.0);

  // Slot 2 (6632) has no description: the muted fallback.
  f.hover(qobject_cast<QQuickItem*>(f.in_row(akali, "recap-item-2")), {12, 12});
  tip = shown_tooltip(f.window);
  ASSERT_NE(tip, nullptr);
  body = QmlHarness::find(tip->property("contentItem").value<QQuickItem*>(), "bubble-description");
  EXPECT_EQ(body->property("text").toString(), "Description indisponible");
  EXPECT_EQ(body->property("color").value<QColor>(), f.palette.color("muted.foreground"));

  // Slot 5 (447112) has a description that is present but empty: no fallback.
  f.hover(qobject_cast<QQuickItem*>(f.in_row(akali, "recap-item-5")), {12, 12});
  tip = shown_tooltip(f.window);
  ASSERT_NE(tip, nullptr);
  body = QmlHarness::find(tip->property("contentItem").value<QQuickItem*>(), "bubble-description");
  EXPECT_EQ(body->property("text").toString(), "");

  // Leaving the icon closes its tooltip.
  f.hover(f.item("recap-header"), {2, 2});
  EXPECT_EQ(shown_tooltip(f.window), nullptr);

  // In the details only "Score de contrôle" carries a hint.
  f.click(f.item(QString("recap-player-%1").arg(akali)));
  QObject* details = f.in_row(akali, "player-details");
  ASSERT_NE(details, nullptr);
  auto* hinted = qobject_cast<QQuickItem*>(QmlHarness::find(details, "Score Riot, sans unité"));
  ASSERT_NE(hinted, nullptr);
  EXPECT_EQ(hinted->property("text").toString(), QString::fromUtf8("Score de contrôle"));
  EXPECT_EQ(find_all(details, "label").size(), 6);  // the other metric labels
  f.hover(hinted, {10, 6});
  tip = shown_tooltip(f.window);
  ASSERT_NE(tip, nullptr);
  QObject* text =
      QmlHarness::find(tip->property("contentItem").value<QQuickItem*>(), "tooltip-text");
  EXPECT_EQ(text->property("text").toString(), QString::fromUtf8("Score Riot, sans unité"));
  EXPECT_EQ(f.warnings(), "");
}

TEST(RecapPaneView, CentresTheLocalPlayerOnceAndLeavesTheUsersScrolling) {
  PaneFixture f({900, 300}, false, true);
  ASSERT_NE(f.root, nullptr) << f.warnings();
  QQuickItem* flick = f.flick();
  QQuickItem* line = f.item(QString("recap-player-%1").arg(*f.pane->local_player()));
  ASSERT_NE(line, nullptr);
  const double middle = line->mapToItem(flick, QPointF(0, line->height() / 2)).y();
  EXPECT_NEAR(middle, flick->height() / 2, 0.5);
  const double centred = flick->property("contentY").toDouble();
  EXPECT_GT(centred, 0.0);

  // The user scrolls back to the top; later renders do not move the view again.
  flick->setProperty("contentY", 0.0);
  settle();
  QQuickItem* first = f.item("recap-player-0");
  QTest::mouseClick(f.window, Qt::LeftButton, {}, first->mapToScene({20, 10}).toPoint());
  settle();
  EXPECT_EQ(f.pane->expanded(), 0u);
  EXPECT_EQ(flick->property("contentY").toDouble(), 0.0);

  // A new request centres once more.
  f.pane->centre_again();
  settle();
  EXPECT_GT(flick->property("contentY").toDouble(), 0.0);
  EXPECT_EQ(f.warnings(), "");
}

// However narrow the pane (down to the narrowest window), every part of a player's row line
// stays inside the line: the stat columns and the chevron go to lines of their own.
TEST(RecapPaneView, NarrowRowLinesWrapTheirStatColumnsInside) {
  for (const int width : {980, 700, 456, 340}) {
    SCOPED_TRACE(width);
    PaneFixture f({width, 640});
    ASSERT_NE(f.root, nullptr) << f.warnings();
    QQuickItem* line = f.item("recap-player-0");
    ASSERT_NE(line, nullptr);
    const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    for (const char* name : {"champion", "level", "kda", "damage-total", "chevron"}) {
      auto* part = qobject_cast<QQuickItem*>(f.in_row(0, name));
      ASSERT_NE(part, nullptr) << name;
      const QRectF r = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
      EXPECT_GE(r.left(), box.left() - 0.5) << name;
      EXPECT_LE(r.right(), box.right() + 0.5) << name;
      EXPECT_GE(r.top(), box.top() - 0.5) << name;
      EXPECT_LE(r.bottom(), box.bottom() + 0.5) << name;
    }
    // The chevron beside the identity block when everything fits on one line, else under it.
    auto* chevron = qobject_cast<QQuickItem*>(f.in_row(0, "chevron"));
    auto* strips = qobject_cast<QQuickItem*>(f.in_row(0, "items"));
    ASSERT_NE(strips, nullptr);
    const double below = chevron->mapToScene(QPointF(0, 0)).y() -
                         strips->mapToScene(QPointF(0, strips->height())).y();
    if (width >= 900) {
      EXPECT_LT(below, 0);
    } else {
      EXPECT_GT(below, 0);
    }
  }
}

TEST(RecapPaneView, PicturesOfAnExpandedPlayer) {
  for (bool dark : {false, true}) {
    for (QSize size : {QSize(980, 900), QSize(560, 900)}) {
      PaneFixture f(size);
      ASSERT_NE(f.root, nullptr) << f.warnings();
      f.palette.set_dark(dark);
      const std::size_t akali = f.match.index_of("nuit blanche");
      f.pane->toggle_recap_player(akali);
      settle();
      // Bring the expanded player to the top of the view.
      f.reveal(f.item(QString("recap-frame-%1").arg(akali)));
      load_images(f.harness, f.window);
      f.harness.save_png(f.harness.grab(f.window), std::string("recap_pane_") +
                                                       (size.width() > 700 ? "wide" : "narrow") +
                                                       (dark ? "_dark" : "_light"));
      EXPECT_EQ(f.warnings(), "");
    }
  }
}

TEST(RecapBars, SegmentsLaidFromTheLeftInsideTheTrack) {
  BarSpec spec{rgb(0x000000), {{0.25, rgb(0xff0000)}, {0.5, rgb(0x0000ff)}}};
  QImage image(200, 8, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  paint_bar(p, spec, QSizeF(200, 8));
  p.end();
  EXPECT_EQ(image.pixelColor(25, 4), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(100, 4), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(175, 4), QColor(Qt::black));  // the bare track
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));    // outside the pill's round end
}

}  // namespace
}  // namespace th
