pragma ComponentBehavior: Bound
import QtQuick
import Tallyhorn.ViewKit
import Tallyhorn.Theme
import Tallyhorn.Recap

// "Dégâts observés dans les récaps de mort": the title, then a message, the failure line with
// its retry button, or one row per effect ("Autres effets" last), then the note on what the
// totals cover.
Column {
    id: section
    required property var status
    required property RecapPaneModel paneModel
    readonly property var colors: paneModel.palette.colors
    readonly property var texts: paneModel.texts
    property string fontFamily: "Inter Variable"
    objectName: "death-recap"
    spacing: 4

    Text {
        text: section.texts["deathTitle"]
        textFormat: Text.PlainText
        font.family: section.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: section.colors["foreground"]
    }

    Text {
        objectName: "death-recap-message"
        visible: section.status.kind === "message"
        text: section.status.text ?? ""
        textFormat: Text.PlainText
        font.family: section.fontFamily
        font.pixelSize: 14
        color: section.colors["muted.foreground"]
    }

    Row {
        objectName: "death-recap-failed"
        visible: section.status.kind === "failed"
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: section.texts["deathFailed"]
            textFormat: Text.PlainText
            font.family: section.fontFamily
            font.pixelSize: 14
            color: section.colors["muted.foreground"]
        }
        Rectangle {
            id: retry
            objectName: "death-recap-retry"
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: section.status.kind === "failed"
            width: retryLabel.implicitWidth + 16
            height: retryLabel.implicitHeight + 8
            radius: 6
            color: retryHover.containsMouse ? section.colors["accent.background"] : "transparent"
            border.width: 1
            border.color: retry.activeFocus && section.paneModel.keyboardInput ? section.colors["ring"]
                                                                   : section.colors["border"]
            Keys.onReturnPressed: section.paneModel.retry()
            Keys.onSpacePressed: section.paneModel.retry()
            Text {
                id: retryLabel
                anchors.centerIn: parent
                text: section.texts["retry"]
                textFormat: Text.PlainText
                font.family: section.fontFamily
                font.pixelSize: 14
                color: retryHover.containsMouse ? section.colors["accent.foreground"]
                                                : section.colors["foreground"]
            }
            MouseArea {
                id: retryHover
                anchors.fill: parent
                hoverEnabled: true
                onClicked: section.paneModel.retry()
            }
        }
    }

    Column {
        objectName: "death-effects"
        visible: section.status.kind === "rows"
        spacing: 4
        Repeater {
            model: section.status.rows ?? []
            delegate: Item {
                id: effect
                required property var modelData
                objectName: "death-effect-" + modelData.index
                width: effectRow.width
                height: effectRow.height
              Row {
                id: effectRow
                spacing: 8
                Item {
                    visible: effect.modelData.fromCatalog
                    width: 20
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    PortraitItem {
                        visible: effect.modelData.icon !== ""
                        anchors.fill: parent
                        radius: 3
                        images: section.paneModel.images
                        path: effect.modelData.icon
                        placeholder: section.colors["border"]
                    }
                    Icon {
                        visible: effect.modelData.icon === ""
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        name: "frame"
                        color: section.colors["muted.foreground"]
                    }
                }
                Text {
                    objectName: "name"
                    width: 190
                    anchors.verticalCenter: parent.verticalCenter
                    text: effect.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: section.fontFamily
                    font.pixelSize: 14
                    color: section.colors["foreground"]
                }
                Text {
                    objectName: "total"
                    width: 70
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: effect.modelData.total
                    textFormat: Text.PlainText
                    font.family: section.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: section.colors["foreground"]
                }
                Text {
                    objectName: "split"
                    anchors.verticalCenter: parent.verticalCenter
                    text: effect.modelData.split
                    textFormat: Text.PlainText
                    font.family: section.fontFamily
                    font.pixelSize: 12
                    color: section.colors["muted.foreground"]
                }
              }
                MouseArea {
                    id: effectHover
                    anchors.fill: parent
                    enabled: effect.modelData.fromCatalog
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    HoverTip {
                        anchors.fill: parent
                        shown: effectHover.containsMouse
                        bubble: true
                        title: effect.modelData.name
                        hasDescription: effect.modelData.hasDescription
                        description: effect.modelData.description
                        colors: section.colors
                        noDescriptionText: section.texts["noDescription"]
                    }
                }
            }
        }
    }

    Text {
        objectName: "death-recap-note"
        width: section.width
        text: section.texts["deathNote"]
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: section.fontFamily
        font.pixelSize: 12
        color: section.colors["muted.foreground"]
    }
}
