import QtQuick
import Tallyhorn.Theme

// One notice of the page: an alert with its tone's colours and icon, no title, no close button.
Rectangle {
    id: alert
    required property string message
    // 0 information, 1 warning, 2 error.
    required property int tone
    required property string iconName
    required property var colors

    readonly property color tint: alert.tone === 2 ? alert.colors["danger.background"]
                                : alert.tone === 1 ? alert.colors["warning.background"]
                                : alert.colors["info.background"]
    implicitHeight: line.implicitHeight + 20
    radius: 6
    color: Qt.rgba(alert.tint.r, alert.tint.g, alert.tint.b, 0.08)
    border.width: 1
    border.color: alert.tint

    Icon {
        id: icon
        x: 12
        y: 12
        width: 16
        height: 16
        name: alert.iconName
        color: alert.tint
    }
    Text {
        id: line
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 10
        text: alert.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: "Inter Variable"
        font.pixelSize: 14
        color: alert.colors["foreground"]
    }
}
