import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Theme
import Tallyhorn.ViewKit
import Tallyhorn.PageFrame
import Tallyhorn.Statistics
import Tallyhorn.ChampSelect
import Tallyhorn.HomePage
import Tallyhorn.MatchesScreen
import Tallyhorn.InGame
import Tallyhorn.Accounts
import Tallyhorn.Page

// The main window's page: the header row (tab bar and account select on the left, the status
// line on the right, wrapping below when the row is too narrow), the friend form when it is
// open, the notices, then the body of the shown page kind with the fade overlay over it; the
// stage backdrop of a champion-select deal stands over everything.
PageFrameItem {
    id: root
    required property PageHost host
    readonly property var colors: root.host.palette.colors

    objectName: "page-view"
    // The type information of this module lacks the host's base type, which the engine knows.
    source: root.host // qmllint disable type
    dark: Theme.dark

    Rectangle {
        anchors.fill: parent
        color: root.background
    }

    Column {
        id: column
        objectName: "page-root"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Item {
            id: header
            objectName: "page-header"
            // Where the account part and the status line go (LineFit.pageHeader).
            readonly property var placement: LineFit.pageHeader(
                header.width, tabs.width, accountHeader.minimumWidth, accountHeader.implicitWidth,
                right.width)
            readonly property bool wrapped: placement.statusBelow
            width: column.width
            height: header.wrapped ? left.height + 8 + right.height
                                   : Math.max(left.height, right.height)

            // The tabs, then the account part on their line, its select shrinking from 260 px
            // down to 150 px to fit the header; on a header too narrow for that, the account
            // part goes on a line of its own below the tabs, as wide as that line allows.
            Item {
                id: left
                objectName: "page-header-left"
                readonly property bool below: header.placement.accountBelow
                y: header.wrapped ? 0 : (header.height - left.height) / 2
                width: header.placement.leftWidth
                height: left.below ? tabs.height + 8 + accountSlot.height
                                   : Math.max(tabs.height, accountSlot.height)

                TabBar {
                    id: tabs
                    y: left.below ? 0 : (left.height - height) / 2
                    frame: root
                }
                // The account select and its "not updated" label.
                Item {
                    id: accountSlot
                    objectName: "account-slot"
                    x: left.below ? 0 : tabs.width + 12
                    y: left.below ? tabs.height + 8 : (left.height - height) / 2
                    width: accountHeader.width
                    height: accountHeader.height
                    AccountHeader {
                        id: accountHeader
                        width: header.placement.accountWidth
                        accountsModel: root.host.accounts
                    }
                }
            }

            Row {
                id: right
                objectName: "page-header-right"
                x: header.wrapped ? 0 : header.width - right.width
                y: header.wrapped ? left.height + 8 : (header.height - right.height) / 2
                spacing: 12

                Text {
                    objectName: "status-line"
                    text: root.host.statusText
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    font.family: "Inter Variable"
                    font.pixelSize: 14
                    color: root.colors["muted.foreground"]
                }
            }
        }

        // The friend form, while it is open.
        Item {
            objectName: "friend-form-slot"
            width: column.width
            height: childrenRect.height
            visible: root.host.accounts.formOpen
            FriendForm {
                width: parent.width
                accountsModel: root.host.accounts
            }
        }

        Column {
            objectName: "notices"
            width: column.width
            spacing: 4
            visible: root.host.notices.length > 0

            // The delegate reaches the file's ids; a bound component cannot be used here, where
            // a Loader of another file instantiates this file's sort control.
            // qmllint disable unqualified
            Repeater {
                model: root.host.notices
                delegate: PageAlert {
                    required property var modelData
                    objectName: modelData.id
                    width: column.width
                    message: modelData.message
                    tone: modelData.tone
                    iconName: modelData.iconName
                    colors: root.colors
                }
            }
            // qmllint enable unqualified
        }

        Item {
            id: body
            objectName: "page-body"
            width: column.width
            height: column.height - body.y
            clip: true

            // Only the shown kind follows the body's size: a hidden kind keeps its last size, so
            // its layouts are not redone each time a notice or the window changes the body. The
            // view of a kind other than the home page is built the first time it is shown (the
            // host's reached kinds): the first frame and the memory of a start on the home page
            // hold none of them.
            readonly property list<Item> kinds: [homePage, statisticsPage, matchesPage,
                                                 champSelectPage, inGamePage]
            function fit(kind: Item) {
                kind.width = body.width
                kind.height = body.height
            }
            function fitShown() {
                const kind = root.host.shownKind
                if (kind >= 0 && kind < body.kinds.length)
                    body.fit(body.kinds[kind])
            }
            onWidthChanged: body.fitShown()
            onHeightChanged: body.fitShown()
            Component.onCompleted: {
                for (let i = 0; i < body.kinds.length; ++i)
                    body.fit(body.kinds[i])
            }
            // The type information of this module lacks the host's base type (see `source`).
            Connections {
                target: root.host // qmllint disable type
                function onChanged() { body.fitShown() }
            }

            HomePage {
                id: homePage
                objectName: "home-page"
                visible: root.host.shownKind === 0
                view: root.host.home
            }

            // The kinds' components reach the file's ids (see the notices' delegate above).
            // qmllint disable unqualified
            Item {
                id: statisticsPage
                objectName: "statistics-page"
                visible: root.host.shownKind === 1
                // The page fills the body; a body lower than the page with its table at its
                // minimum height scrolls, with the page scrollbar beside it.
                Loader {
                    anchors.fill: parent
                    active: (root.host.reachedKinds & (1 << 1)) !== 0
                    sourceComponent: Item {
                        Flickable {
                            id: statisticsScroller
                            objectName: "statistics-scroller"
                            // Whether the page scrolls, beside the scrollbar's gutter.
                            readonly property var placement: LineFit.scroller(
                                statistics.implicitHeight, height, 16)
                            readonly property bool scrolls: placement.scrolls
                            anchors.fill: parent
                            anchors.rightMargin: placement.gutter
                            contentWidth: width
                            contentHeight: placement.contentHeight
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true
                            StatisticsPage {
                                id: statistics
                                width: statisticsScroller.width
                                height: statisticsScroller.contentHeight
                                pageModel: root.host.statistics
                                chartsModel: root.host.charts
                                tableModel: root.host.championTable
                            }
                        }
                        PageScrollbar {
                            flickable: statisticsScroller
                            colors: root.colors
                        }
                    }
                }
            }

            Item {
                id: matchesPage
                objectName: "matches-page"
                visible: root.host.shownKind === 2

                Loader {
                    anchors.fill: parent
                    active: (root.host.reachedKinds & (1 << 2)) !== 0
                    sourceComponent: MatchesScreen {
                        anchors.fill: parent
                        screenModel: root.host.matches
                        banner: pageBanner
                    }
                }
            }

            Item {
                id: champSelectPage
                objectName: "champ-select-page"
                visible: root.host.shownKind === 3

                Loader {
                    anchors.fill: parent
                    active: (root.host.reachedKinds & (1 << 3)) !== 0
                    sourceComponent: Item {
                        ChampSelectPage {
                            id: champSelect
                            anchors.fill: parent
                            anchors.rightMargin: 16
                            view: root.host.champSelect
                            banner: pageBanner
                            sortControl: sortSelect
                        }
                        PageScrollbar {
                            flickable: champSelect.scroller
                            colors: root.colors
                        }
                    }
                }
            }

            Item {
                id: inGamePage
                objectName: "in-game-page"
                visible: root.host.shownKind === 4

                Loader {
                    anchors.fill: parent
                    active: (root.host.reachedKinds & (1 << 4)) !== 0
                    sourceComponent: InGamePage {
                        anchors.fill: parent
                        view: root.host.inGame
                        banner: pageBanner
                    }
                }
            }

            // qmllint enable unqualified

            FadeOverlay {
                frame: root
            }
        }
    }

    // Drawn over the page while a champion-select deal enters.
    StageSweep {
        frame: root
    }

    // qmllint disable unqualified
    // The banner of the matches, champion-select and in-game kinds: the page's banner model of
    // the shown kind, as the home page draws its own.
    Component {
        id: pageBanner
        HomeBanner {
            windowWidth: Window.window ? Window.window.width : root.width
            Component.onCompleted: root.host.home.attachBanner(this)
        }
    }
    // The card order control of the champion-select others, the one the home page shows.
    Component {
        id: sortSelect
        SortControl {
            colors: root.colors
            title: root.host.home.sortTitle
            options: root.host.sortOptions
            selectedIndex: root.host.sortIndex
            onChosen: (index) => root.host.chooseSort(root.host.sortOptions[index])
        }
    }
    // qmllint enable unqualified
}
