import QtQuick
import Tallyhorn.ViewKit
import Tallyhorn.MatchFilters

// The empty state over the list area while loaded entries exist but none passes the filters.
Text {
    id: root
    required property MatchFiltersModel filtersModel
    readonly property var colors: filtersModel.palette.colors
    objectName: "no-matching-matches"
    anchors.top: parent.top
    anchors.left: parent.left
    anchors.right: parent.right
    padding: 16
    visible: filtersModel.showEmpty
    text: filtersModel.emptyText
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: "Inter Variable"
    font.pixelSize: 14
    color: root.colors["muted.foreground"]
}
