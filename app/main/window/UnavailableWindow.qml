import QtQuick
import Tallyhorn.Theme
import Tallyhorn.TitleBar
import Tallyhorn.Main

// The start-up failure window: the lines of the failure, centred, under a title bar whose
// refresh and settings buttons are drawn disabled.
Window {
    id: window

    required property UnavailableModel root

    flags: Qt.Window | Qt.FramelessWindowHint
    title: window.root.title
    minimumWidth: 380
    minimumHeight: 216
    color: Theme.background

    Item {
        objectName: "unavailable"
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
                enabled: false
            }
            TitleBarButton {
                objectName: "settings"
                iconName: window.root.settingsIcon
                tooltip: window.root.settingsTooltip
                enabled: false
            }
        }

        Column {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: bar.height / 2
            width: parent.width - 32
            spacing: 6

            Repeater {
                model: window.root.lines

                Text {
                    required property string modelData
                    required property int index
                    objectName: "unavailable-line-" + index
                    width: parent ? parent.width : 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: modelData
                    textFormat: Text.PlainText
                    color: Theme.foreground
                }
            }
        }
    }

    WindowEdges {
        anchors.fill: parent
    }
}
