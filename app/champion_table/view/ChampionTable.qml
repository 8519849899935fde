pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.ViewKit
import Tallyhorn.ChampionTable

// The champion table: a fixed header of sortable cells over a virtual list of 32 px striped
// rows, with a scrollbar on the right; "Aucun champion à afficher" without rows. A table too
// narrow for its columns scrolls them sideways, the header with the rows.
Rectangle {
    id: root
    objectName: "champion-table"
    required property ChampionTableModel tableModel
    readonly property var colors: tableModel.palette.colors
    property string fontFamily: "Inter Variable"

    // The cells of the header and of every row shrink together with the table, and scroll
    // sideways in a table too narrow even for their smallest widths.
    readonly property var rowLayout: {
        root.tableModel.revision
        return root.tableModel.rowLayout(root.width - 2)
    }

    color: colors["table.background"]
    border.width: 1
    border.color: colors["border"]
    radius: 6
    clip: true

    Flickable {
        id: columns
        objectName: "champion-table-columns"
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 2
        contentWidth: root.rowLayout.contentWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: root.rowLayout.scrolls
        clip: true

        Rectangle {
            id: header
            objectName: "champion-table-header"
            width: columns.contentWidth
            height: 32
            color: root.colors["table.head.background"]

            Row {
                height: parent.height
                Repeater {
                    model: root.tableModel.columns
                    delegate: Item {
                        id: cell
                        required property int index
                        required property int kind
                        required property string label
                        required property bool numeric
                        required property string icon
                        required property string iconRole
                        readonly property var place: root.tableModel.headerPlace(cell.width, labelText.implicitWidth, cell.numeric)
                        objectName: "header-" + kind
                        width: root.rowLayout.cells[index] ?? 0
                        height: header.height
                        clip: true
                        Text {
                            id: labelText
                            objectName: "label"
                            x: cell.place.labelX
                            width: cell.place.labelWidth
                            anchors.verticalCenter: parent.verticalCenter
                            text: cell.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: root.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: root.colors["table.head.foreground"]
                        }
                        Icon {
                            objectName: "sort-icon"
                            x: cell.place.iconX
                            width: 12
                            height: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: cell.icon
                            color: root.colors[cell.iconRole]
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.tableModel.clickColumn(cell.kind)
                        }
                    }
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: root.colors["border"]
            }
        }

        ListView {
            id: view
            objectName: "champions"
            visible: count > 0
            y: header.height
            width: columns.contentWidth
            height: columns.height - y - (root.rowLayout.scrolls ? 12 : 0)
            clip: true
            model: root.tableModel
            cacheBuffer: 0
            currentIndex: -1
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds

            delegate: Rectangle {
                id: row
                required property int index
                required property string name
                required property string portrait
                required property var cells

                objectName: String(index)
                width: ListView.view.width
                height: 32
                // The selection lives in the table: each render gives a new revision.
                color: {
                    root.tableModel.revision
                    return root.colors[root.tableModel.rowBackgroundRole(index, hover.containsMouse)] ?? "transparent"
                }

                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.tableModel.clickRow(row.index)
                }

                Row {
                    height: parent.height
                    Repeater {
                        model: root.tableModel.columns
                        delegate: Item {
                            id: bodyCell
                            required property int kind
                            required property bool numeric
                            required property int index
                            readonly property var box: root.tableModel.textBox(bodyCell.width, bodyCell.kind)
                            objectName: "column-" + kind
                            width: root.rowLayout.cells[index] ?? 0
                            height: row.height
                            clip: true
                            PortraitItem {
                                objectName: "portrait"
                                visible: bodyCell.kind === 0
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                images: root.tableModel.images
                                path: bodyCell.kind === 0 ? row.portrait : ""
                                placeholder: root.colors["border"]
                            }
                            // A text wider than its box is elided at its end, a count or a date
                            // as much as a name: cut at its start it would read as another one.
                            Text {
                                objectName: bodyCell.kind === 0 ? "name" : "cell-" + bodyCell.kind
                                x: bodyCell.box.x ?? 0
                                width: bodyCell.box.width ?? 0
                                anchors.verticalCenter: parent.verticalCenter
                                text: bodyCell.kind === 0 ? row.name : (row.cells[bodyCell.index] ?? "")
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                horizontalAlignment: bodyCell.numeric ? Text.AlignRight : Text.AlignLeft
                                font.family: root.fontFamily
                                font.pixelSize: 14
                                color: root.colors["foreground"]
                            }
                        }
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: root.colors["table.row.border"]
                }
            }
        }
    }

    Item {
        objectName: "champion-table-scrollbar"
        visible: view.count > 0
        anchors.top: parent.top
        anchors.topMargin: 32
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.rowLayout.scrolls ? 12 : 0
        width: 16
        ScrollBar {
            anchors.fill: parent
            orientation: Qt.Vertical
            size: view.visibleArea.heightRatio
            position: view.visibleArea.yPosition
            onPositionChanged: if (active) view.contentY = view.originY + position * view.contentHeight
        }
    }

    // Below the columns of a table that scrolls them sideways, always shown: a table cut at its
    // edge says little of what lies beyond.
    Item {
        objectName: "champion-table-sideways-scrollbar"
        visible: root.rowLayout.scrolls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        height: 12
        ScrollBar {
            anchors.fill: parent
            orientation: Qt.Horizontal
            policy: ScrollBar.AlwaysOn
            size: columns.visibleArea.widthRatio
            position: columns.visibleArea.xPosition
            onPositionChanged: if (active) columns.contentX = columns.originX + position * columns.contentWidth
        }
    }

    Text {
        objectName: "no-champion"
        visible: view.count === 0
        x: 1
        y: 1 + header.height
        width: parent.width - 2
        height: parent.height - y - 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.tableModel.emptyText
        textFormat: Text.PlainText
        font.family: root.fontFamily
        font.pixelSize: 14
        color: root.colors["muted.foreground"]
    }
}
