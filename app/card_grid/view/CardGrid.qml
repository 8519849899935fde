pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.CardGrid

// A card grid: the rows its state builds, in its own virtual list (one row per item, only the
// visible ones exist) or in a column (whole rows, or the rows seen through the page's scroller).
CardGridView {
    id: root
    // The height of the block that says no card is shown: a box holding an empty grid gives it
    // this height, so that the text stays inside the box.
    readonly property real emptyHeight: noChampion.implicitHeight

    Text {
        id: noChampion
        objectName: "no-champion"
        visible: root.empty
        width: root.width
        topPadding: 30
        bottomPadding: 30
        text: root.emptyText
        textFormat: Text.PlainText
        color: root.mutedForeground
        font.family: "Inter Variable"
        font.pixelSize: 16
    }

    ListView {
        id: list
        objectName: "cards"
        anchors.fill: parent
        visible: root.ownList && !root.empty
        model: root.ownList && !root.empty ? root.rowCount : 0
        cacheBuffer: 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        delegate: CardRowItem {
            required property int index
            view: root
            row: index
            width: ListView.view.width
            height: root.rowPitch
        }
        ScrollBar.vertical: ScrollBar {
            objectName: "cards-scrollbar"
            width: 16
        }
    }

    Column {
        id: column
        visible: !root.ownList && !root.empty
        width: root.width
        topPadding: root.topPadding
        Repeater {
            model: !root.ownList && !root.empty ? root.lastRow - root.firstRow : 0
            delegate: CardRowItem {
                required property int index
                view: root
                row: root.firstRow + index
                width: column.width
                height: root.rowPitch
            }
        }
    }

    Component.onCompleted: root.attachList(list)
}
