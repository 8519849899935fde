import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.Accounts

// The account select of the page header: the shown account (or the placeholder), and a list of
// the accounts in their groups under a search box. Locked while a champion select or a game runs.
AbstractButton {
    id: select
    required property AccountsModel accountsModel
    readonly property var colors: accountsModel.palette.colors
    property string fontFamily: "Inter Variable"
    readonly property alias popup: list

    objectName: "account"
    implicitWidth: 260
    implicitHeight: 32
    enabled: !accountsModel.disabled
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    onClicked: list.open()
    Keys.onSpacePressed: list.open()
    Keys.onDownPressed: list.open()

    contentItem: Text {
        leftPadding: 10
        rightPadding: 28
        text: select.accountsModel.currentLabel !== "" ? select.accountsModel.currentLabel
                                                       : select.accountsModel.placeholder
        textFormat: Text.PlainText
        font.family: select.fontFamily
        font.pixelSize: 14
        color: select.accountsModel.currentLabel !== "" && select.enabled
               ? select.colors["foreground"] : select.colors["muted.foreground"]
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 6
        opacity: select.enabled ? 1 : 0.6
        color: select.hovered ? select.colors["button.hover.background"]
                              : select.colors["button.background"]
        border.width: 1
        border.color: select.visualFocus ? select.colors["ring"] : select.colors["input.border"]
    }
    Icon {
        x: select.width - width - 8
        y: (select.height - height) / 2
        width: 14
        height: 14
        name: "chevrons-up-down"
        color: select.colors["muted.foreground"]
    }

    Popup {
        id: list
        objectName: "account-list"
        y: select.height + 4
        width: Math.max(select.width, 150)
        padding: 4
        focus: true
        onOpened: {
            search.text = "";
            select.accountsModel.search("");
            search.forceActiveFocus();
        }
        background: Rectangle {
            radius: 6
            color: select.colors["popover.background"]
            border.width: 1
            border.color: select.colors["border"]
        }
        Column {
            width: list.availableWidth
            spacing: 4
            TextField {
                id: search
                objectName: "account-search"
                width: parent.width
                placeholderText: "Rechercher"
                placeholderTextColor: select.colors["muted.foreground"]
                color: select.colors["foreground"]
                font.family: select.fontFamily
                font.pixelSize: 14
                onTextEdited: select.accountsModel.search(text)
                background: Rectangle {
                    implicitHeight: 30
                    radius: 4
                    color: select.colors["muted.background"]
                    border.width: 1
                    border.color: search.activeFocus ? select.colors["ring"]
                                                     : select.colors["input.border"]
                }
            }
            ListView {
                id: entries
                width: parent.width
                height: Math.min(contentHeight, 320)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: select.accountsModel.entries
                // qmllint disable unqualified
                delegate: AbstractButton {
                    id: row
                    required property var modelData
                    readonly property bool heading: modelData.header
                    objectName: heading ? "" : "account-item-" + modelData.key
                    width: ListView.view.width
                    implicitHeight: heading ? 26 : 30
                    enabled: !heading
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        list.close();
                        select.accountsModel.choose(row.modelData.key);
                    }
                    contentItem: Text {
                        leftPadding: 8
                        topPadding: row.heading ? 6 : 0
                        text: row.heading ? row.modelData.title : row.modelData.label
                        textFormat: Text.PlainText
                        font.family: select.fontFamily
                        font.pixelSize: row.heading ? 12 : 14
                        font.weight: row.heading ? Font.Medium : Font.Normal
                        color: row.heading ? select.colors["muted.foreground"]
                                           : select.colors["popover.foreground"]
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    background: Rectangle {
                        radius: 4
                        color: row.heading ? "transparent"
                             : row.hovered ? select.colors["list.hover.background"]
                             : row.modelData.current ? select.colors["list.active.background"]
                             : "transparent"
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
