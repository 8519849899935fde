import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.Settings

// The settings view: the first-run key screen or the settings screen, centred in the window.
Rectangle {
    id: root

    required property KeyFormModel form

    color: Theme.background

    // Centred while it fits; scrolls when the window is shorter than the screen.
    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.height + 32)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            anchors.centerIn: parent
            width: Math.min(520, root.width)
            leftPadding: 16
            rightPadding: 16
            spacing: 12

            readonly property real innerWidth: width - leftPadding - rightPadding

            Text {
                objectName: "key-form-title"
                width: column.innerWidth
                text: root.form.title
                textFormat: Text.PlainText
                color: Theme.foreground
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }

            // The preferences and accounts sections of the settings screen.
            Column {
                objectName: "settings-sections"
                width: column.innerWidth
                visible: !root.form.firstRun
                spacing: 12

                PreferencesSection {
                    width: parent.width
                    form: root.form
                }
                AccountsSection {
                    width: parent.width
                    form: root.form
                }
            }

            Text {
                objectName: "key-description"
                width: column.innerWidth
                text: root.form.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.mutedForeground
            }

            Rectangle {
                width: column.innerWidth
                height: 36
                radius: 6
                color: Theme.mutedBackground
                border.width: 1
                border.color: keyInput.activeFocus ? Theme.ring : Theme.inputBorder

                TextField {
                    id: keyInput
                    objectName: "key-input"
                    anchors.left: parent.left
                    anchors.right: reveal.left
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 10
                    rightPadding: 6
                    background: null
                    color: Theme.foreground
                    placeholderText: root.form.placeholder
                    placeholderTextColor: Theme.mutedForeground
                    selectionColor: Theme.selectionBackground
                    selectedTextColor: Theme.foreground
                    echoMode: reveal.checked ? TextInput.Normal : TextInput.Password
                    text: root.form.keyInput
                    onTextEdited: root.form.keyInput = text
                    Keys.onReturnPressed: root.form.save()
                    Keys.onEnterPressed: root.form.save()
                }

                // Shows or masks the typed key.
                AbstractButton {
                    id: reveal
                    objectName: "key-reveal"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 34
                    checkable: true
                    focusPolicy: Qt.TabFocus
                    contentItem: Item {
                        Icon {
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            name: "eye-off"
                            color: reveal.checked ? Theme.link : Theme.mutedForeground
                        }
                    }
                    background: null
                }
            }

            Text {
                objectName: "key-message"
                width: column.innerWidth
                visible: root.form.keyMessage.length > 0
                text: root.form.keyMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.dangerBackground
            }

            Row {
                spacing: 8

                Button {
                    id: save
                    objectName: "save"
                    leftPadding: 14
                    rightPadding: 14
                    text: root.form.saveLabel
                    enabled: !root.form.saving
                    onClicked: root.form.save()
                    contentItem: Text {
                        text: save.text
                        textFormat: Text.PlainText
                        color: Theme.primaryForeground
                        font.weight: Font.Medium
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitHeight: 34
                        radius: 6
                        color: save.pressed ? Theme.primaryActiveBackground
                                            : save.hovered ? Theme.primaryHoverBackground
                                                           : Theme.primaryBackground
                        opacity: save.enabled ? 1 : 0.6
                    }
                }

                Button {
                    id: back
                    objectName: "back"
                    leftPadding: 14
                    rightPadding: 14
                    visible: root.form.showsBack
                    text: root.form.backLabel
                    onClicked: root.form.back()
                    contentItem: Text {
                        text: back.text
                        textFormat: Text.PlainText
                        color: Theme.foreground
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitHeight: 34
                        radius: 6
                        color: back.pressed ? Theme.secondaryActiveBackground
                                            : back.hovered ? Theme.secondaryHoverBackground
                                                           : Theme.secondaryBackground
                        border.width: 1
                        border.color: Theme.border
                    }
                }
            }
        }
    }
}
