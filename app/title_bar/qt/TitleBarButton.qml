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

    ToolTip.text: button.tooltip
    ToolTip.visible: button.hovered && button.tooltip.length > 0
    ToolTip.delay: 600

    readonly property bool active: button.enabled && (button.hovered || button.pressed)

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
