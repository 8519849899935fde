pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallyhorn.ViewKit
import Tallyhorn.Statistics

// The charts row: up to three panels side by side, or on more lines when the row is too narrow
// for them, each with its title and its chart or its empty text.
// The panels sit in a positioner, not a layout: Qt 6.4's layouts can read a delegate the repeater
// has just freed when they rearrange during its rebuild. WrappedRow puts them on their lines.
Item {
    id: root
    objectName: "charts"
    required property ChartsRowModel chartsModel
    readonly property var colors: chartsModel.palette.colors
    readonly property real spacing: 12
    // Each panel's height; a row too narrow for its panels side by side takes more lines.
    readonly property real panelHeight: 206
    implicitHeight: Math.max(panelHeight, panelRow.implicitHeight)

    WrappedRow {
        id: panelRow
        width: root.width
        height: implicitHeight
        minBoxWidth: root.chartsModel.panelMinWidth
        spacing: root.spacing
        Repeater {
            id: panels
            model: root.chartsModel.panels
            delegate: Rectangle {
                id: panel
                required property string chartId
                required property string title
                required property bool hasChart
                required property string emptyText
                required property int index
                objectName: "chart-panel-" + index
                height: root.panelHeight
                radius: 6
                color: root.colors["muted.background"]
                border.width: 1
                border.color: root.colors["border"]

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    Text {
                        objectName: "chart-title"
                        Layout.fillWidth: true
                        text: panel.title
                        textFormat: Text.PlainText
                        // The panel's height is fixed: the title takes a second line from the
                        // chart when it must, and elides beyond that.
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.family: "Unbounded"
                        font.weight: Font.DemiBold
                        font.pixelSize: 14
                        color: root.colors["foreground"]
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 0
                        ChartItem {
                            objectName: panel.chartId
                            visible: panel.hasChart
                            anchors.fill: parent
                            charts: root.chartsModel
                            index: panel.index
                        }
                        Text {
                            objectName: "chart-empty"
                            visible: !panel.hasChart
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: panel.emptyText
                            textFormat: Text.PlainText
                            font.family: "Inter Variable"
                            font.pixelSize: 14
                            color: root.colors["muted.foreground"]
                        }
                    }
                }
            }
        }
    }
}
