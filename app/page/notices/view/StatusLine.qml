import QtQuick
import Tallyhorn.Notices

// The status line of the header's right group.
Text {
    id: root
    required property NoticesModel noticesModel
    objectName: "status-line"
    text: noticesModel.statusText
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.family: "Inter Variable"
    font.pixelSize: 14
    color: noticesModel.palette.colors["muted.foreground"]
}
