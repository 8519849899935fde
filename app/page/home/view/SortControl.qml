import QtQuick
import Tallyhorn.Theme
import Tallyhorn.ViewKit

// The card order control of the home page and of the champion-select others: the sort-ascending
// icon, then the "sort" select ("Maîtrise", "A–Z"), in the width its row gives the control (160 px,
// 130 px at least when the row is short of room), whose title "Trier les cartes" stands above the chosen order. Each choice the
// user confirms is reported by its row; the page decides what it changes.
Row {
    id: control
    required property var colors
    required property string title
    required property var options
    required property int selectedIndex
    // The width its row gives the control: the icon and its gap, then the select.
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
        width: control.room - 16 - control.spacing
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
