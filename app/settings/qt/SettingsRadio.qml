import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme

// One radio of a radio group: a round indicator, filled while checked, then its label. It never
// checks itself: the group's selection decides what it shows.
RadioButton {
    id: radio

    checkable: false
    autoExclusive: false
    spacing: 8
    padding: 0
    hoverEnabled: true

    indicator: Rectangle {
        objectName: "radio-indicator"
        x: radio.leftPadding
        y: (radio.height - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: width / 2
        color: Theme.mutedBackground
        border.width: 1
        border.color: radio.checked ? Theme.primaryBackground
                                    : radio.hovered ? Theme.ring : Theme.inputBorder
        opacity: radio.enabled ? 1 : 0.5

        Rectangle {
            objectName: "radio-dot"
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            visible: radio.checked
            color: Theme.primaryBackground
        }
    }
    contentItem: Text {
        leftPadding: radio.indicator.width + radio.spacing
        text: radio.text
        textFormat: Text.PlainText
        color: Theme.foreground
        opacity: radio.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
    }
}
