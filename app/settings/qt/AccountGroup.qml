import QtQuick
import Tallyhorn.Theme
import Tallyhorn.Settings

// One titled group of account lines; shown only when it has lines.
Column {
    id: group

    required property KeyFormModel form
    property string title
    property var lines: []

    spacing: 4
    visible: lines.length > 0

    Text {
        text: group.title
        textFormat: Text.PlainText
        color: Theme.mutedForeground
    }
    AccountList {
        width: group.width
        form: group.form
        model: group.lines
    }
}
