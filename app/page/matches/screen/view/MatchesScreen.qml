import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallyhorn.ViewKit
import Tallyhorn.Theme
import Tallyhorn.MatchList
import Tallyhorn.MatchFilters
import Tallyhorn.Recap
import Tallyhorn.MatchesScreen

// The matches screen: the banner, then the stored matches (filters and list) beside the recap of
// the selected match from 900 px of width; below that one column where the list opens over the
// recap behind the "Parties" button.
Flickable {
    id: screen
    objectName: "matches"
    required property MatchesScreenModel screenModel
    // The home banner, drawn by the page above the body.
    property Component banner: null
    readonly property var colors: screenModel.palette.colors
    property string fontFamily: "Inter Variable"

    clip: true
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight)
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    // The layout follows the window's width, not the screen's own.
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    onWindowWidthChanged: screenModel.width = windowWidth
    Component.onCompleted: screenModel.width = windowWidth

    // The lint resolves this file's ids inside its components only for bound components, which
    // Qt 6.4's Loader cannot make: the checks of unqualified names pause there.
    // qmllint disable unqualified
    component Notice: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: screen.fontFamily
        font.pixelSize: 14
        color: screen.colors["muted.foreground"]
    }
    component ErrorText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: screen.fontFamily
        font.pixelSize: 14
        color: screen.colors["danger.background"]
    }

    component ListPane: ColumnLayout {
        objectName: "matches-list-pane"
        spacing: 8
        MatchFilterBlock {
            Layout.fillWidth: true
            filtersModel: screen.screenModel.filtersModel
            fontFamily: screen.fontFamily
        }
        Rectangle {
            objectName: "match-list-area"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            radius: screen.screenModel.themeRadius
            clip: true
            color: screen.colors["background"]
            border.width: 1
            border.color: screen.colors["border"]
            MatchList {
                anchors.fill: parent
                listModel: screen.screenModel.listModel
                fontFamily: screen.fontFamily
            }
            NoMatchingMatches { filtersModel: screen.screenModel.filtersModel }
        }
    }

    component DetailPane: Item {
        id: detail
        // Only the pane of the layout in use holds a recap view.
        property bool shown: false
        objectName: "matches-detail-pane"
        Loader {
            anchors.fill: parent
            active: detail.shown && screen.screenModel.detailKind === "recap"
                    && screen.screenModel.recapModel !== null
            sourceComponent: Component {
                RecapPane {
                    paneModel: screen.screenModel.recapModel
                    fontFamily: screen.fontFamily
                }
            }
        }
        Column {
            visible: screen.screenModel.detailKind !== "recap"
            width: parent.width
            rightPadding: 8
            spacing: 16
            Notice {
                objectName: screen.screenModel.detailKind === "missing" ? "recap-missing"
                                                                         : "recap-loading"
                visible: screen.screenModel.detailKind === "loading"
                         || screen.screenModel.detailKind === "missing"
                width: parent.width - 8
                text: screen.screenModel.detailText
            }
            ErrorText {
                visible: screen.screenModel.detailKind === "failed"
                width: parent.width - 8
                text: screen.screenModel.detailText
            }
        }
    }
    // qmllint enable unqualified

    // The body is placed with anchors, not nested layouts: this screen is built hidden and its
    // layout flips between wide and narrow while hidden, and a nested layout left dirty there
    // is not arranged again once shown (Qt 6.4), leaving its panes at a stale size.
    Item {
        id: column
        width: screen.width
        height: screen.contentHeight
        implicitHeight: body.y + Math.max(240, body.implicitContentHeight)

        Loader {
            id: bannerLoader
            objectName: "matches-banner"
            width: parent.width
            active: screen.banner !== null
            sourceComponent: screen.banner
        }

        Item {
            id: body
            objectName: "matches-body"
            y: bannerLoader.active ? bannerLoader.height + 12 : 0
            width: parent.width
            height: Math.max(240, parent.height - y)
            readonly property real implicitContentHeight:
                (errorLine.visible ? errorLine.implicitHeight + 12 : 0)
                + (notice.visible ? notice.implicitHeight : 0)
                + (loadError.visible ? loadError.implicitHeight : 0)

            ErrorText {
                id: errorLine
                objectName: "matches-error"
                width: parent.width
                visible: screen.screenModel.errorLine
                text: screen.screenModel.errorText
            }

            // The content: a notice, the load error or the panes.
            Item {
                id: content
                anchors.fill: parent
                anchors.topMargin: errorLine.visible ? errorLine.height + 12 : 0

                Notice {
                    id: notice
                    objectName: "matches-notice"
                    width: parent.width
                    visible: screen.screenModel.content === "notice"
                    text: screen.screenModel.notice
                }
                ErrorText {
                    id: loadError
                    objectName: "matches-load-error"
                    width: parent.width
                    visible: screen.screenModel.content === "error"
                    text: screen.screenModel.errorText
                }

                // Wide: the list pane, then the detail pane.
                RowLayout {
                    objectName: "matches-wide"
                    visible: screen.screenModel.content === "panes" && screen.screenModel.wide
                    anchors.fill: parent
                    spacing: 12
                    Loader {
                        Layout.preferredWidth: 320
                        Layout.maximumWidth: 320
                        Layout.fillHeight: true
                        active: parent.visible && screen.screenModel.listPane
                        sourceComponent: Component { ListPane {} }
                    }
                    DetailPane {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumWidth: 0
                        shown: parent.visible
                    }
                }

                // Narrow: the toggle, then the detail with the list over it while open.
                Item {
                    id: narrow
                    objectName: "matches-narrow"
                    visible: screen.screenModel.content === "panes" && !screen.screenModel.wide
                    anchors.fill: parent

                    Rectangle {
                        id: toggle
                        objectName: "matches-list-toggle"
                        activeFocusOnTab: narrow.visible
                        width: toggleRow.implicitWidth + 24
                        height: toggleRow.implicitHeight + 8
                        radius: 6
                        color: toggleHover.containsMouse ? screen.colors["accent.background"]
                                                         : "transparent"
                        border.width: 1
                        border.color: toggle.activeFocus && screen.screenModel.keyboardInput
                                      ? screen.colors["ring"] : screen.colors["border"]
                        Keys.onReturnPressed: screen.screenModel.toggleListPane()
                        Keys.onSpacePressed: screen.screenModel.toggleListPane()
                        Row {
                            id: toggleRow
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: screen.screenModel.toggleLabel
                                textFormat: Text.PlainText
                                font.family: screen.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: toggleHover.containsMouse
                                       ? screen.colors["accent.foreground"]
                                       : screen.colors["foreground"]
                            }
                            Icon {
                                objectName: "toggle-chevron"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                name: screen.screenModel.toggleIcon
                                color: toggleHover.containsMouse
                                       ? screen.colors["accent.foreground"]
                                       : screen.colors["foreground"]
                            }
                        }
                        MouseArea {
                            id: toggleHover
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: screen.screenModel.toggleListPane()
                        }
                    }

                    Item {
                        anchors.top: toggle.bottom
                        anchors.topMargin: 8
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        DetailPane {
                            anchors.fill: parent
                            shown: narrow.visible
                        }
                        Loader {
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            width: Math.min(320, parent.width)
                            active: narrow.visible && screen.screenModel.listPane
                            // qmllint disable unqualified
                            sourceComponent: Component {
                                Rectangle {
                                    color: screen.colors["background"]
                                    ListPane { anchors.fill: parent }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }
    }
}
