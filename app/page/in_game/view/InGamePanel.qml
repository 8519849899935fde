import QtQuick
import Tallyhorn.InGame

// The two sections side by side, sharing the width equally; the second wraps below the first
// when the width does not hold two of 280 px and the gap.
Flow {
    id: panel
    required property InGameView view
    readonly property bool sideBySide: width >= 2 * 280 + 12
    readonly property real sectionWidth: sideBySide ? (width - 12) / 2 : width

    spacing: 12

    InGameSection {
        objectName: "in-game-record"
        view: panel.view
        width: panel.sectionWidth
        title: panel.view.recordTitle
        rows: panel.view.recordRows
    }
    InGameSection {
        objectName: "in-game-recent"
        view: panel.view
        width: panel.sectionWidth
        title: panel.view.recentTitle
        rows: panel.view.recentRows
        notice: panel.view.recentNotice
        matchRows: true
    }
}
