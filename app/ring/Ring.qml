import QtQuick
import Tallyhorn.Ring

// The challenge ring: fills its parent (the banner's "ring-slot" box) with one canvas.
Item {
    id: root
    objectName: "ring"

    RingTicks {
        objectName: "ring-ticks"
        anchors.fill: parent
    }
}
