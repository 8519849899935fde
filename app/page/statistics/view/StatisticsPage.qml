pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallyhorn.ViewKit
import Tallyhorn.ChampionTable
import Tallyhorn.Statistics

// The statistics page: header, summary cards, charts row, state-filter tabs with the champion
// search, and the champion table filling the height left. Its implicit height is the page's
// height with the table at its minimum: the scroller around it scrolls below that.
ColumnLayout {
    id: root
    required property StatisticsPageModel pageModel
    required property ChartsRowModel chartsModel
    required property ChampionTableModel tableModel
    readonly property var colors: pageModel.palette.colors
    property string fontFamily: "Inter Variable"
    spacing: 12

    // The back link and the title at the start, the selects at the end, or below them when the
    // row is too short for them at their minimum (StatisticsPageModel.headerRow).
    Item {
        id: headerRow
        objectName: "statistics-header"
        readonly property var placement: root.pageModel.headerRow(width, back.implicitWidth,
            back.implicitHeight, title.implicitWidth, title.implicitHeight, season.implicitHeight)
        readonly property var items: placement.items
        Layout.fillWidth: true
        Layout.preferredHeight: placement.height
        PageLink {
            id: back
            objectName: "back-to-challenge"
            x: headerRow.items[0].x
            y: headerRow.items[0].y
            text: root.pageModel.backLabel
            fontFamily: root.fontFamily
            fontWeight: Font.Normal
            color: root.colors["link"]
            hoverColor: root.colors["link.hover"]
            ringColor: root.colors["ring"]
            onClicked: root.pageModel.back()
        }
        Text {
            id: title
            objectName: "statistics-title"
            x: headerRow.items[1].x
            y: headerRow.items[1].y
            text: root.pageModel.title
            textFormat: Text.PlainText
            font.family: "Unbounded"
            font.weight: Font.DemiBold
            font.pixelSize: 30
            color: root.colors["foreground"]
        }
        // The box of the two selects, wherever the row put them.
        Item {
            id: selects
            objectName: "statistics-selects"
            readonly property var first: headerRow.items[2]
            readonly property var last: headerRow.items[3]
            x: Math.min(first.x, last.x)
            y: Math.min(first.y, last.y)
            width: Math.max(first.x + first.width, last.x + last.width) - x
            height: Math.max(first.y + season.height, last.y + format.height) - y
            Select {
                id: season
                objectName: "season"
                x: selects.first.x - selects.x
                y: selects.first.y - selects.y
                width: selects.first.width
                colors: root.colors
                model: root.pageModel.seasonOptions
                currentIndex: root.pageModel.seasonIndex
                onActivated: (index) => root.pageModel.chooseSeason(index)
            }
            Select {
                id: format
                objectName: "format"
                x: selects.last.x - selects.x
                y: selects.last.y - selects.y
                width: selects.last.width
                colors: root.colors
                model: root.pageModel.formatOptions
                currentIndex: root.pageModel.formatIndex
                onActivated: (index) => root.pageModel.chooseFormat(index)
            }
        }
    }

    // Repeaters live in positioners, never directly in a layout: Qt 6.4's layouts can read a
    // delegate the repeater has just freed when they rearrange during its rebuild.
    // The cards share one line while each keeps its minimum width, else two lines or more, each
    // card centred on its line.
    WrappedRow {
        id: cardRow
        objectName: "statistics-cards"
        visible: root.pageModel.hasStatistics
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        minBoxWidth: root.pageModel.cardMinWidth
        spacing: 12
        Repeater {
            id: cardRepeater
            model: root.pageModel.cards
            delegate: Rectangle {
                id: card
                required property string title
                required property string value
                required property string caption
                required property int index
                objectName: "stat-card-" + index
                height: cardColumn.implicitHeight + 24
                radius: 6
                color: root.colors["muted.background"]
                border.width: 1
                border.color: root.colors["border"]
                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 4
                    Text {
                        objectName: "title"
                        Layout.fillWidth: true
                        // The card grows with its texts: a text wider than the card wraps.
                        wrapMode: Text.Wrap
                        text: card.title
                        textFormat: Text.PlainText
                        font.family: root.fontFamily
                        font.pixelSize: 14
                        color: root.colors["muted.foreground"]
                    }
                    Text {
                        objectName: "value"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: card.value
                        textFormat: Text.PlainText
                        font.family: root.fontFamily
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: root.colors["foreground"]
                    }
                    Text {
                        objectName: "caption"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        visible: card.caption !== ""
                        text: card.caption
                        textFormat: Text.PlainText
                        font.family: root.fontFamily
                        font.pixelSize: 12
                        color: root.colors["muted.foreground"]
                    }
                }
            }
        }
    }

    ChartsRow {
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        chartsModel: root.chartsModel
    }

    // The tabs and the search on one line while the search fits beside them at its minimum width;
    // else the search on a line of its own (StatisticsPageModel.filterRow).
    Item {
        id: filters
        objectName: "statistics-filters"
        readonly property var placement: root.pageModel.filterRow(width,
            stateFilter.implicitWidth, stateFilter.implicitHeight, search.implicitHeight)
        readonly property var items: placement.items
        Layout.fillWidth: true
        Layout.preferredHeight: placement.height
        Rectangle {
            id: stateFilter
            objectName: "state-filter"
            x: filters.items[0].x
            y: filters.items[0].y
            implicitWidth: tabRow.implicitWidth + 4
            implicitHeight: tabRow.implicitHeight + 4
            radius: 6
            color: root.colors["tab_bar.segmented.background"]
            Row {
                id: tabRow
                anchors.centerIn: parent
                spacing: 2
                Repeater {
                    model: root.pageModel.tabs
                    delegate: Rectangle {
                        id: tab
                        required property string modelData
                        required property int index
                        readonly property bool selected: index === root.pageModel.selectedTab
                        objectName: "state-filter-" + index
                        implicitWidth: tabLabel.implicitWidth + 20
                        implicitHeight: 26
                        radius: 4
                        color: selected ? root.colors["tab.active.background"]
                                        : tabHover.containsMouse ? root.colors["accent.background"] : "transparent"
                        Text {
                            id: tabLabel
                            anchors.centerIn: parent
                            text: tab.modelData
                            textFormat: Text.PlainText
                            font.family: root.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: tab.selected ? root.colors["tab.active.foreground"] : root.colors["tab.foreground"]
                        }
                        MouseArea {
                            id: tabHover
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.pageModel.clickTab(tab.index)
                        }
                    }
                }
            }
        }
        TextField {
            id: search
            objectName: "champion-search"
            x: filters.items[1].x
            y: filters.items[1].y
            width: filters.items[1].width
            placeholderText: root.pageModel.searchPlaceholder
            placeholderTextColor: root.colors["muted.foreground"]
            color: root.colors["foreground"]
            font.family: root.fontFamily
            font.pixelSize: 14
            onTextEdited: root.pageModel.editSearch(text)
            background: Rectangle {
                implicitHeight: 32
                radius: 6
                color: root.colors["muted.background"]
                border.width: 1
                border.color: search.activeFocus ? root.colors["ring"] : root.colors["input.border"]
            }
        }
    }

    ChampionTable {
        objectName: "champion-table"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 240
        // The page's height at the table's minimum: below it the page scrolls.
        Layout.preferredHeight: 240
        tableModel: root.tableModel
    }
}
