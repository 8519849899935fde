import QtQuick
import QtQuick.Controls.Basic

// A search box of the page: each edit hands the whole text to the page, Enter is reported too
// (the page ignores it); Escape empties the box like an edit.
TextField {
    id: box
    required property var colors
    required property string query
    property string fontFamily: "Inter Variable"

    signal edited(string text)
    signal enterPressed()

    text: box.query
    font.family: box.fontFamily
    font.pixelSize: 14
    color: box.colors["foreground"]
    placeholderTextColor: box.colors["muted.foreground"]
    selectByMouse: true
    leftPadding: 10
    rightPadding: 10
    onTextEdited: box.edited(box.text)
    onAccepted: box.enterPressed()
    Keys.onEscapePressed: {
        if (box.text.length === 0) return;
        box.clear();
        box.edited("");
    }
    background: Rectangle {
        implicitHeight: 32
        implicitWidth: 260
        radius: 6
        color: box.colors["background"]
        border.width: 1
        border.color: box.activeFocus ? box.colors["ring"] : box.colors["input.border"]
    }
}
