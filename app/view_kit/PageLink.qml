import QtQuick
import QtQuick.Controls.Basic

// A text button that leads to another page: its label in the link colour, another colour and
// an underline under the pointer, and a ring while it holds the keyboard focus (Tab reaches it,
// Space or Enter presses it).
AbstractButton {
    id: link
    required property color color
    required property color hoverColor
    required property color ringColor
    property string fontFamily: "Inter Variable"
    property real pixelSize: 14
    property int fontWeight: Font.DemiBold

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 4
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Text {
        objectName: "page-link-label"
        text: link.text
        textFormat: Text.PlainText
        color: link.hovered ? link.hoverColor : link.color
        font.family: link.fontFamily
        font.pixelSize: link.pixelSize
        font.weight: link.fontWeight
        font.underline: link.hovered
    }
    background: Rectangle {
        objectName: "page-link-ring"
        radius: 4
        color: "transparent"
        border.width: link.visualFocus ? 2 : 0
        border.color: link.ringColor
    }
}
