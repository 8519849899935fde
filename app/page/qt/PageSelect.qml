import QtQuick
import Tallyhorn.ViewKit

// A select of the page over a list of texts: it shows the page's selected row and reports each
// choice the user confirms with the chosen text; the page decides what the choice changes.
Select {
    id: select
    required property var options
    required property int selectedIndex
    // Drawn before the chosen entry when set.
    property string titlePrefix: ""

    signal confirmed(string value)

    model: select.options
    currentIndex: select.selectedIndex
    displayText: select.titlePrefix.length > 0
                 ? select.titlePrefix + " : " + select.currentText : select.currentText
    onActivated: (index) => select.confirmed(select.textAt(index))
}
