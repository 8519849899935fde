import QtQuick
import Tallyhorn.Recap

// The description bubble: the title in weight 600, then the description, or "Description
// indisponible" in the muted colour when there is none; at most 320 px wide, longer lines wrap.
// The tooltip frame around it gives the padding, background and border.
Column {
    id: bubble
    property string title
    property bool hasDescription: false
    property string description
    property color textColor
    property color mutedColor
    property string noDescriptionText: "Description indisponible"
    property string fontFamily: "Inter Variable"

    objectName: "description-bubble"
    spacing: 4
    width: Math.min(320, Math.max(titleText.implicitWidth, bodyText.implicitWidth))

    Text {
        id: titleText
        objectName: "bubble-title"
        width: bubble.width
        text: bubble.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: bubble.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: bubble.textColor
    }
    Text {
        id: bodyText
        objectName: "bubble-description"
        width: bubble.width
        text: bubble.hasDescription ? bubble.description : bubble.noDescriptionText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: bubble.fontFamily
        font.pixelSize: 14
        color: bubble.hasDescription ? bubble.textColor : bubble.mutedColor
    }
}
