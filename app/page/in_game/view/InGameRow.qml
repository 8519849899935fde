import QtQuick
import Tallyhorn.InGame

// One row of a section: a fact (label, value) or a recent game (date over its queue, placement
// over "Provisoire").
Item {
    id: row
    required property var line
    required property InGameView view
    property bool match: false

    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 8 + 1

    Column {
        id: left
        anchors.left: parent.left
        anchors.right: right.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        clip: true
        Text {
            objectName: "row-left"
            width: parent.width
            text: row.line.left
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.line.leftColor
            font.family: "Inter Variable"
            font.pixelSize: 14
        }
        Text {
            visible: row.match
            width: parent.width
            text: row.line.leftSecond
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.view.mutedForeground
            font.family: "Inter Variable"
            font.pixelSize: 12
        }
    }
    Column {
        id: right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        Text {
            objectName: "row-right"
            anchors.right: parent.right
            text: row.line.right
            textFormat: Text.PlainText
            color: row.line.rightColor
            font.family: "Inter Variable"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "row-provisional"
            visible: row.line.provisional
            anchors.right: parent.right
            text: row.view.provisionalText
            textFormat: Text.PlainText
            color: row.view.link
            font.family: "Inter Variable"
            font.pixelSize: 12
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: row.view.border
    }
}
