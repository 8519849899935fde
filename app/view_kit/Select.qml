import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.ViewKit

// A select control of the pages in the palette's colours, with the chevrons of the icon set.
ComboBox {
    id: select
    required property var colors
    property string fontFamily: "Inter Variable"

    font.family: fontFamily
    font.pixelSize: 14
    leftPadding: 10
    rightPadding: 28
    indicator: Icon {
        x: select.width - width - 8
        y: (select.height - height) / 2
        width: 14
        height: 14
        name: "chevrons-up-down"
        color: select.colors["muted.foreground"]
    }
    contentItem: Text {
        text: select.displayText
        textFormat: Text.PlainText
        font.family: select.fontFamily
        font.pixelSize: 14
        color: select.colors["foreground"]
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 32
        radius: 6
        color: select.hovered ? select.colors["button.hover.background"] : select.colors["button.background"]
        border.width: 1
        border.color: select.colors["input.border"]
    }
}
