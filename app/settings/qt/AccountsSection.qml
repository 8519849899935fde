import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.Settings

// The stored accounts, own and followed, each with its "Supprimer"; the confirmation of a
// previewed deletion; the section's message.
Column {
    id: section

    required property KeyFormModel form

    spacing: 4

    Text {
        text: "Comptes"
        textFormat: Text.PlainText
        color: Theme.foreground
    }

    Flickable {
        id: list
        objectName: "accounts"
        width: section.width
        height: Math.min(180, groups.height)
        contentHeight: groups.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Column {
            id: groups
            width: list.width - (list.contentHeight > list.height ? 10 : 0)
            spacing: 8

            AccountGroup {
                width: groups.width
                form: section.form
                title: "Vos Comptes"
                lines: section.form.ownAccounts
            }
            AccountGroup {
                width: groups.width
                form: section.form
                title: "Vos Amis"
                lines: section.form.followedAccounts
            }
        }
    }

    Column {
        objectName: "delete-confirmation"
        width: section.width
        visible: section.form.deletionQuestion.length > 0
        spacing: 8
        topPadding: 4

        Text {
            objectName: "deletion-question"
            width: section.width
            text: section.form.deletionQuestion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.foreground
        }
        Text {
            objectName: "deletion-warning"
            width: section.width
            visible: section.form.deletionLosesClientData
            text: "Les détails venus du client League ne pourront pas être récupérés."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.mutedForeground
        }
        Row {
            spacing: 8
            SettingsButton {
                objectName: "confirm-delete"
                text: "Supprimer"
                danger: true
                enabled: !section.form.accountsBusy
                onClicked: section.form.confirmDelete()
            }
            SettingsButton {
                objectName: "cancel-delete"
                text: "Annuler"
                enabled: !section.form.accountsBusy
                onClicked: section.form.cancelDelete()
            }
        }
    }

    Text {
        objectName: "accounts-message"
        width: section.width
        visible: section.form.accountsMessage.length > 0
        text: section.form.accountsMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.dangerBackground
    }
}
