import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme

// A secondary button of the settings screen; `danger` draws it in the danger colour.
Button {
    id: button

    property bool danger: false

    leftPadding: 14
    rightPadding: 14
    opacity: enabled ? 1 : 0.5
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        color: button.danger ? Theme.background : Theme.foreground
        font.weight: button.danger ? Font.Medium : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 30
        radius: 6
        color: button.danger ? Theme.dangerBackground
                             : button.pressed ? Theme.secondaryActiveBackground
                                              : button.hovered ? Theme.secondaryHoverBackground
                                                               : Theme.secondaryBackground
        border.width: button.danger ? 0 : 1
        border.color: Theme.border
    }
}
