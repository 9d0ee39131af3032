import QtQuick
import QtQuick.Controls
import Noxa

// The layer of a library card: a lighter veil with a three-dot button that
// opens the library menu; a right click on the card (taken by the card, which
// calls `openMenuAt`) opens it at the pointer. Without a right click the
// button opens it at the card's top-left corner.
Item {
    id: root

    property string title
    property bool canShuffle: false
    // Where the last right click landed, kept for the three-dot button.
    property point tapPosition: Qt.point(-1, -1)

    signal openRequested()
    signal shuffleRequested()

    readonly property bool hovered: hover.hovered

    function openMenu() {
        const overlay = root.Overlay.overlay
        if (!overlay || root.width <= 0)
            return
        const p = root.tapPosition.x >= 0 ? root.tapPosition : root.mapToItem(overlay, 0, 0)
        const menu = menuComponent.createObject(overlay, { title: root.title, canShuffle: root.canShuffle })
        menu.openRequested.connect(root.openRequested)
        menu.shuffleRequested.connect(root.shuffleRequested)
        menu.openAt(p.x, p.y)
    }
    // A right click on the card, at (px, py) in this layer.
    function openMenuAt(px, py) {
        const overlay = root.Overlay.overlay
        if (!overlay)
            return
        root.tapPosition = root.mapToItem(overlay, px, py)
        root.openMenu()
    }

    // Where the three dots stand, a press opens the menu even while they do
    // not show: a pointer that clicks as it arrives and a touch, which never
    // hovers, would otherwise open the library. Below the veil, so the
    // button takes its own click once it shows.
    MouseArea {
        objectName: "libraryCardMoreArea"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: 32
        height: 32
        visible: !TvFocus.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.openMenu()
    }

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.4)
        visible: !TvFocus.enabled
        opacity: root.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        MediaActionButton {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            visible: parent.opacity > 0
            iconName: "more_vert"
            onClicked: root.openMenu()
        }
    }

    HoverHandler {
        id: hover
        enabled: !TvFocus.enabled
    }

    Component { id: menuComponent; LibraryContextMenu {} }
}
