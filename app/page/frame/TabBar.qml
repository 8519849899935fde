pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.PageFrame

// The tab bar: one button per tab shown this frame; the selected one follows the kind asked for.
Row {
    id: bar
    required property PageFrameItem frame

    objectName: "tab-bar"
    spacing: 4

    Repeater {
        model: bar.frame.tabs
        delegate: Button {
            id: tab
            required property var modelData
            objectName: tab.modelData.id
            hoverEnabled: true
            topPadding: 4
            bottomPadding: 4
            leftPadding: 12
            rightPadding: 12
            onClicked: bar.frame.requestKind(tab.modelData.kind)
            contentItem: Text {
                text: tab.modelData.label
                textFormat: Text.PlainText
                font.family: "Inter Variable"
                font.pixelSize: 14
                font.weight: 600
                color: tab.modelData.selected ? bar.frame.tabActiveForeground
                     : tab.hovered ? bar.frame.accentForeground : bar.frame.tabForeground
            }
            background: Rectangle {
                radius: 6
                border.width: 1
                border.color: bar.frame.border
                color: tab.modelData.selected ? bar.frame.tabActiveBackground
                     : tab.hovered ? bar.frame.accentBackground : "transparent"
            }
        }
    }
}
