import QtQuick

// A pill holding a short text: 0.75 rem text in a 1 px border with 6 px corners.
Rectangle {
    id: badge
    property string text: ""
    property color textColor: "black"
    property color borderColor: "gray"

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: "transparent"
    border.width: 1
    border.color: badge.borderColor

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: badge.textColor
        font.family: "Inter Variable"
        font.pixelSize: 12
    }
}
