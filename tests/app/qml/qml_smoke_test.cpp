// Loads every QML file the program carries, each with the objects it requires, and fails on any
// warning of the engine: a binding to a missing property, a type that does not resolve, a
// required property nobody sets.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <map>
#include <set>

#include "app/main/state/root_view_state.h"
#include "app/main/window/root_view_model.h"
#include "app/settings/qt/key_form_model.h"
#include "app/theme/qt/app_theme.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

namespace th {
namespace {

class NoSave : public ConfigSaver {
 public:
  void save(Config, std::filesystem::path, std::function<void(CoreResult<void>)>) override {}
};

// The objects the views of the program are given.
struct ViewObjects {
  NoSave saver;
  KeyForm form{KeyFormInit{"/nonexistent/config.toml", Config{}, nullptr, true}, saver};
  KeyFormModel form_model{form};
  RootViewState state{true, false, {}};
  RootViewModel root{state, form_model, {}};
  UnavailableModel unavailable{QStringList{"Une ligne", "Une autre"}};
};

// The initial properties of each file that requires some; every other file needs none.
std::map<QString, QVariantMap> required_properties(ViewObjects& objects) {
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
  };
}

TEST(QmlSmoke, EveryFileOfTheProgramLoadsWithoutWarnings) {
  apply_app_theme(*qGuiApp);
  ViewObjects objects;
  auto properties = required_properties(objects);

  std::set<std::string> expected;
  for (const QString& name : QString(TH_PROGRAM_QML).split(',', Qt::SkipEmptyParts)) {
    expected.insert(name.toStdString());
  }
  std::set<std::string> loaded;
  QDirIterator files(":/Tallyhorn", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    const QString name = path.section('/', -1);
    test::QmlHarness harness;
    QVariantMap initial = properties.count(name) ? properties[name] : QVariantMap{};
    // An item is made inside a window, as the views place it: its bindings to its parent hold
    // from the start.
    QQuickWindow host;
    host.resize(640, 400);
    QQmlComponent component(&harness.engine(), QUrl("qrc" + path));
    QStringList errors;
    QObject* object =
        component.isError() ? nullptr : component.beginCreate(harness.engine().rootContext());
    if (object) {
      component.setInitialProperties(object, initial);
      if (auto* item = qobject_cast<QQuickItem*>(object)) item->setParentItem(host.contentItem());
      component.completeCreate();
    }
    for (const QQmlError& e : component.errors()) errors << e.toString();
    EXPECT_NE(object, nullptr) << path.toStdString() << "\n" << errors.join("\n").toStdString();
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
      window->setVisible(true);
      harness.grab(window);
    } else if (object) {
      host.show();
      harness.grab(&host);
    }
    delete object;
    EXPECT_TRUE(harness.warnings().isEmpty()) << path.toStdString() << "\n"
                                              << harness.warnings().join("\n").toStdString();
    loaded.insert(name.toStdString());
  }
  // A file of the sources that no module carries (or whose module the test does not link).
  EXPECT_EQ(loaded, expected);
}

}  // namespace
}  // namespace th
