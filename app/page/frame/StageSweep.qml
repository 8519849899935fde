pragma ComponentBehavior: Bound
import QtQuick
import Tallyhorn.PageFrame

// The sweep of a champion-select deal over the whole window, title bar included: four bands of
// horizontal gradients crossing from the left edge to the right while the layer fades out. It
// stands in the window's root at (0, 0), takes no room in the page's layout and is drawn only
// while the sweep runs.
Item {
    id: sweep
    required property PageFrameItem frame
    readonly property var spec: sweep.frame.sweep
    readonly property var bands: sweep.spec.bands ?? []
    readonly property Item windowRoot: sweep.frame.Window.window
                                       ? sweep.frame.Window.window.contentItem : null

    objectName: "stage-backdrop"
    parent: sweep.windowRoot ?? sweep.frame
    x: 0
    y: 0
    width: sweep.windowRoot ? sweep.windowRoot.width : sweep.frame.width
    height: sweep.windowRoot ? sweep.windowRoot.height : sweep.frame.height
    z: 1000
    clip: true
    visible: sweep.spec.shown === true && sweep.frame.visible
    opacity: sweep.spec.opacity ?? 0

    component Band: Rectangle {
        id: band
        required property int index
        readonly property var spec: sweep.bands.length > band.index ? sweep.bands[band.index] : null
        objectName: "stage-band-" + band.index
        x: band.spec ? band.spec.left : 0
        width: band.spec ? band.spec.width : 0
        height: sweep.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: band.spec ? band.spec.from : "transparent" }
            GradientStop { position: 1; color: band.spec ? band.spec.to : "transparent" }
        }
    }

    Band { index: 0 }
    Band { index: 1 }
    Band { index: 2 }
    Band { index: 3 }
}
