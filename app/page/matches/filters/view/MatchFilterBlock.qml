pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallyhorn.ViewKit
import Tallyhorn.MatchFilters

// The filters above the match list: the season and format selects in two equal cells, the
// placement toggles, then the search box.
ColumnLayout {
    id: root
    required property MatchFiltersModel filtersModel
    readonly property var colors: filtersModel.palette.colors
    property string fontFamily: "Inter Variable"
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Select {
            objectName: "season"
            colors: root.colors
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            model: root.filtersModel.seasonOptions
            currentIndex: root.filtersModel.seasonIndex
            onActivated: (index) => root.filtersModel.chooseSeason(index)
        }
        Select {
            objectName: "format"
            colors: root.colors
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            model: root.filtersModel.formatOptions
            currentIndex: root.filtersModel.formatIndex
            onActivated: (index) => root.filtersModel.chooseFormat(index)
        }
    }

    Rectangle {
        objectName: "matches-placement"
        Layout.alignment: Qt.AlignLeft
        implicitWidth: toggles.implicitWidth + 4
        implicitHeight: toggles.implicitHeight + 4
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: root.colors["border"]

        Row {
            id: toggles
            anchors.centerIn: parent
            spacing: 4
            Repeater {
                model: root.filtersModel.toggles
                delegate: Rectangle {
                    id: toggle
                    required property var modelData
                    readonly property bool selected: modelData.value === root.filtersModel.placement
                    readonly property var roles: root.filtersModel.segmentRoles(
                        selected, hover.containsMouse, activeFocus && root.filtersModel.keyboardInput)
                    objectName: modelData.id
                    activeFocusOnTab: true
                    implicitWidth: label.implicitWidth + 20
                    implicitHeight: 26
                    radius: 4
                    color: root.colors[roles.background] ?? "transparent"
                    border.width: roles.border === "" ? 0 : 1
                    border.color: root.colors[roles.border] ?? "transparent"
                    Keys.onSpacePressed: root.filtersModel.clickPlacement(modelData.value)
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: toggle.modelData.label
                        textFormat: Text.PlainText
                        font.family: root.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: root.colors[toggle.roles.text]
                    }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.filtersModel.clickPlacement(toggle.modelData.value)
                    }
                }
            }
        }
    }

    TextField {
        id: search
        objectName: "match-search"
        Layout.fillWidth: true
        placeholderText: root.filtersModel.placeholder
        placeholderTextColor: root.colors["muted.foreground"]
        text: root.filtersModel.searchText
        color: root.colors["foreground"]
        font.family: root.fontFamily
        font.pixelSize: 14
        onTextEdited: root.filtersModel.editSearch(text)
        background: Rectangle {
            implicitHeight: 32
            radius: 6
            color: root.colors["muted.background"]
            border.width: 1
            border.color: search.activeFocus ? root.colors["ring"] : root.colors["input.border"]
        }
    }
}
