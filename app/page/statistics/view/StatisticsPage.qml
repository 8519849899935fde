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

    Flow {
        id: headerRow
        objectName: "statistics-header"
        Layout.fillWidth: true
        spacing: 12
        RowLayout {
            id: leftGroup
            spacing: 12
            PageLink {
                id: back
                objectName: "back-to-challenge"
                text: root.pageModel.backLabel
                fontFamily: root.fontFamily
                fontWeight: Font.Normal
                color: root.colors["link"]
                hoverColor: root.colors["link.hover"]
                ringColor: root.colors["ring"]
                onClicked: root.pageModel.back()
            }
            Text {
                objectName: "statistics-title"
                text: root.pageModel.title
                textFormat: Text.PlainText
                font.family: "Unbounded"
                font.weight: Font.DemiBold
                font.pixelSize: 30
                color: root.colors["foreground"]
            }
        }
        Item {
            // Pushes the selects to the right edge while both groups fit on one line.
            width: Math.max(0, headerRow.width - leftGroup.implicitWidth - rightGroup.implicitWidth - 24)
            height: 1
        }
        RowLayout {
            id: rightGroup
            objectName: "statistics-selects"
            spacing: 12
            // On a line of its own the group takes at most the header's width; the selects share
            // it down to their minimum width.
            width: Math.min(implicitWidth, headerRow.width)
            height: leftGroup.height
            Select {
                objectName: "season"
                colors: root.colors
                Layout.fillWidth: true
                Layout.preferredWidth: 220
                Layout.maximumWidth: 220
                Layout.minimumWidth: 130
                model: root.pageModel.seasonOptions
                currentIndex: root.pageModel.seasonIndex
                onActivated: (index) => root.pageModel.chooseSeason(index)
            }
            Select {
                objectName: "format"
                colors: root.colors
                Layout.fillWidth: true
                Layout.preferredWidth: 220
                Layout.maximumWidth: 220
                Layout.minimumWidth: 130
                model: root.pageModel.formatOptions
                currentIndex: root.pageModel.formatIndex
                onActivated: (index) => root.pageModel.chooseFormat(index)
            }
        }
    }

    // Repeaters live in positioners, never directly in a layout: Qt 6.4's layouts can read a
    // delegate the repeater has just freed when they rearrange during its rebuild.
    // The cards share one line while each keeps its minimum width, else two lines or more.
    Flow {
        id: cardRow
        objectName: "statistics-cards"
        visible: root.pageModel.hasStatistics
        Layout.fillWidth: true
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
                width: root.pageModel.cardWidth(card.index, cardRepeater.count, cardRow.width)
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

    // The tabs and the search on one line while the search fits beside them at its full width;
    // else the search on a line of its own, as wide as that line allows down to its minimum.
    Flow {
        id: filters
        objectName: "statistics-filters"
        Layout.fillWidth: true
        spacing: 12
        // The spacer between them takes a gap of its own.
        readonly property bool oneLine: LineFit.fitsOneLine([stateFilter.width, 0, 260], spacing, width)
        Item {
            // The tabs centred on the search's line.
            width: stateFilter.width
            height: Math.max(stateFilter.height, search.height)
            Rectangle {
                id: stateFilter
                objectName: "state-filter"
                anchors.verticalCenter: parent.verticalCenter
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
        }
        Item {
            // Pushes the search to the right edge while both stand on one line.
            width: filters.oneLine
                   ? Math.max(0, filters.width - stateFilter.width - search.width - 24) : 0
            height: 1
        }
        TextField {
            id: search
            objectName: "champion-search"
            width: filters.oneLine ? 260 : LineFit.fittedWidth(filters.width, 150, 260)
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
