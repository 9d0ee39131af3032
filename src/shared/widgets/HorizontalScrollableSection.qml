import QtQuick
import QtQuick.Controls
import Noxa

// A row of cards that scrolls sideways. On desktop-wide windows a round arrow
// shows at each end while the pointer is over the row and it can still scroll
// that way; a click moves by as many whole cards as fit. In TV mode the row is
// a fifth taller and does not clip, so a focused, grown card stands out.
Item {
    id: row

    // Height of the cards; the row adds room for focus growth in TV mode.
    property real rowHeight: 270
    // Width of three cards with their spacing; a third is one card.
    property real scrollAmount: 450
    // Vertical centre of the arrows (half the card image's height).
    property real arrowCenterY: rowHeight / 2
    // The cards: a model and a delegate, as for any ListView.
    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    readonly property alias listView: list
    readonly property real sideInset: ResponsiveUtils.isMobile(Window.width) ? 16 : 48
    readonly property bool canScrollLeft: list.contentX > list.originX + 0.5
    readonly property bool canScrollRight: list.contentWidth > list.width
                                           && list.contentX < list.originX + list.contentWidth - list.width - 0.5
    readonly property bool arrowsAllowed: ResponsiveUtils.isDesktop(Window.width)

    // The inset follows the window's width class; a row still at its start
    // stays at its start when the inset changes.
    onSideInsetChanged: if (list.contentX <= list.originX) list.positionViewAtBeginning()

    function scrollBy(forward) {
        const maxX = list.contentWidth - list.width
        const from = list.contentX - list.originX
        const step = ShellLogic.scrollStep(list.width, row.scrollAmount)
        scrollAnim.to = list.originX + ShellLogic.scrollTarget(from, step, maxX, forward)
        scrollAnim.restart()
    }

    width: parent ? parent.width : 800
    implicitHeight: ShellLogic.rowHeight(rowHeight, TvFocus.enabled)
    height: implicitHeight

    ListView {
        id: list
        objectName: "rowList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        clip: !TvFocus.enabled
        leftMargin: row.sideInset
        rightMargin: row.sideInset
        boundsBehavior: Flickable.StopAtBounds
        // Keeps the next cards built, so focus can move onto them.
        cacheBuffer: row.scrollAmount
        reuseItems: true
        keyNavigationEnabled: !TvFocus.enabled
    }

    NumberAnimation {
        id: scrollAnim
        target: list
        property: "contentX"
        duration: 450
        easing.type: Easing.OutCubic
    }

    HoverHandler {
        id: hover
        enabled: row.arrowsAllowed
    }

    Repeater {
        model: row.arrowsAllowed ? 2 : 0
        delegate: Rectangle {
            id: arrow
            required property int index
            readonly property bool forward: index === 1
            readonly property bool active: forward ? row.canScrollRight : row.canScrollLeft
            objectName: forward ? "arrowRight" : "arrowLeft"
            x: forward ? row.width - width - 8 : 8
            y: row.arrowCenterY - 24
            width: 48
            height: 48
            radius: 24
            color: "white"
            opacity: hover.hovered && active ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            AppIcon {
                anchors.centerIn: parent
                name: arrow.forward ? "chevron_right" : "chevron_left"
                size: 28
                color: "black"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (arrow.active) row.scrollBy(arrow.forward)
            }
        }
    }
}
