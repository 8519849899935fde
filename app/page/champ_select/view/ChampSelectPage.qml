import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.CardGrid
import Tallyhorn.CardLift
import Tallyhorn.Stage
import Tallyhorn.ChampSelect
import Tallyhorn.ViewKit

// The champion-select tab: in the page scroller, the column (up to 1264 px, centred) with the
// banner the page gives, the crowd favourites' title with its count and the hand (or the status
// notice), then the other champions behind their toggle. The lift overlays and the hand canvas
// stand above it all: their draw lists are in window coordinates (each overlay places and sizes
// itself over what its list draws).
Item {
    id: root
    required property ChampSelectView view
    property Component banner: null
    property Component sortControl: null
    readonly property alias scroller: scroller
    readonly property alias handGrid: handGrid
    readonly property alias othersGrid: othersGrid
    readonly property alias handOverlay: handOverlay
    readonly property alias othersOverlay: othersOverlay
    readonly property alias handCanvas: handCanvas
    readonly property real windowWidth: Window.window ? Window.window.width : width

    onWindowWidthChanged: root.view.setWindowWidth(root.windowWidth)
    Component.onCompleted: {
        root.view.setWindowWidth(root.windowWidth)
        root.view.attach(handGrid, othersGrid, handCanvas, handOverlay, othersOverlay, scroller)
    }

    Flickable {
        id: scroller
        objectName: "champ-select"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, 1264)
            x: (scroller.width - width) / 2
            spacing: 12

            Loader {
                objectName: "champ-select-banner"
                width: column.width
                active: root.banner !== null
                sourceComponent: root.banner
            }

            Column {
                objectName: "anvil-section"
                width: column.width - 16
                spacing: 12

                Row {
                    spacing: 6
                    Text {
                        objectName: "anvil-title"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.title
                        textFormat: Text.PlainText
                        color: root.view.foreground
                        font.family: "Unbounded"
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                    }
                    Rectangle {
                        objectName: "anvil-count"
                        visible: root.view.countPill
                        anchors.verticalCenter: parent.verticalCenter
                        width: count.implicitWidth + 14
                        height: count.implicitHeight + 4
                        radius: 6
                        color: "transparent"
                        border.width: 1
                        border.color: root.view.border
                        Text {
                            id: count
                            anchors.centerIn: parent
                            text: root.view.countText
                            textFormat: Text.PlainText
                            color: root.view.mutedForeground
                            font.family: "Inter Variable"
                            font.pixelSize: 12
                        }
                    }
                }

                Item {
                    objectName: "hand"
                    visible: root.view.hand
                    width: parent.width
                    height: root.view.handHasRows ? root.view.handHeight : handGrid.emptyHeight
                    CardGrid {
                        id: handGrid
                        objectName: "hand-grid"
                        anchors.fill: parent
                        dark: root.view.dark
                    }
                }

                Text {
                    objectName: "anvil-notice"
                    visible: root.view.noticePanel
                    width: parent.width
                    text: root.view.statusText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: root.view.mutedForeground
                    font.family: "Inter Variable"
                    font.pixelSize: 14
                }
            }

            Column {
                objectName: "others-section"
                visible: root.view.others
                width: column.width - 16
                spacing: 12

                // Across the whole section: a click anywhere on its line folds or unfolds it.
                AbstractButton {
                    id: othersToggle
                    objectName: "others-toggle"
                    width: parent.width
                    implicitHeight: implicitContentHeight + 8
                    hoverEnabled: true
                    onClicked: root.view.toggleOthers()
                    background: Rectangle {
                        radius: 6
                        color: othersToggle.hovered ? root.view.mutedBackground : "transparent"
                    }
                    contentItem: Row {
                        spacing: 6
                        ChevronIcon {
                            objectName: "others-chevron"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            open: root.view.othersOpen
                            color: root.view.foreground
                        }
                        Text {
                            objectName: "others-label"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.view.othersLabel
                            textFormat: Text.PlainText
                            color: root.view.foreground
                            font.family: "Inter Variable"
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                    }
                }

                // The search at the start and the sort control at the end of one row, or the
                // sort control below the search when the row is too narrow for both at their
                // minimum (ChampSelectView.othersRow).
                Item {
                    id: controls
                    objectName: "others-controls"
                    readonly property var placement: root.view.othersRow(width,
                        search.implicitHeight, sort.implicitHeight)
                    readonly property var items: placement.items
                    visible: root.view.othersOpen
                    width: parent.width
                    height: placement.height
                    TextField {
                        id: search
                        objectName: "others-search"
                        x: controls.items[0].x
                        y: controls.items[0].y
                        width: controls.items[0].width
                        text: root.view.othersSearch
                        placeholderText: root.view.othersPlaceholder
                        color: root.view.foreground
                        placeholderTextColor: root.view.mutedForeground
                        font.family: "Inter Variable"
                        font.pixelSize: 14
                        onTextEdited: root.view.othersSearchEdited(text)
                        // The look of the home page's card search.
                        background: Rectangle {
                            implicitHeight: 32
                            radius: 6
                            color: root.view.mutedBackground
                            border.width: 1
                            border.color: root.view.inputBorder
                        }
                    }
                    Loader {
                        id: sort
                        objectName: "others-sort"
                        x: controls.items[1].x
                        y: controls.items[1].y
                        active: root.sortControl !== null
                        sourceComponent: root.sortControl
                    }
                    Binding {
                        target: sort.item
                        property: "room"
                        value: controls.items[1].width
                        when: sort.item !== null
                    }
                }

                Item {
                    objectName: "others"
                    visible: root.view.othersOpen
                    width: parent.width
                    height: root.view.othersHasRows ? root.view.othersHeight : othersGrid.emptyHeight
                    CardGrid {
                        id: othersGrid
                        objectName: "others-grid"
                        anchors.fill: parent
                        dark: root.view.dark
                    }
                }
            }
        }
    }

    CardLiftOverlay {
        id: handOverlay
        objectName: "hand-lift"
        grid: handGrid
    }
    CardLiftOverlay {
        id: othersOverlay
        objectName: "others-lift"
        grid: othersGrid
    }
    HandCanvas {
        id: handCanvas
        objectName: "hand-canvas"
        anchors.fill: parent
        grid: handGrid
    }
}
