pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.ViewKit
import Tallyhorn.ChampionTable

// The champion table: a fixed header of sortable cells over a virtual list of 32 px striped
// rows, with a scrollbar on the right; "Aucun champion à afficher" without rows.
Rectangle {
    id: root
    objectName: "champion-table"
    required property ChampionTableModel tableModel
    readonly property var colors: tableModel.palette.colors
    property string fontFamily: "Inter Variable"

    // The cells of the header and of every row shrink together with the row: the widths of the
    // visible columns in a row as wide as the header.
    readonly property var cellWidths: {
        root.tableModel.revision
        return root.tableModel.cellWidths(header.width)
    }

    color: colors["table.background"]
    border.width: 1
    border.color: colors["border"]
    radius: 6
    clip: true

    Rectangle {
        id: header
        objectName: "champion-table-header"
        x: 1
        y: 1
        width: parent.width - 2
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
                    objectName: "header-" + kind
                    width: root.cellWidths[index] ?? 0
                    height: header.height
                    clip: true
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: cell.numeric ? cell.width - width - 8 : 8
                        spacing: 4
                        Text {
                            objectName: "label"
                            text: cell.label
                            textFormat: Text.PlainText
                            font.family: root.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: root.colors["table.head.foreground"]
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Icon {
                            objectName: "sort-icon"
                            width: 12
                            height: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: cell.icon
                            color: root.colors[cell.iconRole]
                        }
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
        x: 1
        y: header.y + header.height
        width: parent.width - 2
        height: parent.height - y - 1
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
                        objectName: "column-" + kind
                        width: root.cellWidths[index] ?? 0
                        height: row.height
                        clip: true
                        Row {
                            visible: bodyCell.kind === 0
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            PortraitItem {
                                objectName: "portrait"
                                width: 24
                                height: 24
                                images: root.tableModel.images
                                path: row.portrait
                                placeholder: root.colors["border"]
                            }
                            Text {
                                objectName: "name"
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.name
                                textFormat: Text.PlainText
                                font.family: root.fontFamily
                                font.pixelSize: 14
                                color: root.colors["foreground"]
                            }
                        }
                        // A text wider than its cell is cut at the cell's edge (on the left
                        // of a numeric cell, whose text keeps to the end).
                        Text {
                            objectName: "cell-" + bodyCell.kind
                            visible: bodyCell.kind !== 0
                            anchors.verticalCenter: parent.verticalCenter
                            x: bodyCell.numeric ? bodyCell.width - 8 - width : 8
                            text: row.cells[bodyCell.index] ?? ""
                            textFormat: Text.PlainText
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

    Item {
        objectName: "champion-table-scrollbar"
        visible: view.count > 0
        anchors.top: parent.top
        anchors.topMargin: 32
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 16
        ScrollBar {
            anchors.fill: parent
            orientation: Qt.Vertical
            size: view.visibleArea.heightRatio
            position: view.visibleArea.yPosition
            onPositionChanged: if (active) view.contentY = view.originY + position * view.contentHeight
        }
    }

    Text {
        objectName: "no-champion"
        visible: view.count === 0
        anchors.fill: view
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.tableModel.emptyText
        textFormat: Text.PlainText
        font.family: root.fontFamily
        font.pixelSize: 14
        color: root.colors["muted.foreground"]
    }
}
