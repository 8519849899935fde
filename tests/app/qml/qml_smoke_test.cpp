// Loads every QML file the program carries, each with the objects it requires, and fails on any
// warning of the engine: a binding to a missing property, a type that does not resolve, a
// required property nobody sets.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <map>
#include <set>

#include "app/champion_table/view/champion_table_model.h"
#include "app/main/state/root_view_state.h"
#include "app/main/window/root_view_model.h"
#include "app/page/champ_select/view/champ_select_view.h"
#include "app/page/home/view/home_view.h"
#include "app/page/in_game/view/in_game_view.h"
#include "app/page/matches/filters/view/match_filters_model.h"
#include "app/page/matches/list/view/match_list_model.h"
#include "app/page/matches/recap/recap_model.h"
#include "app/page/matches/recap/recap_pane.h"
#include "app/page/matches/recap/view/recap_pane_model.h"
#include "app/page/matches/screen/matches_screen.h"
#include "app/page/matches/screen/view/matches_screen_model.h"
#include "app/page/statistics/view/statistics_models.h"
#include "app/settings/qt/key_form_model.h"
#include "app/theme/qt/app_theme.h"
#include "app/view_kit/view_palette.h"
#include "core/seasons/seasons.h"
#include "tests/app/qml/page_objects.h"
#include "tests/qt_support/qml_harness.h"

// QML plugins linked statically must be imported by hand so that their modules and the files they
// carry are registered before any file loads.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_BannerArtPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampSelectPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_HomePagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_AccountsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampionTablePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_InGamePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchFiltersPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchListPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchesScreenPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_PageFramePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_PagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RecapPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RingPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StatisticsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)

namespace th {
namespace {

// A config saver that does nothing and never calls its callback, so the key form under test cannot
// write any file.
class NoSave : public ConfigSaver {
 public:
  void save(Config, std::filesystem::path, std::function<void(CoreResult<void>)>) override {}
};

// A recap player built from a stored player whose every value is missing: the recap files draw
// their placeholders.
recap::RecapPlayerModel blank_recap_player() {
  const RecapPlayer player;
  // The single player is also the whole list of players the recap is built against.
  const RecapPlayer* players[] = {&player};
  return recap::build_recap_player(player, players, false, recap::DeathRecapFetch{},
                                   ChampionLookup{}, Catalog{});
}

// Wraps the player in a recap with one team holding just that player, so the pane's files have
// exactly one row to draw.
std::shared_ptr<recap::RecapPane> one_player_recap(const recap::RecapPlayerModel& player) {
  recap::RecapModel model;
  model.teams.emplace_back();
  model.teams.back().players.push_back(player);
  return std::make_shared<recap::RecapPane>(std::move(model), false);
}

// The objects the views of the program are given.
struct ViewObjects {
  // The saver must be declared before the form, which takes it by reference; the same holds down
  // the struct, since members are built in declaration order.
  NoSave saver;
  KeyForm form{KeyFormInit{"/nonexistent/config.toml", Config{}, nullptr, true}, saver};
  KeyFormModel form_model{form};
  RootViewState state{true, false, {}};
  RootViewModel root{state, form_model, {}};
  UnavailableModel unavailable{QStringList{"Une ligne", "Une autre"}};

  // The pages' views, each over its empty state.
  ViewPalette palette;
  ChampSelectView champ_select;
  HomeView home;
  InGameView in_game;
  ChampionTable table;
  // The table model takes the table and the palette declared above it.
  ChampionTableModel table_model{table, &palette};
  ChartsRow charts;
  ChartsRowModel charts_model{charts, &palette};
  StatisticsPageModel statistics_model{&palette, StatisticsPageHandlers{}};
  MatchesState matches = new_match_list(shipped_seasons());
  // The list model dereferences matches.list, so matches must already be built.
  MatchListModel list_model{*matches.list, &palette};
  MatchFiltersModel filters_model{matches.filters, matches.rows, &palette, MatchFilterHandlers{}};
  MatchesScreenModel screen_model{matches, &list_model, &filters_model, &palette};
  // Built before recap_model and player, which both read it.
  recap::RecapPlayerModel blank_player = blank_recap_player();
  RecapPaneModel recap_model{one_player_recap(blank_player), &palette};
  QVariantMap player = recap_player_value(blank_player, 0, true);
  // The page over an empty store, its frame and a flickable for the page's scrollbar.
  test::PageObjects page;
  // Declared before flickable so that the engine exists when make_flickable runs.
  QQmlEngine flickable_engine;
  QObject* flickable = make_flickable(flickable_engine);
  // Static so that it can serve as a member initializer without touching the half-built struct.
  static QObject* make_flickable(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    // Inline QML with an empty URL, so no file is read; the component compiles from this text
    // alone.
    component.setData("import QtQuick\nFlickable {}", QUrl());
    QObject* made = component.create();
    // Parenting to the engine gives the flickable to the engine, which deletes it when the engine
    // goes.
    if (made) made->setParent(&engine);
    return made;
  }
  // Passed as InGameRow.qml's line property.
  QVariantMap in_game_row{{"left", "Parties"}, {"leftSecond", ""},        {"leftColor", "#000000"},
                          {"right", "3"},      {"rightColor", "#000000"}, {"provisional", false}};
};

// The initial properties of each file that requires some; every other file needs none.
std::map<QString, QVariantMap> required_properties(ViewObjects& objects) {
  const QVariant in_game = QVariant::fromValue(&objects.in_game);
  const QVariant filters = QVariant::fromValue(&objects.filters_model);
  // A snapshot of the host's accounts property, taken once, when the map is built.
  const QVariant accounts = objects.page.host()->property("accounts");
  const QVariant recap = QVariant::fromValue(&objects.recap_model);
  const QVariant charts = QVariant::fromValue(&objects.charts_model);
  const QVariant colors = objects.palette.colors();
  return {
      {"KeyFormView.qml", {{"form", QVariant::fromValue(&objects.form_model)}}},
      {"PreferencesSection.qml", {{"form", QVariant::fromValue(&objects.form_model)}}},
      {"AccountsSection.qml", {{"form", QVariant::fromValue(&objects.form_model)}}},
      {"AccountGroup.qml", {{"form", QVariant::fromValue(&objects.form_model)}}},
      {"AccountLine.qml",
       {{"form", QVariant::fromValue(&objects.form_model)},
        {"modelData", QVariantMap{{"label", "Ada#EUW"}, {"number", 0}, {"client", false}}}}},
      {"MainWindow.qml", {{"root", QVariant::fromValue(&objects.root)}}},
      {"UnavailableWindow.qml", {{"root", QVariant::fromValue(&objects.unavailable)}}},
      {"Select.qml", {{"colors", objects.palette.colors()}}},
      {"ChampionTable.qml", {{"tableModel", QVariant::fromValue(&objects.table_model)}}},
      {"ChampSelectPage.qml", {{"view", QVariant::fromValue(&objects.champ_select)}}},
      {"InGamePage.qml", {{"view", in_game}}},
      {"HomePage.qml", {{"view", QVariant::fromValue(&objects.home)}}},
      {"SortControl.qml",
       {{"colors", colors},
        {"title", "Trier les cartes"},
        {"options", QStringList{"Ma\u00eetrise", "A\u2013Z"}},
        {"selectedIndex", 0}}},
      {"InGamePanel.qml", {{"view", in_game}}},
      {"InGameSection.qml", {{"view", in_game}, {"title", "Bilan"}}},
      {"InGameRow.qml", {{"view", in_game}, {"line", objects.in_game_row}}},
      {"MatchFilterBlock.qml", {{"filtersModel", filters}}},
      {"AccountSelect.qml", {{"accountsModel", accounts}}},
      {"AccountHeader.qml", {{"accountsModel", accounts}}},
      {"FriendForm.qml", {{"accountsModel", accounts}}},
      {"FormButton.qml", {{"colors", objects.palette.colors()}}},
      {"NoMatchingMatches.qml", {{"filtersModel", filters}}},
      {"MatchList.qml", {{"listModel", QVariant::fromValue(&objects.list_model)}}},
      {"MatchesScreen.qml", {{"screenModel", QVariant::fromValue(&objects.screen_model)}}},
      {"RecapPane.qml", {{"paneModel", recap}}},
      {"RecapPlayerRow.qml", {{"paneModel", recap}, {"player", objects.player}}},
      {"PlayerDetails.qml", {{"paneModel", recap}, {"player", objects.player}}},
      {"ItemStrips.qml", {{"paneModel", recap}, {"player", objects.player}}},
      {"DeathRecapSection.qml", {{"paneModel", recap}, {"status", objects.player["deathRecap"]}}},
      {"ChartsRow.qml", {{"chartsModel", charts}}},
      {"TabBar.qml", {{"frame", QVariant::fromValue(objects.page.frame())}}},
      {"FadeOverlay.qml", {{"frame", QVariant::fromValue(objects.page.frame())}}},
      {"StageSweep.qml", {{"frame", QVariant::fromValue(objects.page.frame())}}},
      {"PageView.qml", {{"host", QVariant::fromValue(objects.page.host())}}},
      {"PageAlert.qml",
       {{"message", "Une alerte"},
        {"tone", 1},
        {"iconName", "triangle-alert"},
        {"colors", colors}}},
      {"PageScrollbar.qml",
       {{"flickable", QVariant::fromValue(objects.flickable)}, {"colors", colors}}},
      {"PageSearchBox.qml", {{"colors", colors}, {"query", ""}}},
      {"PageSelect.qml",
       {{"options", QStringList{"Une", "Deux"}}, {"selectedIndex", 0}, {"colors", colors}}},
      {"StatisticsPage.qml",
       {{"pageModel", QVariant::fromValue(&objects.statistics_model)},
        {"chartsModel", charts},
        {"tableModel", QVariant::fromValue(&objects.table_model)}}},
  };
}

// A QGuiApplication must already exist: qGuiApp is null without one.
TEST(QmlSmoke, EveryFileOfTheProgramLoadsWithoutWarnings) {
  apply_app_theme(*qGuiApp);
  ViewObjects objects;
  auto properties = required_properties(objects);

  std::set<std::string> expected;
  // TH_PROGRAM_QML is a comma-separated list of file names; skipping empty parts keeps an empty
  // macro or a trailing comma from adding an empty name.
  for (const QString& name : QString(TH_PROGRAM_QML).split(',', Qt::SkipEmptyParts)) {
    expected.insert(name.toStdString());
  }
  std::set<std::string> loaded;
  // Walks every .qml file under :/Tallyhorn in the compiled-in resources, subfolders included.
  QDirIterator files(":/Tallyhorn", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    // The last path segment, for example ":/Tallyhorn/Page/PageView.qml" gives "PageView.qml",
    // which keys the property map and the name sets.
    const QString name = path.section('/', -1);
    // A fresh harness for each file, so the warnings and engine state of one file do not carry
    // over to the next.
    test::QmlHarness harness;
    // count is checked first because operator[] would insert an empty entry for a missing name.
    QVariantMap initial = properties.count(name) ? properties[name] : QVariantMap{};
    // An item is made inside a window, as the views place it: its bindings to its parent hold
    // from the start.
    QQuickWindow host;
    host.resize(640, 400);
    // Prefixing "qrc" to ":/Tallyhorn/..." gives the "qrc:/Tallyhorn/..." URL the component loads
    // from.
    QQmlComponent component(&harness.engine(), QUrl("qrc" + path));
    QStringList errors;
    QObject* object =
        component.isError() ? nullptr : component.beginCreate(harness.engine().rootContext());
    if (object) {
      component.setInitialProperties(object, initial);
      if (auto* item = qobject_cast<QQuickItem*>(object)) item->setParentItem(host.contentItem());
      component.completeCreate();
    }
    // Collects compile errors and creation errors alike, for the failure message.
    for (const QQmlError& e : component.errors()) errors << e.toString();
    EXPECT_NE(object, nullptr) << path.toStdString() << "\n" << errors.join("\n").toStdString();
    // A file whose root is itself a window is shown and grabbed directly; any other item is shown
    // inside the host window. Grabbing forces a render, so warnings raised while drawing are
    // caught too.
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
      window->setVisible(true);
      harness.grab(window);
    } else if (object) {
      host.show();
      harness.grab(&host);
    }
    // Deleting before the warnings are checked makes warnings raised during destruction count as
    // well; deleting a null object does nothing.
    delete object;
    EXPECT_TRUE(harness.warnings().isEmpty()) << path.toStdString() << "\n"
                                              << harness.warnings().join("\n").toStdString();
    // Recorded even when loading failed, so the final comparison checks which files were found,
    // while the checks above check that they loaded.
    loaded.insert(name.toStdString());
  }
  // A file of the sources that no module carries (or whose module the test does not link).
  EXPECT_EQ(loaded, expected);
}

}  // namespace
}  // namespace th
