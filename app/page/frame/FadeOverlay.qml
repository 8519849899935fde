import QtQuick
import Tallyhorn.PageFrame

// The fade between page kinds: the background colour over the whole body, its alpha times the
// fade value; drawn only while a transition runs.
Rectangle {
    id: overlay
    required property PageFrameItem frame

    objectName: "page-fade"
    anchors.fill: parent
    z: 1
    visible: overlay.frame.fade > 0
    color: Qt.rgba(overlay.frame.background.r, overlay.frame.background.g,
                   overlay.frame.background.b, overlay.frame.background.a * overlay.frame.fade)
}
