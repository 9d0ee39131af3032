import QtQuick
import Noxa

// The frameless window's resize borders: pressing near an edge or a corner
// hands the resize to the window manager. Off in TV mode, full screen and
// maximised, where the window has no edges to drag.
Item {
    id: edges

    property real grip: 6
    readonly property var window: Window.window
    readonly property bool active: !TvFocus.enabled && window !== null
                                   && window.visibility === Window.Windowed

    anchors.fill: parent
    visible: active

    Repeater {
        model: [
            { e: Qt.LeftEdge, c: Qt.SizeHorCursor }, { e: Qt.RightEdge, c: Qt.SizeHorCursor },
            { e: Qt.TopEdge, c: Qt.SizeVerCursor }, { e: Qt.BottomEdge, c: Qt.SizeVerCursor },
            { e: Qt.LeftEdge | Qt.TopEdge, c: Qt.SizeFDiagCursor },
            { e: Qt.RightEdge | Qt.BottomEdge, c: Qt.SizeFDiagCursor },
            { e: Qt.RightEdge | Qt.TopEdge, c: Qt.SizeBDiagCursor },
            { e: Qt.LeftEdge | Qt.BottomEdge, c: Qt.SizeBDiagCursor }
        ]
        delegate: MouseArea {
            required property var modelData
            readonly property bool atLeft: (modelData.e & Qt.LeftEdge) !== 0
            readonly property bool atRight: (modelData.e & Qt.RightEdge) !== 0
            readonly property bool atTop: (modelData.e & Qt.TopEdge) !== 0
            readonly property bool atBottom: (modelData.e & Qt.BottomEdge) !== 0
            readonly property bool corner: (atLeft || atRight) && (atTop || atBottom)
            objectName: "resizeEdge" + modelData.e
            x: atRight ? edges.width - edges.grip * (corner ? 2 : 1) : 0
            y: atBottom ? edges.height - edges.grip * (corner ? 2 : 1) : 0
            width: atLeft || atRight ? edges.grip * (corner ? 2 : 1) : edges.width
            height: atTop || atBottom ? edges.grip * (corner ? 2 : 1) : edges.height
            z: corner ? 1 : 0
            hoverEnabled: true
            cursorShape: modelData.c
            onPressed: if (edges.window) edges.window.startSystemResize(modelData.e)
        }
    }
}
