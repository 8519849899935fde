import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme

// A borderless icon button of the title bar, 46 px wide and as high as the bar, with a text
// tooltip. A disabled button draws its icon in the muted colour and reacts to nothing.
AbstractButton {
    id: button

    property string iconName: ""
    property string tooltip: ""
    // The close button's red hover and pressed colours with a white icon.
    property bool closeStyle: false
    // The icon in the accent colour (the update button while enabled).
    property bool accentIcon: false
    property color closeHoverBackground: "transparent"
    property color closePressedBackground: "transparent"
    property color closeActiveIcon: "white"

    implicitWidth: 46
    implicitHeight: 32
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    readonly property bool active: button.enabled && (button.hovered || button.pressed)
    // A press hides the tooltip until the pointer leaves the button: the click may change the
    // screen under a pointer that stays where it was.
    property bool tipDismissed: false
    onPressedChanged: if (button.pressed)
        button.tipDismissed = true
    onHoveredChanged: if (!button.hovered)
        button.tipDismissed = false
    readonly property bool tipShown: button.hovered && button.enabled && button.visible
                                     && !button.tipDismissed && button.tooltip.length > 0

    // The tooltip exists only while it may show, so nothing of it outlives the hover.
    // The lint resolves this file's ids inside its components only for bound components, which
    // Qt 6.4's Loader cannot make: the checks of unqualified names pause there.
    // qmllint disable unqualified
    Loader {
        active: button.tipShown
        sourceComponent: ToolTip {
            objectName: "title-bar-tooltip"
            parent: button
            visible: true
            delay: 600
            padding: 6
            leftPadding: 8
            rightPadding: 8
            text: button.tooltip
            contentItem: Text {
                objectName: "title-bar-tooltip-text"
                text: button.tooltip
                textFormat: Text.PlainText
                font.family: Theme.textFamily
                font.pixelSize: 13
                color: Theme.popoverForeground
            }
            background: Rectangle {
                objectName: "title-bar-tooltip-background"
                color: Theme.popoverBackground
                border.width: 1
                border.color: Theme.border
                radius: 6
            }
        }
    }
    // qmllint enable unqualified

    background: Rectangle {
        color: {
            if (!button.enabled)
                return "transparent";
            if (button.closeStyle) {
                if (button.pressed)
                    return button.closePressedBackground;
                return button.hovered ? button.closeHoverBackground : "transparent";
            }
            if (button.pressed)
                return Theme.buttonActiveBackground;
            return button.hovered ? Theme.buttonHoverBackground : "transparent";
        }
    }

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            width: 16
            height: 16
            name: button.iconName
            color: {
                if (!button.enabled)
                    return Theme.mutedForeground;
                if (button.closeStyle && button.active)
                    return button.closeActiveIcon;
                return button.accentIcon ? Theme.primaryBackground : Theme.foreground;
            }
        }
    }
}
