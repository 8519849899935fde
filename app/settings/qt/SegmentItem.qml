import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme

// One item of a segmented choice.
AbstractButton {
    id: item

    property bool selected: false

    leftPadding: 14
    rightPadding: 14
    implicitHeight: 30

    contentItem: Text {
        text: item.text
        textFormat: Text.PlainText
        color: item.selected ? Theme.primaryForeground : Theme.foreground
        font.weight: item.selected ? Font.Medium : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: item.selected ? Theme.primaryBackground
                             : item.pressed ? Theme.secondaryActiveBackground
                                            : item.hovered ? Theme.secondaryHoverBackground
                                                           : Theme.secondaryBackground
        border.width: 1
        border.color: item.selected ? Theme.primaryBackground : Theme.border
    }
}
