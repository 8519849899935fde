pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.CardGrid
import Tallyhorn.CardLift
import Tallyhorn.HomePage
import Tallyhorn.ViewKit

// The challenge home page: in one vertical scroller, the column (up to 1264 px, centred) with the
// banner, then the notice while the statistics are missing, or the heading row ("Mes champions",
// its count, the card search, "home-filter" and the sort control) and the card grid. The lift
// overlay stands above it all: its draw list is in window coordinates, and it places and sizes
// itself over what the list draws (nothing while no card is raised).
Item {
    id: root
    required property HomeView view
    // The width of the main window's content, which the banner sizes itself by (the page's
    // margins not taken off).
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property alias scroller: scroller
    readonly property alias banner: banner
    readonly property alias grid: grid
    readonly property alias overlay: overlay
    readonly property var colors: view.palette.colors

    Flickable {
        id: scroller
        objectName: "home"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, root.view.columnMaxWidth)
            x: (scroller.width - width) / 2
            spacing: 12

            HomeBanner {
                id: banner
                width: column.width
                height: implicitHeight
                windowWidth: root.windowWidth
            }

            Text {
                objectName: "home-notice"
                visible: root.view.body === 1
                width: column.width
                text: root.view.notice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.colors["muted.foreground"]
                font.family: "Inter Variable"
                font.pixelSize: 14
            }

            Item {
                id: header
                objectName: "home-header"
                visible: root.view.body === 2
                // Where the title group, the search, the filter tabs and the sort control go
                // (HomeView.headerRow): on one line while the controls fit there at their
                // minimum, else the controls on the lines below the title.
                readonly property var placement: root.view.headerRow(width,
                    titleGroup.implicitWidth, titleGroup.implicitHeight, filter.implicitWidth,
                    filter.implicitHeight, search.implicitHeight, sort.implicitHeight)
                readonly property var items: placement.items
                width: column.width
                height: placement.height

                Row {
                    id: titleGroup
                    spacing: 6
                    x: header.items[0].x
                    y: header.items[0].y
                    Text {
                        objectName: "home-heading"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.heading
                        textFormat: Text.PlainText
                        color: root.colors["foreground"]
                        font.family: "Unbounded"
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                    }
                    CountBadge {
                        objectName: "home-count"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.count
                        textColor: root.colors["muted.foreground"]
                        borderColor: root.colors["border"]
                    }
                }

                TextField {
                    id: search
                    objectName: "card-search"
                    x: header.items[1].x
                    y: header.items[1].y
                    width: header.items[1].width
                    text: root.view.searchText
                    placeholderText: root.view.searchPlaceholder
                    color: root.colors["foreground"]
                    placeholderTextColor: root.colors["muted.foreground"]
                    font.family: "Inter Variable"
                    font.pixelSize: 14
                    onTextEdited: root.view.editSearch(text)
                    background: Rectangle {
                        implicitHeight: 32
                        radius: 6
                        color: root.colors["muted.background"]
                        border.width: 1
                        border.color: root.colors["input.border"]
                    }
                }
                Row {
                    id: filter
                    objectName: "home-filter"
                    x: header.items[2].x
                    y: header.items[2].y
                    spacing: 2
                    Repeater {
                        model: root.view.filterLabels
                        delegate: AbstractButton {
                            id: tab
                            required property string modelData
                            required property int index
                            objectName: "home-filter-" + tab.index
                            readonly property bool selected: root.view.filterTab === tab.index
                            hoverEnabled: true
                            topPadding: 6
                            bottomPadding: 6
                            leftPadding: 10
                            rightPadding: 10
                            onClicked: root.view.chooseFilter(tab.index)
                            contentItem: Text {
                                text: tab.modelData
                                textFormat: Text.PlainText
                                font.family: "Inter Variable"
                                font.pixelSize: 13
                                font.weight: 600
                                color: tab.selected ? root.colors["tab.active.foreground"]
                                     : root.colors["tab.foreground"]
                            }
                            background: Rectangle {
                                radius: 6
                                color: tab.selected ? root.colors["tab.active.background"]
                                     : tab.hovered ? root.colors["accent.background"] : "transparent"
                            }
                        }
                    }
                }
                SortControl {
                    id: sort
                    x: header.items[3].x
                    y: header.items[3].y
                    room: header.items[3].width
                    colors: root.colors
                    title: root.view.sortTitle
                    options: root.view.sortOptions
                    selectedIndex: root.view.sortIndex
                    onChosen: (index) => root.view.chooseSort(index)
                }
            }

            Item {
                objectName: "home-cards"
                visible: root.view.body === 2
                width: column.width
                height: visible ? Math.max(240, scroller.height - y) : 0
                CardGrid {
                    id: grid
                    objectName: "home-grid"
                    anchors.fill: parent
                }
            }
        }
    }

    CardLiftOverlay {
        id: overlay
        objectName: "home-lift"
        grid: grid
    }

    Component.onCompleted: root.view.attach(banner, grid, overlay)
}
