import QtQuick
import QtQuick.Layouts
import Tallyhorn.Accounts

// The header's account part: the account select (260 px, down to 150 px when the header is
// short of room), then "Non mis à jour" when the shown data may lag behind (the session account
// is not the one the watch keeps up to date).
RowLayout {
    id: header
    required property AccountsModel accountsModel
    readonly property var colors: accountsModel.palette.colors
    property string fontFamily: "Inter Variable"
    readonly property alias select: accountSelect
    // The width below which the part no longer fits: the select at its minimum and the label.
    readonly property real minimumWidth: 150 + (notUpdated.visible ? spacing + notUpdated.implicitWidth : 0)
    objectName: "account-header"
    spacing: 12

    AccountSelect {
        id: accountSelect
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        Layout.preferredWidth: 260
        Layout.maximumWidth: 260
        Layout.minimumWidth: 150
        accountsModel: header.accountsModel
        fontFamily: header.fontFamily
    }
    Text {
        id: notUpdated
        objectName: "account-not-updated"
        Layout.alignment: Qt.AlignVCenter
        visible: header.accountsModel.notUpdated
        text: header.accountsModel.notUpdatedText
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        font.family: header.fontFamily
        font.pixelSize: 14
        color: header.colors["muted.foreground"]
    }
}
