pragma ComponentBehavior: Bound
import QtQuick
import Tallyhorn.PageFrame

// The page frame on its own: the tab bar, and the body with the fade overlay over it.
PageFrameItem {
    id: root

    property alias body: bodyBox

    Rectangle {
        anchors.fill: parent
        color: root.background
    }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        TabBar {
            frame: root
        }

        Item {
            id: bodyBox
            objectName: "page-body"
            width: parent.width
            height: parent.height - y

            FadeOverlay {
                frame: root
            }
        }
    }
}
