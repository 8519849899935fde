import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme

// A checkbox that always shows the settings' value: a click reports the wanted state, and the
// box goes back to the value the settings then hold (a refused change shows as unchanged).
CheckBox {
    id: box

    property bool value: false
    signal wanted(bool on)

    checked: value
    spacing: 8
    padding: 0
    onToggled: {
        box.wanted(box.checked)
        box.checked = Qt.binding(function () { return box.value })
    }

    indicator: Rectangle {
        x: box.leftPadding
        y: (box.height - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 4
        color: box.checked ? Theme.primaryBackground : Theme.mutedBackground
        border.width: 1
        border.color: box.checked ? Theme.primaryBackground : Theme.inputBorder
        opacity: box.enabled ? 1 : 0.5

        Icon {
            anchors.centerIn: parent
            width: 12
            height: 12
            visible: box.checked
            name: "check"
            color: Theme.primaryForeground
        }
    }
    contentItem: Text {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.foreground
        opacity: box.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
    }
}
