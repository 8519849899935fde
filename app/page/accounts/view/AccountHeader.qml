import QtQuick
import Tallyhorn.Accounts

// The header's account part: the account select, then "Non mis à jour" when the shown data may
// lag behind (the session account is not the one the watch keeps up to date).
Row {
    id: header
    required property AccountsModel accountsModel
    property string fontFamily: "Inter Variable"
    readonly property alias select: accountSelect
    spacing: 12

    AccountSelect {
        id: accountSelect
        anchors.verticalCenter: parent.verticalCenter
        accountsModel: header.accountsModel
        fontFamily: header.fontFamily
    }
    Text {
        objectName: "account-not-updated"
        anchors.verticalCenter: parent.verticalCenter
        visible: header.accountsModel.notUpdated
        text: header.accountsModel.notUpdatedText
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        font.family: header.fontFamily
        font.pixelSize: 14
        color: header.accountsModel.palette.colors["muted.foreground"]
    }
}
