#pragma once
// The QML modules of the page view, named once in the one source file of a program or test that
// loads the main window's QML (that target links `th_page_qt_plugins`). Tallyhorn.Theme, which
// every window uses, is named by the loader itself. A view that joins the page adds its module
// here and to `th_page_qt_plugins`.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tallyhorn_PagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_PageFramePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StatisticsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampionTablePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampSelectPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_HomePagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RingPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_BannerArtPlugin)
