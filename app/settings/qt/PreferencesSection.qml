import QtQuick
import Tallyhorn.Theme
import Tallyhorn.Settings

// The preferences of the settings screen: launch at logon, close to tray, the recap at match
// end, the theme, the update channel with the update controls, and the section's message.
Column {
    id: section

    required property KeyFormModel form

    spacing: 12

    Column {
        width: section.width
        spacing: 4

        SettingsCheckBox {
            objectName: "launch-at-logon"
            width: section.width
            text: "Lancer à l’ouverture de session"
            value: section.form.launchAtLogon
            enabled: section.form.logonAvailable
            onWanted: on => section.form.setLaunchAtLogon(on)
        }
        Text {
            objectName: "launch-at-logon-note"
            visible: !section.form.logonAvailable
            text: "Réservé à la version installée."
            textFormat: Text.PlainText
            color: Theme.mutedForeground
        }
    }

    SettingsCheckBox {
        objectName: "close-to-tray"
        width: section.width
        text: "Fermer dans la zone de notification"
        value: section.form.closeToTray
        onWanted: on => section.form.setCloseToTray(on)
    }

    Column {
        width: section.width
        spacing: 4

        SettingsCheckBox {
            objectName: "open-recap-at-match-end"
            width: section.width
            text: "Ouvrir le récapitulatif en fin de Partie"
            value: section.form.openRecapAtMatchEnd
            onWanted: on => section.form.setOpenRecapAtMatchEnd(on)
        }
        Text {
            width: section.width
            text: "À la fin d’une Partie Arena, « Parties » l’affiche, sans mettre la fenêtre au premier plan. Désactivé, le Défi reste affiché."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.mutedForeground
        }
    }

    Column {
        width: section.width
        spacing: 4

        Text {
            text: "Thème"
            textFormat: Text.PlainText
            color: Theme.foreground
        }
        RadioGroup {
            objectName: "theme"
            labels: section.form.themeLabels
            selectedIndex: section.form.themeIndex
            onChosen: index => section.form.chooseTheme(index)
        }
    }

    Column {
        width: section.width
        spacing: 4

        Text {
            text: "Mises à jour"
            textFormat: Text.PlainText
            color: Theme.foreground
        }
        RadioGroup {
            objectName: "update-channel"
            labels: section.form.channelLabels
            selectedIndex: section.form.channelIndex
            onChosen: index => section.form.chooseUpdateChannel(index)
        }
        Row {
            topPadding: 4
            SettingsButton {
                objectName: "check-update"
                text: "Rechercher une mise à jour"
                enabled: !section.form.checking
                onClicked: section.form.checkUpdate()
            }
        }
        // At most two lines.
        Text {
            objectName: "update-line-0"
            width: section.width
            visible: section.form.updateLines.length > 0
            text: visible ? section.form.updateLines[0] : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.mutedForeground
        }
        Text {
            objectName: "update-line-1"
            width: section.width
            visible: section.form.updateLines.length > 1
            text: visible ? section.form.updateLines[1] : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.mutedForeground
        }
        Row {
            visible: section.form.showsRestart
            topPadding: 4
            SettingsButton {
                objectName: "restart"
                text: "Redémarrer"
                onClicked: section.form.restart()
            }
        }
    }

    Text {
        objectName: "preferences-message"
        width: section.width
        visible: section.form.preferencesMessage.length > 0
        text: section.form.preferencesMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.dangerBackground
    }
}
