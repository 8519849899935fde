import QtQuick
import Tallyhorn.ViewKit
import Tallyhorn.Theme
import Tallyhorn.Recap

// One player of the recap: the row line (champion, Riot ID, items and augments, level, K/D/A,
// damage to champions, chevron) and, while expanded, the player's details under it. The local
// player's frame takes the link colour.
Rectangle {
    id: frame
    required property var player
    required property RecapPaneModel paneModel
    readonly property var colors: paneModel.palette.colors
    readonly property var texts: paneModel.texts
    readonly property var partColors: paneModel.partColors
    property string fontFamily: "Inter Variable"
    readonly property alias line: line
    readonly property color linkColor: colors["link"]

    objectName: "recap-frame-" + player.index
    radius: 6
    border.width: 1
    border.color: player.isLocal ? linkColor : "transparent"
    color: player.isLocal ? Qt.rgba(linkColor.r, linkColor.g, linkColor.b, linkColor.a * 0.08)
                          : "transparent"
    // The line and the details lie inside the frame's border, so the line's hover fill never
    // covers the local player's link-coloured border.
    height: column.height + 2 * frame.border.width

    // The lint resolves this file's ids inside its components only for bound components, which
    // Qt 6.4's Loader cannot make: the checks of unqualified names pause there.
    // qmllint disable unqualified
    // A fixed-width column: its label and its value elide at its width.
    component StatColumn: Column {
        property string label
        spacing: 0
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: parent.label
            textFormat: Text.PlainText
            font.family: frame.fontFamily
            font.pixelSize: 12
            color: frame.colors["muted.foreground"]
        }
    }

    component ValueText: Text {
        property var value: ({"text": "", "placeholder": false})
        text: value.text
        textFormat: Text.PlainText
        font.family: frame.fontFamily
        color: value.placeholder ? frame.colors["muted.foreground"] : line.textColor
    }
    // qmllint enable unqualified

    Column {
        id: column
        x: frame.border.width
        y: frame.border.width
        width: frame.width - 2 * frame.border.width

        Rectangle {
            id: line
            objectName: "recap-player-" + frame.player.index
            width: column.width
            height: lineContent.height + 8
            radius: frame.radius - frame.border.width
            border.width: 1
            border.color: "transparent"
            color: lineHover.containsMouse ? frame.colors["accent.background"] : "transparent"
            readonly property color textColor: lineHover.containsMouse
                                               ? frame.colors["accent.foreground"]
                                               : frame.colors["foreground"]
            readonly property real innerWidth: width - 16

            MouseArea {
                id: lineHover
                anchors.fill: parent
                hoverEnabled: true
                onClicked: frame.paneModel.toggle(frame.player.index)
            }
            HoverTip {
                anchors.fill: parent
                shown: lineHover.containsMouse && strips.hovered === 0
                text: frame.player.tooltip
                colors: frame.colors
            }

            Item {
                id: lineContent
                x: 8
                y: 4
                width: line.innerWidth
                // Each part of the line on the line and at the place the pane model gives it.
                readonly property var places: frame.paneModel.rowLinePlaces(width, chevron.width)
                readonly property var layout: frame.paneModel.rowLineTops(
                    places, [identity.height, level.height, kda.height, damage.height,
                             chevron.height])
                height: layout.height

                Column {
                    id: identity
                    x: lineContent.places[0].x
                    y: lineContent.layout.tops[0]
                    width: lineContent.places[0].width
                    spacing: 4
                    Row {
                        spacing: 12
                        PortraitItem {
                            objectName: "portrait"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 6
                            images: frame.paneModel.images
                            path: frame.player.portrait
                            placeholder: frame.colors["border"]
                        }
                        Column {
                            width: Math.max(140, identity.width - 44)
                            clip: true
                            Text {
                                objectName: "champion"
                                width: parent.width
                                text: frame.player.championName
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: frame.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: line.textColor
                            }
                            ValueText {
                                objectName: "riot-id"
                                width: parent.width
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                value: frame.player.name
                            }
                        }
                    }
                    ItemStrips {
                        id: strips
                        leftPadding: 44
                        width: identity.width
                        player: frame.player
                        paneModel: frame.paneModel
                        fontFamily: frame.fontFamily
                    }
                }

                StatColumn {
                    id: level
                    x: lineContent.places[1].x
                    y: lineContent.layout.tops[1]
                    width: lineContent.places[1].width
                    label: frame.texts["level"]
                    ValueText {
                        objectName: "level"
                        width: parent.width
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        value: frame.player.level
                    }
                }
                StatColumn {
                    id: kda
                    x: lineContent.places[2].x
                    y: lineContent.layout.tops[2]
                    width: lineContent.places[2].width
                    label: frame.texts["kda"]
                    ValueText {
                        objectName: "kda"
                        width: parent.width
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        value: frame.player.kda
                    }
                }
                StatColumn {
                    id: damage
                    x: lineContent.places[3].x
                    y: lineContent.layout.tops[3]
                    width: lineContent.places[3].width
                    label: frame.texts["damage"]
                    Row {
                        spacing: 8
                        RecapBarItem {
                            objectName: "damage-bar"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 90
                            height: 6
                            trackColor: frame.colors["border"]
                            segments: {
                                const column = frame.player.column
                                if (!column.splitBar)
                                    return [{"fraction": column.scale,
                                             "color": frame.colors["muted.foreground"]}]
                                const out = []
                                for (const s of column.segments)
                                    out.push({"fraction": s.fraction,
                                              "color": frame.partColors[s.part]})
                                return out
                            }
                        }
                        ValueText {
                            objectName: "damage-total"
                            width: damage.width - 90 - 8
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            value: frame.player.column.total
                        }
                    }
                }
                Icon {
                    id: chevron
                    objectName: "chevron"
                    x: lineContent.places[4].x
                    y: lineContent.layout.tops[4]
                    width: 16
                    height: 16
                    name: frame.player.expanded ? "chevron-down" : "chevron-right"
                    color: frame.colors["muted.foreground"]
                }
            }
        }

        Loader {
            active: frame.player.expanded
            width: column.width
            // qmllint disable unqualified
            sourceComponent: Component {
                PlayerDetails {
                    width: column.width
                    player: frame.player
                    paneModel: frame.paneModel
                    fontFamily: frame.fontFamily
                }
            }
            // qmllint enable unqualified
        }
    }
}
