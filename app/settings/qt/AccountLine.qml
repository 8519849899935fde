import QtQuick
import Tallyhorn.Theme
import Tallyhorn.Settings

// One account: its label on the left; on the right the client's note and "Supprimer".
Item {
    id: line

    required property var modelData
    property KeyFormModel form

    height: Math.max(label.implicitHeight, actions.height)

    Text {
        id: label
        objectName: "account-label-" + line.modelData.number
        anchors.left: parent.left
        anchors.right: actions.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: line.modelData.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.foreground
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: line.modelData.client
            text: "Compte connecté au client"
            textFormat: Text.PlainText
            color: Theme.mutedForeground
        }
        SettingsButton {
            objectName: "delete-account-" + line.modelData.number
            text: "Supprimer"
            enabled: line.form !== null && !line.modelData.client && !line.form.accountsBusy
            onClicked: line.form.deleteAccount(line.modelData.number)
        }
    }
}
