import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Accounts

// The friend form under the header: the Riot ID input, "Annuler", the search under way, the error
// of the last attempt and, for a missing Riot API key, the way to the settings. Escape anywhere
// inside closes it. Items wrap: 12 px between items, 8 px between lines.
FocusScope {
    id: form
    required property AccountsModel accountsModel
    readonly property var colors: accountsModel.palette.colors
    property string fontFamily: "Inter Variable"

    objectName: "friend-form"
    visible: accountsModel.formOpen
    implicitHeight: visible ? flow.implicitHeight : 0
    Keys.onEscapePressed: form.accountsModel.cancel()

    Connections {
        target: form.accountsModel
        function onFocusRequested() { input.forceActiveFocus(); }
    }

    // Flow has one spacing for both directions: 8 px, and each item but the input carries 4 px
    // more on its left.
    Flow {
        id: flow
        width: form.width
        spacing: 8

        TextField {
            id: input
            objectName: "riot-id-input"
            width: 260
            focus: true
            placeholderText: form.accountsModel.riotIdPlaceholder
            placeholderTextColor: form.colors["muted.foreground"]
            text: form.accountsModel.riotIdText
            color: form.colors["foreground"]
            font.family: form.fontFamily
            font.pixelSize: 14
            onTextEdited: form.accountsModel.editRiotId(text)
            Keys.onReturnPressed: form.accountsModel.submit()
            Keys.onEnterPressed: form.accountsModel.submit()
            background: Rectangle {
                implicitHeight: 32
                radius: 6
                color: form.colors["background"]
                border.width: 1
                border.color: input.activeFocus ? form.colors["ring"] : form.colors["input.border"]
            }
        }
        Item {
            width: cancel.implicitWidth + 4
            height: 32
            FormButton {
                id: cancel
                objectName: "friend-cancel"
                x: 4
                height: 32
                colors: form.colors
                fontFamily: form.fontFamily
                text: form.accountsModel.cancelLabel
                onClicked: form.accountsModel.cancel()
            }
        }
        Item {
            visible: form.accountsModel.busy
            width: busyText.implicitWidth + 4
            height: 32
            Text {
                id: busyText
                objectName: "friend-busy"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: form.accountsModel.searchingText
                textFormat: Text.PlainText
                font.family: form.fontFamily
                font.pixelSize: 14
                color: form.colors["muted.foreground"]
            }
        }
        Item {
            visible: form.accountsModel.error !== ""
            width: errorText.implicitWidth + 4
            height: 32
            Text {
                id: errorText
                objectName: "friend-error"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: form.accountsModel.error
                textFormat: Text.PlainText
                font.family: form.fontFamily
                font.pixelSize: 14
                color: form.colors["danger.background"]
            }
        }
        Item {
            visible: form.accountsModel.settingsButton
            width: settings.implicitWidth + 4
            height: 32
            FormButton {
                id: settings
                objectName: "friend-settings"
                x: 4
                height: 32
                colors: form.colors
                fontFamily: form.fontFamily
                text: form.accountsModel.settingsLabel
                onClicked: form.accountsModel.openSettings()
            }
        }
    }
}
