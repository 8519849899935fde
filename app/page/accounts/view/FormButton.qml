import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Accounts

// A button of the friend form in the palette's colours.
Button {
    id: button
    required property var colors
    property string fontFamily: "Inter Variable"

    hoverEnabled: true
    topPadding: 6
    bottomPadding: 6
    leftPadding: 12
    rightPadding: 12
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        font.family: button.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        color: button.colors["secondary.foreground"]
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 32
        radius: 6
        color: button.down ? button.colors["secondary.active.background"]
             : button.hovered ? button.colors["secondary.hover.background"]
             : button.colors["secondary.background"]
        border.width: 1
        border.color: button.visualFocus ? button.colors["ring"] : button.colors["border"]
    }
}
