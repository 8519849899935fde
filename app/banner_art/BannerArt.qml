import QtQuick
import Tallyhorn.BannerArt

// The banner's art: the shown layer and, above it while a cross-fade runs, the fading one. The
// home banner sets the zoom, the opacities and the corner radii each frame.
Item {
    id: root
    objectName: "banner-art"

    property real zoom: 1
    property real artOpacity: 1
    property bool fading: false
    property real previousOpacity: 0
    property real topLeftRadius: 0
    property real topRightRadius: 16
    property real bottomRightRadius: 16
    property real bottomLeftRadius: 0

    readonly property alias shown: shownCanvas
    readonly property alias previous: previousCanvas

    BannerArtCanvas {
        id: shownCanvas
        objectName: "banner-art-shown"
        anchors.fill: parent
        opacity: root.artOpacity
        zoom: root.zoom
        topLeftRadius: root.topLeftRadius
        topRightRadius: root.topRightRadius
        bottomRightRadius: root.bottomRightRadius
        bottomLeftRadius: root.bottomLeftRadius
    }

    BannerArtCanvas {
        id: previousCanvas
        objectName: "banner-art-previous"
        anchors.fill: parent
        visible: root.fading
        previous: true
        opacity: root.previousOpacity
        topLeftRadius: root.topLeftRadius
        topRightRadius: root.topRightRadius
        bottomRightRadius: root.bottomRightRadius
        bottomLeftRadius: root.bottomLeftRadius
    }
}
