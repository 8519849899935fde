import QtQuick
import Tallyhorn.Settings

// A horizontal choice of up to three exclusive items; item i is named "{objectName}-{i}". A
// click reports the index; the selection always shows `selectedIndex`.
Row {
    id: group

    property var labels: []
    property int selectedIndex: 0
    signal chosen(int index)

    spacing: 4

    SegmentItem {
        objectName: group.objectName + "-0"
        visible: group.labels.length > 0
        text: visible ? group.labels[0] : ""
        selected: group.selectedIndex === 0
        onClicked: group.chosen(0)
    }
    SegmentItem {
        objectName: group.objectName + "-1"
        visible: group.labels.length > 1
        text: visible ? group.labels[1] : ""
        selected: group.selectedIndex === 1
        onClicked: group.chosen(1)
    }
    SegmentItem {
        objectName: group.objectName + "-2"
        visible: group.labels.length > 2
        text: visible ? group.labels[2] : ""
        selected: group.selectedIndex === 2
        onClicked: group.chosen(2)
    }
}
