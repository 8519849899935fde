pragma ComponentBehavior: Bound
import QtQuick
import Tallyhorn.ViewKit
import Tallyhorn.Theme
import Tallyhorn.Recap

// The items and augments strips of a player row: seven item boxes (or the "Objets" label line),
// then the augments with empty boxes up to six (or the "Améliorations" label line).
Flow {
    id: strips
    required property var player
    required property RecapPaneModel paneModel
    readonly property var colors: paneModel.palette.colors
    readonly property var texts: paneModel.texts
    property string fontFamily: "Inter Variable"
    // Icons under the pointer: the row's own tooltip stays closed meanwhile.
    property int hovered: 0
    spacing: 4

    component LabelLine: Text {
        textFormat: Text.PlainText
        font.family: strips.fontFamily
        font.pixelSize: 12
        color: strips.colors["muted.foreground"]
        rightPadding: 8
    }

    component EmptyBox: Rectangle {
        width: 24
        height: 24
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: strips.colors["border"]
    }

    component EntryFrame: Rectangle {
        id: entryFrame
        required property var entry
        width: 24
        height: 24
        radius: 4
        color: strips.colors["muted.background"]
        border.width: 1
        border.color: strips.colors["border"]
        PortraitItem {
            visible: entryFrame.entry.icon !== ""
            anchors.centerIn: parent
            width: 22
            height: 22
            radius: 3
            images: strips.paneModel.images
            path: entryFrame.entry.icon
            placeholder: strips.colors["border"]
        }
        Icon {
            visible: entryFrame.entry.icon === ""
            anchors.centerIn: parent
            width: 16
            height: 16
            name: "frame"
            color: strips.colors["muted.foreground"]
        }
        MouseArea {
            id: entryHover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            onContainsMouseChanged: strips.hovered += containsMouse ? 1 : -1
        }
        HoverTip {
            anchors.fill: parent
            shown: entryHover.containsMouse
            bubble: true
            title: entryFrame.entry.name
            hasDescription: entryFrame.entry.hasDescription
            description: entryFrame.entry.description
            colors: strips.colors
            noDescriptionText: strips.texts["noDescription"]
        }
    }

    LabelLine {
        objectName: "items-missing"
        visible: strips.player.items.missing
        text: strips.player.items.label ?? ""
    }
    Row {
        objectName: "items"
        visible: !strips.player.items.missing
        spacing: 3
        rightPadding: 8
        Repeater {
            model: strips.player.items.slots ?? []
            delegate: Item {
                id: slot
                required property var modelData
                objectName: modelData.kind === "empty" ? "" : "recap-item-" + modelData.index
                width: 24
                height: 24
                EmptyBox { visible: slot.modelData.kind === "empty" }
                DashedBoxItem {
                    objectName: "dashed"
                    visible: slot.modelData.kind === "missing"
                    anchors.fill: parent
                    radius: 4
                    borderColor: strips.colors["border"]
                }
                MouseArea {
                    id: missingHover
                    enabled: slot.modelData.kind === "missing"
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    onContainsMouseChanged: strips.hovered += containsMouse ? 1 : -1
                }
                HoverTip {
                    anchors.fill: parent
                    shown: missingHover.containsMouse && slot.modelData.kind === "missing"
                    text: slot.modelData.tooltip ?? ""
                    colors: strips.colors
                }
                EntryFrame {
                    visible: slot.modelData.kind === "item"
                    entry: slot.modelData.entry ?? ({"name": "", "icon": "", "hasDescription": false,
                                                     "description": ""})
                }
            }
        }
    }

    LabelLine {
        objectName: "augments-missing"
        visible: strips.player.augments.missing
        text: strips.player.augments.label ?? ""
    }
    Row {
        objectName: "augments"
        visible: !strips.player.augments.missing
        spacing: 3
        Repeater {
            model: strips.player.augments.entries ?? []
            delegate: EntryFrame {
                required property var modelData
                objectName: "recap-augment-" + modelData.index
                entry: modelData
            }
        }
        Repeater {
            model: strips.player.augments.fillers ?? 0
            delegate: EmptyBox { objectName: "augment-filler" }
        }
    }
}
