import QtQuick
import Tallyhorn.InGame

// The in-game tab: the page column (up to 1264 px, centred) with the banner the page gives,
// then the statistics notice or the panel, in a vertical scroller.
Flickable {
    id: page
    objectName: "in-game"
    required property InGameView view
    property Component banner: null

    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        width: Math.min(page.width, 1264)
        x: (page.width - width) / 2
        spacing: 12
        Loader {
            objectName: "in-game-banner"
            width: column.width
            active: page.banner !== null
            sourceComponent: page.banner
        }
        Text {
            objectName: "in-game-notice"
            visible: page.view.kind === 1
            width: column.width
            text: page.view.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: page.view.mutedForeground
            font.family: "Inter Variable"
            font.pixelSize: 14
        }
        Loader {
            objectName: "in-game-panel"
            width: column.width
            active: page.view.kind === 2
            // The lint resolves this file's ids inside its components only for bound
            // components, which Qt 6.4's Loader cannot make: the checks of unqualified names
            // pause there.
            // qmllint disable unqualified
            sourceComponent: InGamePanel {
                width: column.width
                view: page.view
            }
            // qmllint enable unqualified
        }
    }
}
