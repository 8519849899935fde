// The notices and the status line drawn offscreen from the notices of one page state.

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include "app/page/notices/view/notices_model.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_NoticesPlugin)

namespace th {
namespace {

// The status line sits at the top right, 16 px from the edge; the notices stack starts 44 px down
// with 16 px margins on both sides.
constexpr const char* kFrame = R"(
import QtQuick
import Tallyhorn.Notices
Rectangle {
    id: frame
    required property var model
    color: model.palette.colors["background"]
    StatusLine {
        x: frame.width - width - 16
        y: 12
        noticesModel: frame.model
    }
    Notices {
        x: 16
        y: 44
        width: frame.width - 32
        noticesModel: frame.model
    }
}
)";

TEST(NoticesView, TheAlertsStackInOrderWithTheirTextsAndIcons) {
  test::register_program_fonts();
  test::QmlHarness harness;
  ViewPalette palette;
  NoticesModel model(&palette);
  NoticeInputs in;
  // These inputs give four notices: the rate-limited issue, the unknown client, the startup notice
  // and the statistics error; no friend or official notice.
  in.sync_issue = SyncIssue{SyncIssue::Kind::RateLimited, {}};
  in.client_riot_id_known = false;
  in.startup_notice = "Mise à jour impossible : paquet introuvable";
  in.statistics_error = "Statistiques indisponibles : base illisible";
  // Known progress of 12 of 40 wins over the idle flags and sets the status text.
  model.set(build_notices(in),
            status_line_text({std::make_pair(12, 40), false, false, false, {}, {}}));

  // The model is passed to the frame as its required property.
  QObject* root = harness.load_text(kFrame, {{"model", QVariant::fromValue<QObject*>(&model)}});
  ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
  QQuickWindow* window = harness.show(root, {900, 300});
  test::settle();

  EXPECT_EQ(test::QmlHarness::find(root, "status-line")->property("text").toString(),
            "Import en cours : 12 / 40 Parties");
  const char* ids[] = {"problem", "client", "notice", "stats"};
  const char* icons[] = {"triangle-alert", "info", "triangle-alert", "circle-x"};
  qreal last_y = -1;
  for (int i = 0; i < 4; ++i) {
    auto* alert = qobject_cast<QQuickItem*>(test::QmlHarness::find(root, ids[i]));
    ASSERT_NE(alert, nullptr) << ids[i];
    // Each alert sits strictly lower than the one before, so the stack follows the notice order.
    EXPECT_GT(alert->y(), last_y);
    last_y = alert->y();
    EXPECT_EQ(test::QmlHarness::find(alert, "icon")->property("name").toString(), icons[i]);
  }
  EXPECT_EQ(test::QmlHarness::find(test::QmlHarness::find(root, "client"), "text")
                ->property("text")
                .toString(),
            QString::fromUtf8(
                "Client League of Legends non détecté : affichage des données enregistrées."));
  // The bindings pick up the palette switch; one picture is saved per theme.
  for (bool dark : {false, true}) {
    palette.set_dark(dark);
    test::settle();
    harness.save_png(harness.grab(window), std::string("notices_") + (dark ? "dark" : "light"));
  }

  // The same state again changes nothing; the next one replaces the stack.
  QSignalSpy changes(&model, &NoticesModel::changed);
  model.set(build_notices(in), "Import en cours : 12 / 40 Parties");
  // Setting the same notices and the same status text emits no change signal.
  EXPECT_EQ(changes.count(), 0);
  in.sync_issue.reset();
  // Dropping the issue gives a different stack, so exactly one change is signalled and the problem
  // alert leaves.
  model.set(build_notices(in), "Synchronisation en cours…");
  test::settle();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(test::QmlHarness::find(root, "problem"));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
