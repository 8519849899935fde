import QtQuick

// The resize band along the edges and corners of a window without a system frame: a drag there
// hands the resize to the window system.
Item {
    id: edges

    property int band: 5

    component Edge: Item {
        id: edge
        property int sides: 0
        property int shape: Qt.ArrowCursor
        HoverHandler {
            cursorShape: edge.shape
        }
        DragHandler {
            target: null
            onActiveChanged: if (active)
                edge.Window.window.startSystemResize(edge.sides)
        }
    }

    Edge {
        x: edges.band; y: 0; width: edges.width - 2 * edges.band; height: edges.band
        sides: Qt.TopEdge; shape: Qt.SizeVerCursor
    }
    Edge {
        x: edges.band; y: edges.height - edges.band; width: edges.width - 2 * edges.band
        height: edges.band; sides: Qt.BottomEdge; shape: Qt.SizeVerCursor
    }
    Edge {
        x: 0; y: edges.band; width: edges.band; height: edges.height - 2 * edges.band
        sides: Qt.LeftEdge; shape: Qt.SizeHorCursor
    }
    Edge {
        x: edges.width - edges.band; y: edges.band; width: edges.band
        height: edges.height - 2 * edges.band; sides: Qt.RightEdge; shape: Qt.SizeHorCursor
    }
    Edge {
        x: 0; y: 0; width: edges.band; height: edges.band
        sides: Qt.TopEdge | Qt.LeftEdge; shape: Qt.SizeFDiagCursor
    }
    Edge {
        x: edges.width - edges.band; y: 0; width: edges.band; height: edges.band
        sides: Qt.TopEdge | Qt.RightEdge; shape: Qt.SizeBDiagCursor
    }
    Edge {
        x: 0; y: edges.height - edges.band; width: edges.band; height: edges.band
        sides: Qt.BottomEdge | Qt.LeftEdge; shape: Qt.SizeBDiagCursor
    }
    Edge {
        x: edges.width - edges.band; y: edges.height - edges.band; width: edges.band
        height: edges.band; sides: Qt.BottomEdge | Qt.RightEdge; shape: Qt.SizeFDiagCursor
    }
}
