import QtQuick
import QtQuick.Controls.Basic

// The page's scrollbar: 16 px wide along the right edge of the box it stands in, bound to the
// scroller of the page kind that scrolls its body with it.
ScrollBar {
    id: bar
    required property Flickable flickable
    required property var colors

    objectName: "page-scrollbar"
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    width: 16
    orientation: Qt.Vertical
    policy: bar.flickable.contentHeight > bar.flickable.height ? ScrollBar.AlwaysOn
                                                                : ScrollBar.AlwaysOff
    size: bar.flickable.height / Math.max(1, bar.flickable.contentHeight)
    position: bar.flickable.contentY / Math.max(1, bar.flickable.contentHeight)
    onPositionChanged: {
        if (bar.pressed) bar.flickable.contentY = bar.position * bar.flickable.contentHeight;
    }
    contentItem: Rectangle {
        implicitWidth: 6
        radius: 3
        color: bar.hovered || bar.pressed ? bar.colors["scrollbar.thumb.hover.background"]
                                          : bar.colors["scrollbar.thumb.background"]
    }
    background: Item {}
}
