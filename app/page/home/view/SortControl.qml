import QtQuick
import Tallyhorn.Theme
import Tallyhorn.ViewKit
import Tallyhorn.HomePage

// The card order control: the sort icon and the "sort" select ("Maîtrise", "A–Z").
Row {
    id: control
    required property HomeView view
    readonly property var colors: view.palette.colors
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
        objectName: "sort"
        anchors.verticalCenter: parent.verticalCenter
        colors: control.colors
        width: 140
        Accessible.name: "Trier les cartes"
        model: control.view.sortOptions
        currentIndex: control.view.sortIndex
        onActivated: (index) => control.view.chooseSort(index)
    }
}
