pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.ViewKit
import Tallyhorn.Theme
import Tallyhorn.Recap

// The recap of one stored match: the header with the local player's champion, then every team
// with its placement and its players. The first render after a centring request brings the
// local player's row line to the middle of the view, once.
Flickable {
    id: pane
    required property RecapPaneModel paneModel
    readonly property var colors: paneModel.palette.colors
    readonly property var texts: paneModel.texts
    readonly property var header: paneModel.header
    property string fontFamily: "Inter Variable"
    property string displayFontFamily: "Unbounded"
    // The row line of the local player, while it exists.
    property Item localLine: null

    objectName: "recap-scroll"
    clip: true
    contentWidth: width
    contentHeight: content.height
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // Lays out every positioner under `item`, innermost first, so positions are final now.
    function layoutAll(item) {
        for (let i = 0; i < item.children.length; ++i)
            pane.layoutAll(item.children[i])
        if (typeof item.forceLayout === "function")
            item.forceLayout()
    }

    function centre() {
        if (pane.height <= 0 || pane.width <= 0)
            return
        if (!pane.paneModel.takeCentrePending())
            return
        if (!pane.localLine)
            return
        pane.layoutAll(content)
        const top = pane.localLine.mapToItem(pane, 0, 0).y
        const maxOffset = Math.max(0, pane.contentHeight - pane.height)
        const target = pane.paneModel.centringTarget(-pane.contentY, 0, pane.height, top,
                                                     pane.localLine.height, maxOffset)
        if (!isNaN(target))
            pane.contentY = -target
    }

    // Qt 6.4's qmllint takes Qt.callLater for a property, hence the directives.
    Connections {
        target: pane.paneModel
        function onRendered() { Qt.callLater(pane.centre) } // qmllint disable type
    }
    onHeightChanged: if (pane.paneModel.centrePending) Qt.callLater(pane.centre) // qmllint disable type
    // Another pane's model: the view starts at the top, as a new pane does.
    onPaneModelChanged: {
        pane.contentY = 0
        Qt.callLater(pane.centre) // qmllint disable type
    }
    Component.onCompleted: Qt.callLater(pane.centre) // qmllint disable type

    Column {
        id: content
        width: pane.width - 8
        spacing: 16

        Row {
            objectName: "recap-header"
            width: content.width
            spacing: 12
            PortraitItem {
                objectName: "header-portrait"
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
                radius: 6
                images: pane.paneModel.images
                path: pane.header.portrait
                placeholder: pane.colors["border"]
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, content.width - 60 - (pill.visible ? pill.width + 12 : 0))
                Text {
                    objectName: "recap-title"
                    width: parent.width
                    text: pane.header.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: pane.displayFontFamily
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: pane.colors["foreground"]
                }
                Text {
                    objectName: "recap-subtitle"
                    width: parent.width
                    text: pane.header.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: pane.fontFamily
                    font.pixelSize: 14
                    color: pane.colors["muted.foreground"]
                }
            }
            Rectangle {
                id: pill
                objectName: "provisional-pill"
                visible: pane.header.provisional
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 14
                height: pillText.implicitHeight + 4
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: pane.colors["link"]
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: pane.texts["pill"]
                    textFormat: Text.PlainText
                    font.family: pane.fontFamily
                    font.pixelSize: 12
                    color: pane.colors["link"]
                }
            }
        }

        Column {
            objectName: "recap-teams"
            width: content.width
            spacing: 12
            Repeater {
                model: pane.paneModel.teams
                delegate: Column {
                    id: team
                    required property var modelData
                    required property int index
                    objectName: "recap-team-" + index
                    width: content.width
                    spacing: 4
                    Text {
                        objectName: "team-placement"
                        text: team.modelData.placement.text
                        textFormat: Text.PlainText
                        font.family: pane.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: team.modelData.placement.placeholder ? pane.colors["muted.foreground"]
                               : team.modelData.holdsLocal ? pane.colors["link"]
                               : pane.colors["foreground"]
                    }
                    Repeater {
                        model: team.modelData.players
                        delegate: RecapPlayerRow {
                            id: row
                            required property var modelData
                            width: content.width
                            player: modelData
                            paneModel: pane.paneModel
                            fontFamily: pane.fontFamily
                            Component.onCompleted: if (modelData.isLocal) pane.localLine = row.line
                            Component.onDestruction: if (pane.localLine === row.line) pane.localLine = null
                        }
                    }
                }
            }
        }
    }
}
