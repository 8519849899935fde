pragma ComponentBehavior: Bound
import QtQuick
import Tallyhorn.ViewKit
import Tallyhorn.Theme
import Tallyhorn.Recap

// The details under an expanded player row: one line per group of the damage table (labelled
// bars, split bars with their legend for the two damage groups), then the death-recap section.
Column {
    id: details
    required property var player
    required property RecapPaneModel paneModel
    readonly property var colors: paneModel.palette.colors
    readonly property var partColors: paneModel.partColors
    property string fontFamily: "Inter Variable"
    objectName: "player-details"
    spacing: 8
    leftPadding: 56
    rightPadding: 8
    bottomPadding: 8
    readonly property real innerWidth: width - leftPadding - rightPadding

    component ValueText: Text {
        property var value: ({"text": "", "placeholder": false})
        text: value.text
        textFormat: Text.PlainText
        font.family: details.fontFamily
        color: value.placeholder ? details.colors["muted.foreground"] : details.colors["foreground"]
    }

    function segmentsOf(list) {
        const out = []
        for (const s of list ?? [])
            out.push({"fraction": s.fraction, "color": details.partColors[s.part]})
        return out
    }

    Repeater {
        model: details.player.groups
        delegate: Item {
            id: group
            required property var modelData
            required property int index
            objectName: "damage-group-" + index
            width: details.innerWidth
            readonly property bool wraps:
                width < 150 + 12 + (modelData.split ? firstLine.width : metrics.width)
            height: wraps ? title.height + 4 + body.height : Math.max(title.height, body.height)

            Text {
                id: title
                width: 150
                text: group.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: details.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: details.colors["foreground"]
            }

            Item {
                id: body
                x: group.wraps ? 0 : 162
                y: group.wraps ? title.height + 4 : 0
                width: group.modelData.split ? splitGroup.width : metrics.width
                height: group.modelData.split ? splitGroup.height : metrics.height

                Column {
                    id: splitGroup
                    visible: group.modelData.split
                    spacing: 4
                    Row {
                        id: firstLine
                        spacing: 8
                        RecapBarItem {
                            objectName: "split-bar"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 300
                            height: 8
                            trackColor: details.colors["border"]
                            segments: details.segmentsOf(group.modelData.segments)
                        }
                        ValueText {
                            objectName: "total"
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 14
                            value: group.modelData.cells[0].value
                        }
                    }
                    Flow {
                        objectName: "legend"
                        width: Math.max(firstLine.width, group.width - body.x)
                        spacing: 8
                        Repeater {
                            model: group.modelData.split ? 3 : 0
                            delegate: Row {
                                id: legendItem
                                required property int index
                                readonly property var cell: group.modelData.cells[index + 1]
                                objectName: "legend-" + index
                                spacing: 8
                                Text {
                                    visible: legendItem.index > 0
                                    text: "·"
                                    font.family: details.fontFamily
                                    font.pixelSize: 12
                                    color: details.colors["muted.foreground"]
                                }
                                Row {
                                    spacing: 4
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: details.partColors[legendItem.index]
                                    }
                                    Text {
                                        text: legendItem.cell.label
                                        textFormat: Text.PlainText
                                        font.family: details.fontFamily
                                        font.pixelSize: 12
                                        color: details.colors["muted.foreground"]
                                    }
                                    ValueText {
                                        objectName: "value"
                                        font.pixelSize: 12
                                        value: legendItem.cell.value
                                    }
                                }
                            }
                        }
                    }
                }

                Column {
                    id: metrics
                    visible: !group.modelData.split
                    spacing: 4
                    Repeater {
                        model: group.modelData.split ? [] : group.modelData.cells
                        delegate: Row {
                            id: metric
                            required property var modelData
                            spacing: 8
                            Text {
                                objectName: metric.modelData.hint !== "" ? metric.modelData.hint
                                                                         : "label"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 170
                                text: metric.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: details.fontFamily
                                font.pixelSize: 12
                                color: details.colors["muted.foreground"]
                                MouseArea {
                                    id: hintHover
                                    anchors.fill: parent
                                    enabled: metric.modelData.hint !== ""
                                    hoverEnabled: true
                                    acceptedButtons: Qt.NoButton
                                }
                                HoverTip {
                                    anchors.fill: parent
                                    shown: hintHover.containsMouse && metric.modelData.hint !== ""
                                    text: metric.modelData.hint
                                    colors: details.colors
                                }
                            }
                            RecapBarItem {
                                objectName: "metric-bar"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 200
                                height: 6
                                trackColor: details.colors["border"]
                                segments: metric.modelData.known
                                          ? [{"fraction": metric.modelData.ratio,
                                              "color": details.colors["link"]}] : []
                            }
                            ValueText {
                                objectName: "value"
                                anchors.verticalCenter: parent.verticalCenter
                                font.pixelSize: 12
                                value: metric.modelData.value
                            }
                        }
                    }
                }
            }
        }
    }

    DeathRecapSection {
        width: details.innerWidth
        status: details.player.deathRecap
        paneModel: details.paneModel
        fontFamily: details.fontFamily
    }
}
