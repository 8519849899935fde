import QtQuick
import Tallyhorn.Settings

// A horizontal radio group of up to three exclusive radios; radio i is named
// "{objectName}-{i}". A click reports the index; the checked radio always shows `selectedIndex`,
// so a refused change shows as unchanged.
Row {
    id: group

    property var labels: []
    property int selectedIndex: 0
    signal chosen(int index)

    spacing: 16

    SettingsRadio {
        objectName: group.objectName + "-0"
        visible: group.labels.length > 0
        text: visible ? group.labels[0] : ""
        checked: group.selectedIndex === 0
        onClicked: group.chosen(0)
    }
    SettingsRadio {
        objectName: group.objectName + "-1"
        visible: group.labels.length > 1
        text: visible ? group.labels[1] : ""
        checked: group.selectedIndex === 1
        onClicked: group.chosen(1)
    }
    SettingsRadio {
        objectName: group.objectName + "-2"
        visible: group.labels.length > 2
        text: visible ? group.labels[2] : ""
        checked: group.selectedIndex === 2
        onClicked: group.chosen(2)
    }
}
