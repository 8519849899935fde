pragma ComponentBehavior: Bound
import QtQuick
import Tallyhorn.InGame

// A section box: its title, then its rows or its notice.
Rectangle {
    id: section
    required property InGameView view
    required property string title
    property var rows: []
    property string notice: ""
    property bool matchRows: false

    implicitHeight: column.implicitHeight + 32
    color: view.muted
    border.width: 1
    border.color: view.border
    radius: 12

    Column {
        id: column
        x: 16
        y: 16
        width: section.width - 32
        spacing: 8
        Text {
            objectName: "section-title"
            width: parent.width
            bottomPadding: 4
            text: section.title
            textFormat: Text.PlainText
            // The box grows with its rows: a title wider than the section goes on a second line.
            wrapMode: Text.Wrap
            color: section.view.foreground
            font.family: "Unbounded"
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Repeater {
            model: section.rows
            delegate: InGameRow {
                required property var modelData
                line: modelData
                view: section.view
                match: section.matchRows
                width: column.width
            }
        }
        Text {
            objectName: "section-notice"
            visible: section.notice.length > 0
            width: parent.width
            text: section.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: section.view.mutedForeground
            font.family: "Inter Variable"
            font.pixelSize: 14
        }
    }
}
