import QtQuick
import Tallyhorn.Theme
import Tallyhorn.Settings

// One account: its label on the left; on the right the client's note and "Supprimer". Short of
// room, the note gives way first; the label is elided only when it alone does not fit
// (AccountLines.fit).
Item {
    id: line

    required property var modelData
    property KeyFormModel form
    readonly property var fit: AccountLines.fit(width, label.implicitWidth,
        line.modelData.client ? note.implicitWidth : 0, button.implicitWidth)

    height: Math.max(label.implicitHeight, actions.height)

    Text {
        id: label
        objectName: "account-label-" + line.modelData.number
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: line.fit.labelWidth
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
            id: note
            objectName: "client-note-" + line.modelData.number
            anchors.verticalCenter: parent.verticalCenter
            visible: line.modelData.client && line.fit.noteShown
            width: line.fit.noteWidth
            text: "Compte connecté au client"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.mutedForeground
        }
        SettingsButton {
            id: button
            objectName: "delete-account-" + line.modelData.number
            text: "Supprimer"
            enabled: line.form !== null && !line.modelData.client && !line.form.accountsBusy
            onClicked: line.form.deleteAccount(line.modelData.number)
        }
    }
}
