import QtQuick
import Tallyhorn.Settings

// The lines of one account group; each line reaches the settings view through the list.
ListView {
    id: list

    property KeyFormModel form

    height: contentHeight
    interactive: false
    spacing: 4
    delegate: AccountLine {
        width: ListView.view.width
        form: (ListView.view as AccountList).form
    }
}
