import QtQuick
import Tallyhorn.Theme
import Tallyhorn.TitleBar

// The window's own title bar: the root view's buttons (the children given to it), the program's
// name in the display font, then minimise, maximise and close. Dragging the bar moves the window;
// a double-click maximises or restores it.
Rectangle {
    id: bar

    default property alias leading: leadingRow.data
    readonly property alias controls: windowControls

    implicitHeight: 32
    height: 32
    color: Theme.titleBarBackground

    WindowControls {
        id: windowControls
        window: bar.Window.window
    }

    DragHandler {
        target: null
        onActiveChanged: if (active)
            windowControls.startMove()
    }
    TapHandler {
        onDoubleTapped: windowControls.toggleMaximize()
    }

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.top: parent.top
        height: 32
    }

    Text {
        objectName: "window-title"
        anchors.left: leadingRow.right
        anchors.leftMargin: 10
        height: 32
        verticalAlignment: Text.AlignVCenter
        text: windowControls.title
        textFormat: Text.PlainText
        color: Theme.foreground
        font.family: Theme.displayFamily
        font.weight: Font.DemiBold
        font.pixelSize: 13
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        height: 32

        TitleBarButton {
            objectName: "minimize"
            iconName: "window-minimize"
            tooltip: windowControls.minimizeTooltip
            onClicked: windowControls.minimize()
        }
        TitleBarButton {
            objectName: "maximize"
            iconName: windowControls.maximizeIcon
            tooltip: windowControls.maximizeTooltip
            onClicked: windowControls.toggleMaximize()
        }
        TitleBarButton {
            objectName: "close"
            iconName: "window-close"
            tooltip: windowControls.closeTooltip
            closeStyle: true
            closeHoverBackground: windowControls.closeHoverBackground
            closePressedBackground: windowControls.closePressedBackground
            closeActiveIcon: windowControls.closeActiveIcon
            onClicked: windowControls.close()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.titleBarBorder
    }
}
