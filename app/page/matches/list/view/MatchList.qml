pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallyhorn.ViewKit
import Tallyhorn.MatchList

// The match list: a virtual list of 52 px rows with a scrollbar on the right, inside a 1 px
// border that shows the focus outline after keyboard focus.
FocusScope {
    id: root
    objectName: "match-list"
    required property MatchListModel listModel
    readonly property var colors: listModel.palette.colors
    property string fontFamily: "Inter Variable"

    activeFocusOnTab: true
    onActiveFocusChanged: listModel.focused = activeFocus
    Keys.onPressed: (event) => { if (listModel.pressKey(event.key)) event.accepted = true }

    function reveal() {
        const row = listModel.takeScrollRequest()
        if (row < 0)
            return
        view.forceLayout()
        view.contentY = view.originY + listModel.nearestEdge(row, view.contentY - view.originY, view.height)
    }

    // Qt 6.4's qmllint takes Qt.callLater for a property, hence the directive.
    Connections {
        target: root.listModel
        function onScrollRequested() { Qt.callLater(root.reveal) } // qmllint disable type
        function onFocusRequested() { root.forceActiveFocus(Qt.MouseFocusReason) }
    }

    ListView {
        id: view
        objectName: "matches"
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        model: root.listModel
        cacheBuffer: 0
        currentIndex: -1
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds

        delegate: Rectangle {
            id: row
            required property int index
            required property string championName
            required property string dateText
            required property string placementText
            required property string placementRole
            required property bool provisional
            required property string portrait
            required property bool selected

            objectName: String(index)
            width: ListView.view.width
            height: 52
            color: root.colors[root.listModel.rowBackgroundRole(selected, hover.containsMouse)] ?? "transparent"

            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.listModel.click(row.index)
            }

            Rectangle {
                objectName: "selection-bar"
                visible: row.selected
                x: 0
                width: 3
                height: parent.height
                color: root.colors["link"]
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 16
                spacing: 12

                PortraitItem {
                    objectName: "portrait"
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 6
                    images: root.listModel.images
                    path: row.portrait
                    placeholder: root.colors["border"]
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 0
                    clip: true
                    Text {
                        objectName: "champion"
                        Layout.fillWidth: true
                        text: row.championName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: root.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: root.colors["foreground"]
                    }
                    Text {
                        objectName: "date"
                        Layout.fillWidth: true
                        text: row.dateText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: root.fontFamily
                        font.pixelSize: 12
                        color: root.colors["muted.foreground"]
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 0
                    Text {
                        objectName: "placement"
                        Layout.alignment: Qt.AlignRight
                        text: row.placementText
                        textFormat: Text.PlainText
                        font.family: root.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: root.colors[row.placementRole]
                    }
                    Text {
                        objectName: "provisional"
                        visible: row.provisional
                        Layout.alignment: Qt.AlignRight
                        text: root.listModel.provisionalText
                        textFormat: Text.PlainText
                        font.family: root.fontFamily
                        font.pixelSize: 12
                        color: root.colors["link"]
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
        objectName: "match-list-scrollbar"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 1
        width: 16
        ScrollBar {
            id: bar
            anchors.fill: parent
            orientation: Qt.Vertical
            policy: ScrollBar.AsNeeded
            size: view.visibleArea.heightRatio
            position: view.visibleArea.yPosition
            onPositionChanged: if (active) view.contentY = view.originY + position * view.contentHeight
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: root.colors[root.listModel.borderRole] ?? "transparent"
    }
}
