import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Recap

// The tooltip of an element, built each time it shows and dropped when it hides: a plain text,
// or the description bubble. It closes as soon as the pointer leaves the element.
Item {
    id: tip
    property bool shown: false
    property string text
    property bool bubble: false
    property string title
    property bool hasDescription: false
    property string description
    property var colors: ({})
    property string noDescriptionText: "Description indisponible"
    property string fontFamily: "Inter Variable"

    // The lint resolves this file's ids inside its components only for bound components, which
    // Qt 6.4's Loader cannot make: the checks of unqualified names pause there.
    // qmllint disable unqualified
    component Frame: Rectangle {
        color: tip.colors["popover.background"] ?? "white"
        border.width: 1
        border.color: tip.colors["border"] ?? "gray"
        radius: 6
    }

    Loader {
        active: tip.shown
        sourceComponent: tip.bubble ? bubbleTip : textTip
    }

    Component {
        id: textTip
        ToolTip {
            objectName: "tooltip"
            parent: tip
            visible: true
            padding: 8
            background: Frame {}
            contentItem: Text {
                objectName: "tooltip-text"
                text: tip.text
                textFormat: Text.PlainText
                font.family: tip.fontFamily
                font.pixelSize: 14
                color: tip.colors["popover.foreground"] ?? "black"
            }
        }
    }

    Component {
        id: bubbleTip
        ToolTip {
            objectName: "tooltip"
            parent: tip
            visible: true
            padding: 8
            background: Frame {}
            contentItem: DescriptionBubble {
                title: tip.title
                hasDescription: tip.hasDescription
                description: tip.description
                textColor: tip.colors["popover.foreground"] ?? "black"
                mutedColor: tip.colors["muted.foreground"] ?? "gray"
                noDescriptionText: tip.noDescriptionText
                fontFamily: tip.fontFamily
            }
        }
    }
    // qmllint enable unqualified
}
