import QtQuick
import Tallyhorn.Theme
import Tallyhorn.Notices

// The stack of notices between the header and the body: one alert per notice, 4 px apart, with
// the tone's icon and colour, no title and no close button.
Column {
    id: root
    required property NoticesModel noticesModel
    readonly property var colors: noticesModel.palette.colors
    property string fontFamily: "Inter Variable"
    spacing: 4

    function toneColor(tone) {
        if (tone === "error")
            return root.colors["danger.background"]
        if (tone === "warning")
            return root.colors["warning.background"]
        return root.colors["info.background"]
    }

    Repeater {
        model: root.noticesModel.notices
        delegate: Rectangle {
            id: alert
            required property var modelData
            readonly property color tone: root.toneColor(modelData.tone)
            objectName: modelData.id
            width: root.width
            implicitHeight: Math.max(label.implicitHeight, 16) + 20
            radius: 6
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
            border.width: 1
            border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.45)
            Icon {
                objectName: "icon"
                x: 12
                y: 10 + (Math.min(label.lineCount, 1) * label.font.pixelSize * 1.25 - 16) / 2
                width: 16
                height: 16
                name: alert.modelData.icon
                color: alert.tone
            }
            Text {
                id: label
                objectName: "text"
                x: 40
                y: 10
                width: alert.width - 52
                text: alert.modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: root.fontFamily
                font.pixelSize: 14
                lineHeight: 1.25
                color: root.colors["foreground"]
            }
        }
    }
}
