import QtQuick
import Noxa

// The green play disc in the middle of a hovered card; it grows and glows
// under the pointer.
Item {
    id: root

    signal clicked()

    readonly property bool hovered: hover.hovered
    // A small card gives a smaller disc (ShellLogic.cardActionLayout).
    property real discSize: 48
    property real hoverSize: 56
    width: hoverSize
    height: hoverSize

    Rectangle {
        id: glow
        anchors.centerIn: parent
        width: disc.width + 4
        height: width
        radius: width / 2
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
        visible: root.hovered
    }
    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: root.hovered ? root.hoverSize : root.discSize
        height: width
        radius: width / 2
        color: Theme.accent
        Behavior on width { NumberAnimation { duration: 150 } }
        AppIcon {
            anchors.centerIn: parent
            name: "play_arrow"
            size: Math.round((root.hovered ? 32 : 28) * root.discSize / 48)
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: disc
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    HoverHandler { id: hover }
}
