pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallyhorn.Ring
import Tallyhorn.BannerArt
import Tallyhorn.HomePage
import Tallyhorn.ViewKit

// The page banner: the champion's splash behind, the challenge ring on the left (on top when the
// window is narrow), the texts of the banner model on the right (below it when narrow). Every
// size, text and motion value comes from the banner's C++ side; this file only places them.
HomeBannerView {
    id: root
    objectName: "home-banner"

    readonly property var b: root.banner
    readonly property var a: root.art
    readonly property var c: root.colors
    readonly property bool narrow: b.narrow === true
    readonly property real padX: b.paddingX || 16
    readonly property real padY: b.paddingY || 24
    readonly property real ring: b.ringSize || 120
    readonly property real gapSize: b.gap || 16
    // Beside the ring the texts take the width of their widest line, up to their share of the
    // banner: a short title keeps "Statistiques ›" next to it, away from the art.
    readonly property real textWidth: narrow ? Math.max(0, width - 2 * padX)
        : Math.max(0, Math.min(width * b.textMaxFraction, width - 2 * padX - ring - gapSize,
                               Math.ceil(naturalTextWidth)))
    readonly property real naturalTextWidth: {
        const head = (headText.visible ? headText.implicitWidth : 0)
            + (noSeason.visible ? noSeason.implicitWidth + (headText.visible ? 12 : 0) : 0)
            + (statisticsLink.visible ? statisticsLink.implicitWidth + 12 : 0)
        const block = textBlock.visible
            ? Math.max(title.implicitWidth, detail.implicitWidth,
                       extra.visible ? extra.implicitWidth : 0) : 0
        return Math.max(head, block)
    }
    readonly property real contentHeight: narrow ? ring + gapSize + texts.implicitHeight
        : Math.max(ring, texts.implicitHeight)

    implicitHeight: Math.max(b.minHeight || 220, contentHeight + 2 * padY)
    clip: true

    Rectangle {
        objectName: "banner-surface"
        anchors.fill: parent
        radius: 16
        color: root.c.surface
    }

    Item {
        id: artBox
        objectName: "banner-art"
        visible: root.a.shown === true
        x: root.a.fullWidth ? 0 : Math.round(root.width * (1 - root.a.widthFraction))
        width: root.width - x
        height: root.height

        BannerArtCanvas {
            id: shownCanvas
            objectName: "banner-art-shown"
            anchors.fill: parent
            opacity: root.a.alpha === undefined ? 1 : root.a.alpha
            zoom: root.a.zoom === undefined ? 1 : root.a.zoom
            topLeftRadius: root.a.radii ? root.a.radii[0] : 0
            topRightRadius: root.a.radii ? root.a.radii[1] : 16
            bottomRightRadius: root.a.radii ? root.a.radii[2] : 16
            bottomLeftRadius: root.a.radii ? root.a.radii[3] : 0
        }
        BannerArtCanvas {
            id: previousCanvas
            objectName: "banner-art-previous"
            anchors.fill: parent
            visible: root.a.fading === true
            previous: true
            opacity: root.a.previousOpacity || 0
            zoom: shownCanvas.zoom
            topLeftRadius: shownCanvas.topLeftRadius
            topRightRadius: shownCanvas.topRightRadius
            bottomRightRadius: shownCanvas.bottomRightRadius
            bottomLeftRadius: shownCanvas.bottomLeftRadius
        }
        Repeater {
            model: root.a.gradients || []
            delegate: BannerGradient {
                required property var modelData
                readonly property real w: artBox.width
                readonly property real h: artBox.height
                gradient: modelData
                color: root.c.surface
                x: Math.round(modelData.left !== undefined ? modelData.left * w
                   : w - (modelData.right || 0) * w - width)
                width: Math.round(modelData.width !== undefined ? modelData.width * w
                       : w - (modelData.left || 0) * w - (modelData.right || 0) * w)
                y: Math.round(modelData.top !== undefined ? modelData.top * h
                   : h - (modelData.bottom || 0) * h - height)
                height: Math.round(modelData.height !== undefined ? modelData.height * h
                        : h - (modelData.top || 0) * h - (modelData.bottom || 0) * h)
            }
        }
    }

    Item {
        id: ringSlot
        objectName: "ring-slot"
        x: root.padX
        y: root.narrow ? root.padY : (root.height - height) / 2
        width: root.ring
        height: root.ring

        RingSlotBounds {
            id: bounds
            anchors.fill: parent
        }
        RingTicks {
            id: ticks
            objectName: "ring-ticks"
            anchors.fill: parent
        }
        RingHighlight {
            id: highlight
            objectName: "ring-highlight"
            anchors.fill: parent
            visible: root.b.highlight === true
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            onPositionChanged: (mouse) => {
                const p = mapToItem(null, mouse.x, mouse.y)
                root.hoverAt(p.x, p.y)
            }
            onExited: root.hoverEnded()
        }
    }

    Column {
        id: texts
        objectName: "banner-texts"
        x: root.narrow ? root.padX : root.padX + root.ring + root.gapSize
        y: root.narrow ? root.padY + root.ring + root.gapSize : (root.height - implicitHeight) / 2
        width: root.textWidth

        Item {
            objectName: "banner-head"
            readonly property bool link: root.b.statisticsLink === true
            visible: link || root.b.headText === true || root.b.noSeason === true
            width: parent.width
            height: visible ? Math.max(headFlow.implicitHeight, link ? statisticsLink.implicitHeight - 10 : 0) : 0
            // The head text and the no-season text, with "Statistiques ›" at the right end on
            // kinds 0 to 2.
            Flow {
                id: headFlow
                width: parent.width - (parent.link ? statisticsLink.implicitWidth + 12 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Text {
                    id: headText
                    objectName: "banner-head-text"
                    visible: root.b.headText === true
                    text: root.b.head || ""
                    textFormat: Text.PlainText
                    color: root.c.strong
                    font.family: "Inter Variable"
                    font.pixelSize: 12
                    font.weight: 600
                }
                Text {
                    id: noSeason
                    objectName: "no-season"
                    visible: root.b.noSeason === true
                    text: root.b.noSeasonText || ""
                    textFormat: Text.PlainText
                    color: root.c.muted
                    font.family: "Inter Variable"
                    font.pixelSize: 14
                }
            }
            PageLink {
                id: statisticsLink
                objectName: "statistics-link"
                visible: parent.link
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.b.statisticsLabel || ""
                color: root.c.link
                hoverColor: root.c.linkHover
                ringColor: root.c.ring
                pixelSize: root.b.headText ? 12 : 14
                onClicked: root.openStatistics()
            }
        }

        Column {
            id: textBlock
            objectName: "banner-text-block"
            visible: root.b.textBlock === true
            width: parent.width
            spacing: 3
            Item {
                width: parent.width
                height: title.implicitHeight + 15
                EmphasizedText {
                    id: title
                    objectName: "banner-title"
                    y: 8 + (root.b.titleShift || 0)
                    width: parent.width
                    height: implicitHeight
                    opacity: root.b.titleOpacity === undefined ? 1 : root.b.titleOpacity
                    text: root.b.title ? root.b.title.text : ""
                    emphasisStart: root.b.title ? root.b.title.start : 0
                    emphasisEnd: root.b.title ? root.b.title.end : 0
                    fontFamily: "Unbounded"
                    weight: Font.DemiBold
                    pixelSize: root.b.titleSize || 22
                    lineHeight: 1.12
                    color: root.c.strong
                    emphasisColor: Qt.rgba(root.c.strong.r, root.c.strong.g, root.c.strong.b,
                                           root.b.emphasisAlpha === undefined ? 1 : root.b.emphasisAlpha)
                    reveal: root.b.reveal === undefined ? -1 : root.b.reveal
                }
            }
            EmphasizedText {
                id: detail
                objectName: "banner-detail"
                width: parent.width
                height: implicitHeight
                text: root.b.detail ? root.b.detail.text : ""
                emphasisStart: root.b.detail ? root.b.detail.start : 0
                emphasisEnd: root.b.detail ? root.b.detail.end : 0
                pixelSize: 14
                color: root.c.muted
                emphasisColor: root.c.accent
                emphasisWeight: 600
            }
            EmphasizedText {
                id: extra
                objectName: "banner-extra"
                visible: root.b.extra === true
                width: parent.width
                height: implicitHeight
                opacity: root.b.extraHidden ? 0 : (root.b.extraOpacity === undefined ? 1 : root.b.extraOpacity)
                text: root.b.extraLine && root.b.extraLine.text ? root.b.extraLine.text : ""
                emphasisStart: root.b.extraLine && root.b.extraLine.start ? root.b.extraLine.start : 0
                emphasisEnd: root.b.extraLine && root.b.extraLine.end ? root.b.extraLine.end : 0
                pixelSize: 14
                color: root.c.muted
                emphasisColor: root.c.accent
                emphasisWeight: 600
            }
        }
    }

    Component.onCompleted: root.attach(ticks, highlight, bounds, shownCanvas, previousCanvas)
}
