import QtQuick
import Tallyhorn.Theme
import Tallyhorn.TitleBar
import Tallyhorn.Settings
import Tallyhorn.Main

// The main window: the title bar with the root view's buttons, then the page or the settings
// view. Started at logon, the body stays empty until the first update after opening. The body's
// views are built when the root view says so (after the window's first frame).
Window {
    id: window

    required property RootViewModel root

    flags: Qt.Window | Qt.FramelessWindowHint
    title: window.root.title
    minimumWidth: 380
    minimumHeight: 216
    color: Theme.background

    Item {
        objectName: "tallyhorn"
        anchors.fill: parent

        TitleBar {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top

            TitleBarButton {
                objectName: "refresh"
                iconName: window.root.refreshIcon
                tooltip: window.root.refreshTooltip
                enabled: window.root.refreshEnabled
                onClicked: window.root.refresh()
            }
            TitleBarButton {
                objectName: "settings"
                iconName: window.root.settingsIcon
                tooltip: window.root.settingsTooltip
                enabled: window.root.settingsEnabled
                onClicked: window.root.openSettings()
            }
            TitleBarButton {
                objectName: "update"
                visible: window.root.updateShown
                iconName: window.root.updateIcon
                tooltip: window.root.updateTooltip
                enabled: window.root.updateEnabled
                accentIcon: enabled
                onClicked: window.root.openSettings()
            }
        }

        Item {
            objectName: "body"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            visible: !window.root.startedAtLogon

            // The page of the main window, loaded once the window has its page. Loaded by
            // address: the page's modules are linked by whoever builds the window with a page.
            Loader {
                id: pageLoader
                objectName: "page"
                anchors.fill: parent
                visible: window.root.mode === 1

                function load() {
                    if (window.root.page !== null && window.root.pageBuilt
                            && pageLoader.status === Loader.Null)
                        pageLoader.setSource("qrc:/Tallyhorn/Page/PageView.qml",
                                             {"host": window.root.page});
                }

                Component.onCompleted: pageLoader.load()

                Connections {
                    target: window.root
                    function onPageChanged() { pageLoader.load(); }
                    function onChanged() { pageLoader.load(); }
                }
            }

            // The settings view, built when the root view first asks for it and then kept.
            Loader {
                id: settingsLoader
                objectName: "settings-loader"
                anchors.fill: parent
                visible: window.root.mode !== 1

                function load() {
                    if (window.root.settingsBuilt && settingsLoader.status === Loader.Null)
                        settingsLoader.setSource("qrc:/Tallyhorn/Settings/KeyFormView.qml", {
                            "objectName": "settings-view",
                            "form": window.root.keyForm
                        });
                }

                Component.onCompleted: settingsLoader.load()

                Connections {
                    target: window.root
                    function onChanged() { settingsLoader.load(); }
                }
            }
        }
    }

    WindowEdges {
        anchors.fill: parent
    }
}
