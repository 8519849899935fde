// The matches screen drawn offscreen over a real stored account: the list beside the recap from
// 900 px, one column with the "Parties" toggle below, the notices, and pictures of both layouts.

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>

#include "app/page/matches/screen/view/matches_screen_model.h"
#include "app/worker/jobs.h"
#include "tests/app/page/matches/recap/view/stored_match.h"
#include "tests/qt_support/qml_harness.h"

// Imports the statically built QML plugins so that the QML text loaded below can import their
// modules.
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

using test::load_images;

// The screen wired as the page wires it, with the page's part reduced to what the screen shows:
// a selection loads the stored recap at once, an opening event closes the narrow list.
struct Screen {
  // Declared first because the state's initializer reads the seasons from this match's store, and
  // members initialize in declaration order.
  test::StoredMatch match;
  QmlHarness harness;
  ViewPalette palette;
  MatchesState state = new_match_list(list_seasons(*match.store));
  MatchScope scope;
  // The list model wraps the state's list, so it must be declared after state.
  MatchListModel list_model{*state.list, &palette};
  // Built in the constructor, after the stored entries were placed in state.rows.
  std::unique_ptr<MatchFiltersModel> filters_model;
  std::unique_ptr<MatchesScreenModel> model;
  // Every event the list emits, oldest first.
  std::vector<MatchListEvent> events;
  // How many times the screen model asked to release the list's images.
  int released = 0;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  // With account false, no listed account is set but the stored entries are still loaded, so the
  // notice test can show that the missing account wins.
  explicit Screen(QSize size, bool account = true, bool dark = false) {
    test::register_recap_fonts();
    palette.set_dark(dark);
    if (account) state.listed_account = test::kSelfPuuid;
    auto entries = load_match_list(*match.store, test::kSelfPuuid);
    EXPECT_TRUE(entries.ok());
    if (entries.ok()) state.rows.entries = *entries;
    filters_model = std::make_unique<MatchFiltersModel>(state.filters, state.rows, &palette,
                                                        MatchFilterHandlers{});
    // One season option and one format option, each preselected at index 0.
    filters_model->set_selects({"Toutes les Saisons"}, 0, {"Tous les Formats"}, 0);
    model = std::make_unique<MatchesScreenModel>(state, &list_model, filters_model.get(), &palette);
    model->on_release_list_images([this] { ++released; });
    // Stands in for the page. An opening event closes the narrow overlay, then the match is
    // selected and the detail set to loading. Nothing loads the recap afterwards, so the loading
    // text stays on screen.
    state.list->subscribe([this](const MatchListEvent& e) {
      events.push_back(e);
      if (e.open) state.list_overlay_open = false;
      state.rows.selected_match_id = e.match_id;
      state.detail = DetailLoading{true};
      model->refresh();
    });
    // Filters and models are brought up to date before the QML loads, so the first frame already
    // has rows and a recap.
    refresh();
    // The screen over the theme's background, as the page draws it.
    root = harness.load_text(R"(
        import QtQuick
        import Tallyhorn.MatchesScreen
        Rectangle {
            required property MatchesScreenModel screenModel
            color: screenModel.palette.colors["background"]
            MatchesScreen { anchors.fill: parent; anchors.margins: 8; screenModel: parent.screenModel }
        })",
                             {{"screenModel", QVariant::fromValue(model.get())}});
    // A null root means the QML failed to load; the window then stays null, and each test asserts
    // on root first.
    if (root) window = harness.show(root, size);
    settle();
  }

  void refresh() {
    // Rebuilds the visible rows into the list. Its first handler, called with a flag, loads the
    // recap of whatever ends up selected, and only after that are both models redrawn.
    apply_match_filters(state.rows, state.filters, scope, match.lookup, *state.list,
                        {[this](bool) { load_selected(); }, {}});
    filters_model->refresh();
    model->refresh();
  }

  // With no selection there is no detail; the provisional match id gets the provisional variant of
  // the stored model.
  void load_selected() {
    if (!state.rows.selected_match_id) {
      state.detail = DetailNone{};
      return;
    }
    const bool provisional = *state.rows.selected_match_id == test::kProvisionalId;
    state.detail = DetailRecap{*state.rows.selected_match_id,
                               std::make_shared<recap::RecapPane>(match.model(provisional), true),
                               nullptr,
                               {}};
  }

  QObject* find(const QString& name) const { return QmlHarness::find(root, name); }
  QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(find(name)); }
  // False both for an item that is not in the tree and for one that is hidden.
  bool shown(const QString& name) const {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  void click(QQuickItem* target, QPointF at) {
    // The point is given in the target's own coordinates and mapped into the scene before the
    // click.
    QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    settle();
  }
  std::string warnings() const { return harness.warnings().join("\n").toStdString(); }
};

TEST(MatchesScreenView, WideFrom900PxListBesideTheRecap) {
  Screen s({900, 700});
  ASSERT_NE(s.root, nullptr) << s.warnings();
  // The stored account holds two matches, which the narrow test relies on to pick the other row.
  ASSERT_EQ(s.state.rows.entries->size(), 2u);
  EXPECT_TRUE(s.model->wide());
  ASSERT_TRUE(s.shown("match-list"));
  ASSERT_TRUE(s.shown("recap-scroll"));
  EXPECT_FALSE(s.shown("matches-list-toggle"));
  QQuickItem* list = s.item("match-list-area");
  QQuickItem* recap = s.item("recap-scroll");
  const QPointF list_at = list->mapToScene({0, 0});
  const QPointF recap_at = recap->mapToScene({0, 0});
  // The list area is 320 px wide and the recap begins 12 px to its right.
  EXPECT_DOUBLE_EQ(list->width(), 320.0);
  EXPECT_DOUBLE_EQ(recap_at.x(), list_at.x() + 320 + 12);
  // The pane was never hidden, so no release was asked for.
  EXPECT_EQ(s.released, 0);
  EXPECT_EQ(s.warnings(), "");
}

TEST(MatchesScreenView, NarrowBelow900PxWithTheListBehindItsToggle) {
  Screen s({899, 700});
  ASSERT_NE(s.root, nullptr) << s.warnings();
  EXPECT_FALSE(s.model->wide());
  EXPECT_TRUE(s.shown("matches-list-toggle"));
  EXPECT_EQ(s.find("toggle-chevron")->property("name").toString(), "chevron-down");
  // Below 900 px the closed list is not created at all, not merely hidden.
  EXPECT_EQ(s.item("match-list"), nullptr);
  ASSERT_TRUE(s.shown("recap-scroll"));

  s.click(s.item("matches-list-toggle"), {10, 10});
  ASSERT_TRUE(s.shown("match-list"));
  EXPECT_EQ(s.find("toggle-chevron")->property("name").toString(), "chevron-up");
  // Over the detail: both start at the same left edge.
  EXPECT_DOUBLE_EQ(s.item("matches-list-pane")->mapToScene({0, 0}).x(),
                   s.item("recap-scroll")->mapToScene({0, 0}).x());

  // Clicking the other row opens it: the list closes, that match's recap loads.
  const std::string other = s.state.list->rows()[1 - *s.state.list->selected()].match_id;
  // With two rows the selected index is 0 or 1, so one minus it is the other row: selected 0 gives
  // row 1. Rows are found by their index used as a name.
  QQuickItem* row = qobject_cast<QQuickItem*>(
      QmlHarness::find(s.item("match-list"), QString::number(1 - int(*s.state.list->selected()))));
  ASSERT_NE(row, nullptr);
  s.click(row, {100, 26});
  ASSERT_FALSE(s.events.empty());
  // A click carries the open flag, which the subscriber uses to close the overlay.
  EXPECT_EQ(s.events.back(), (MatchListEvent{other, true}));
  EXPECT_EQ(s.item("match-list"), nullptr);
  EXPECT_EQ(s.find("recap-loading")->property("text").toString(),
            QString::fromUtf8("Chargement du récapitulatif…"));
  // The extra settle lets the closed pane go, and its images are released exactly once.
  settle();
  EXPECT_EQ(s.released, 1);  // the list's images go with its pane
  EXPECT_EQ(s.warnings(), "");
}

TEST(MatchesScreenView, ArrowKeysInTheNarrowListKeepItOpen) {
  // 700 px is narrow, so the list starts behind its toggle.
  Screen s({700, 700});
  ASSERT_NE(s.root, nullptr) << s.warnings();
  s.click(s.item("matches-list-toggle"), {10, 10});
  QQuickItem* list = s.item("match-list");
  ASSERT_NE(list, nullptr);
  list->forceActiveFocus();
  const std::size_t before = *s.state.list->selected();
  // Down from the first row and up from the second, so the selection always moves to the other
  // row.
  QTest::keyClick(s.window, before == 0 ? Qt::Key_Down : Qt::Key_Up);
  settle();
  ASSERT_FALSE(s.events.empty());
  // Keyboard moves carry no open flag, so the overlay stays open and nothing is released.
  EXPECT_FALSE(s.events.back().open);
  EXPECT_NE(*s.state.list->selected(), before);
  EXPECT_TRUE(s.shown("match-list"));
  EXPECT_EQ(s.released, 0);
  EXPECT_EQ(s.warnings(), "");
}

TEST(MatchesScreenView, NoticesBeforeThePanes) {
  Screen none({1000, 600}, false);
  ASSERT_NE(none.root, nullptr) << none.warnings();
  EXPECT_EQ(none.find("matches-notice")->property("text").toString(), "Compte indisponible");
  EXPECT_EQ(none.item("match-list"), nullptr);

  Screen empty({1000, 600});
  // All rows are removed by hand while an error is set. The empty notice shows together with the
  // error line, and the notice for no match under the filters stays hidden because nothing is
  // stored at all.
  empty.state.rows.entries = std::vector<MatchListEntry>{};
  empty.state.matches_error = "Parties indisponibles : réseau";
  // A state changed by hand reaches the view only after the filters and models are refreshed.
  empty.refresh();
  settle();
  EXPECT_EQ(empty.find("matches-notice")->property("text").toString(),
            QString::fromUtf8("Aucune Partie enregistrée"));
  EXPECT_TRUE(empty.shown("matches-error"));
  EXPECT_FALSE(empty.shown("no-matching-matches"));
  EXPECT_EQ(empty.warnings() + none.warnings(), "");
}

TEST(MatchesScreenView, PicturesOfBothLayouts) {
  // Four pictures: each theme at one wide and one narrow width.
  for (bool dark : {false, true}) {
    for (QSize size : {QSize(1280, 860), QSize(720, 860)}) {
      Screen s(size, true, dark);
      ASSERT_NE(s.root, nullptr) << s.warnings();
      // The stored final match selected, its local player expanded.
      auto rows = s.state.list->rows();
      s.state.rows.selected_match_id = test::kMatchId;
      // The same rows again, now with the stored final match selected.
      s.state.list->set_match_rows(rows, test::kMatchId);
      auto pane = std::make_shared<recap::RecapPane>(s.match.model(), true);
      pane->toggle_recap_player(*pane->local_player());
      s.state.detail = DetailRecap{test::kMatchId, pane, nullptr, {}};
      // In the narrow layout the overlay is closed, so the picture shows the recap under the
      // toggle.
      if (size.width() < 900) s.state.list_overlay_open = false;
      s.model->refresh();
      settle();
      load_images(s.harness, s.window);
      // For example, 720 px in the dark theme is saved as matches_screen_narrow_dark.
      s.harness.save_png(s.harness.grab(s.window), std::string("matches_screen_") +
                                                       (size.width() >= 900 ? "wide" : "narrow") +
                                                       (dark ? "_dark" : "_light"));
      EXPECT_EQ(s.warnings(), "");
    }
  }
}

}  // namespace
}  // namespace th
