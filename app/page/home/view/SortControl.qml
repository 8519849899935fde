import QtQuick
import Tallyhorn.Theme
import Tallyhorn.ViewKit

// The card order control of the home page and of the champion-select others: the sort-ascending
// icon, then the "sort" select ("Maîtrise", "A–Z"), 140 px wide (110 px at least when its row is
// short of room), whose title "Trier les cartes" stands above the chosen order. Each choice the
// user confirms is reported by its row; the page decides what it changes.
Row {
    id: control
    required property var colors
    required property string title
    required property var options
    required property int selectedIndex
    // The width the row may take; the select gives up to 30 px of its 140 when it is short.
    property real room: 160
    readonly property alias select: select

    signal chosen(int index)

    spacing: 4

    Icon {
        objectName: "sort-icon"
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        name: "sort-ascending"
        color: control.colors["muted.foreground"]
    }
    Select {
        id: select
        objectName: "sort"
        readonly property string titlePrefix: control.title
        anchors.verticalCenter: parent.verticalCenter
        colors: control.colors
        width: Math.max(110, Math.min(140, control.room - 16 - control.spacing))
        Accessible.name: select.titlePrefix
        model: control.options
        currentIndex: control.selectedIndex
        onActivated: (index) => control.chosen(index)
        topPadding: 2
        bottomPadding: 2
        // The two lines fill the height inside the 2 px paddings.
        contentItem: Column {
            Text {
                objectName: "sort-title"
                width: parent.width
                text: select.titlePrefix
                textFormat: Text.PlainText
                font.family: select.fontFamily
                font.pixelSize: 10
                color: control.colors["muted.foreground"]
                elide: Text.ElideRight
            }
            Text {
                objectName: "sort-value"
                width: parent.width
                text: select.displayText
                textFormat: Text.PlainText
                font.family: select.fontFamily
                font.pixelSize: 13
                color: control.colors["foreground"]
                elide: Text.ElideRight
            }
        }
    }
}
