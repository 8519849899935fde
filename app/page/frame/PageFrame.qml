pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.PageFrame

// The page frame: the header row with the tab bar, and the body with the fade overlay over it.
PageFrameItem {
    id: root

    property alias body: bodyBox

    Rectangle {
        anchors.fill: parent
        color: root.background
    }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Row {
            objectName: "tab-bar"
            spacing: 4

            Repeater {
                model: root.tabs
                delegate: Button {
                    id: tab
                    required property var modelData
                    objectName: modelData.id
                    hoverEnabled: true
                    topPadding: 4
                    bottomPadding: 4
                    leftPadding: 12
                    rightPadding: 12
                    onClicked: root.requestKind(modelData.kind)
                    contentItem: Text {
                        text: tab.modelData.label
                        textFormat: Text.PlainText
                        font.family: "Inter Variable"
                        font.pixelSize: 14
                        font.weight: 600
                        color: tab.modelData.selected ? root.tabActiveForeground
                             : tab.hovered ? root.accentForeground : root.tabForeground
                    }
                    background: Rectangle {
                        radius: 6
                        border.width: 1
                        border.color: root.border
                        color: tab.modelData.selected ? root.tabActiveBackground
                             : tab.hovered ? root.accentBackground : "transparent"
                    }
                }
            }
        }

        Item {
            id: bodyBox
            objectName: "page-body"
            width: parent.width
            height: parent.height - y

            Rectangle {
                objectName: "page-fade"
                anchors.fill: parent
                z: 1
                visible: root.fade > 0
                color: Qt.rgba(root.background.r, root.background.g, root.background.b,
                               root.background.a * root.fade)
            }
        }
    }
}
