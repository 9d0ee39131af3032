import QtQuick
import Noxa

// The seek bar: track, buffered part, played part, marker and thumb. It keeps
// only its pointer state; every time goes out through the signals. Hover is
// followed on the desktop only; a tap seeks, a horizontal drag previews and
// seeks where it ends (or where it was when the system cancelled it).
Item {
    id: root

    property real positionMs: 0
    property real durationMs: 0
    property real bufferedMs: 0
    property bool seeking: false
    property bool mobile: false
    property bool tvMode: false
    readonly property bool desktop: !mobile && !tvMode

    readonly property real trackHeight: tvMode ? 3 : (mobile ? 4 : 3)
    readonly property real thumbRadius: tvMode ? 10 : (mobile ? 8 : 6)

    // Pointer state.
    property real hoverFraction: -1
    property bool dragging: false
    property real dragFraction: 0

    signal seekStart()
    signal positionPreview(real ms)
    signal seekTo(real ms)
    signal hover(real ms)
    signal hoverExit()

    readonly property real activeFraction: dragging ? dragFraction : PlayerFormat.fraction(positionMs, durationMs)
    readonly property real bufferedFraction: PlayerFormat.fraction(bufferedMs, durationMs)
    readonly property real markerFraction: dragging ? dragFraction : (desktop ? hoverFraction : -1)
    readonly property bool emphasis: dragging || seeking

    implicitHeight: Math.min(44, Math.max(20, 3 * thumbRadius))

    // On a TV the bar is a focus target of its own: Left and Right seek by
    // `tvStepMs`, Up and Down move the focus on. OK is the bar's own, as on
    // any focus target without an action: the select click and nothing
    // else; passed on, the page would read it as the full-screen key.
    property real tvStepMs: 10000
    readonly property bool tvFocusTarget: tvMode && TvFocus.enabled && durationMs > 0
    readonly property bool tvFocused: tvFocusTarget && activeFocus
    // Outside TV mode the keyboard stops at the bar too; its Left and Right
    // are the page's seek keys, and Enter is the bar's own as on a TV.
    activeFocusOnTab: (!TvFocus.enabled && durationMs > 0) || activeFocus
    onActiveFocusChanged: if (activeFocus && tvFocusTarget) TvFocus.focusGained(root)
    Keys.onPressed: (event) => {
        if (!TvFocus.enabled) {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                event.accepted = true
            else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                event.accepted = KeyboardFocus.handleKey(root, event.key, event.modifiers)
            return
        }
        if (!root.tvFocusTarget)
            return
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            const step = event.key === Qt.Key_Left ? -root.tvStepMs : root.tvStepMs
            const t = Math.max(0, Math.min(root.durationMs, Math.round(root.positionMs + step)))
            root.seekStart()
            root.positionPreview(t)
            root.seekTo(t)
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            TvFocus.selected()
            event.accepted = true
            return
        }
        event.accepted = TvFocus.handleKey(root, event.key, event.modifiers)
    }

    FocusRing {
        anchors.fill: parent
        radius: height / 2
        shown: root.activeFocus
    }

    function fractionAt(x) { return width > 0 ? Math.max(0, Math.min(1, x / width)) : 0 }
    function timeAt(f) { return PlayerFormat.fractionToMs(f, durationMs) }

    function finishDrag() {
        if (!dragging)
            return
        const t = timeAt(dragFraction)
        dragging = false
        seekTo(t)
        if (!desktop)
            hoverExit()
    }

    Rectangle {
        id: track
        x: 0
        width: parent.width
        height: root.trackHeight
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.15)
        Rectangle {
            height: parent.height
            radius: parent.radius
            width: parent.width * root.bufferedFraction
            visible: root.bufferedFraction > 0
            color: Qt.rgba(1, 1, 1, 0.35)
        }
        Rectangle {
            objectName: "seekPlayed"
            height: parent.height
            radius: parent.radius
            width: parent.width * root.activeFraction
            visible: root.activeFraction > 0
            color: "#52B54B"
        }
    }
    Rectangle {
        visible: root.markerFraction >= 0 && root.markerFraction <= 1
        x: root.width * root.markerFraction - width / 2
        width: 1.5
        height: 4 * root.trackHeight
        anchors.verticalCenter: parent.verticalCenter
        color: Qt.rgba(1, 1, 1, 0.5)
    }
    // The focus ring of TV mode, around the thumb.
    Rectangle {
        visible: root.tvFocused
        readonly property real r: root.thumbRadius * 1.9
        width: 2 * r
        height: 2 * r
        radius: r
        x: root.width * root.activeFraction - r
        anchors.verticalCenter: parent.verticalCenter
        color: "transparent"
        border.width: 3
        border.color: "white"
    }
    Rectangle {
        objectName: "seekThumb"
        readonly property real r: root.emphasis ? root.thumbRadius * 1.1 : root.thumbRadius
        width: 2 * r
        height: 2 * r
        radius: r
        x: root.width * root.activeFraction - r
        anchors.verticalCenter: parent.verticalCenter
        color: root.emphasis ? "#FFA726" : "#52B54B"
    }

    MouseArea {
        id: area
        objectName: "seekArea"
        anchors.fill: parent
        hoverEnabled: root.desktop
        preventStealing: true
        // Nothing to seek in before the length is known.
        cursorShape: root.durationMs > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        property real pressX: 0

        onPositionChanged: (mouse) => {
            if (pressed) {
                if (!root.dragging && Math.abs(mouse.x - pressX) >= 4) {
                    root.dragging = true
                    root.dragFraction = root.fractionAt(mouse.x)
                    root.seekStart()
                    root.hover(root.timeAt(root.dragFraction))
                } else if (root.dragging) {
                    root.dragFraction = root.fractionAt(mouse.x)
                    const t = root.timeAt(root.dragFraction)
                    root.positionPreview(t)
                    root.hover(t)
                }
                if (!root.desktop)
                    return
            }
            if (root.desktop) {
                root.hoverFraction = root.fractionAt(mouse.x)
                if (!root.dragging)
                    root.hover(root.timeAt(root.hoverFraction))
            }
        }
        onExited: {
            if (!root.desktop)
                return
            root.hoverFraction = -1
            if (!root.dragging)
                root.hoverExit()
        }
        onPressed: (mouse) => { pressX = mouse.x }
        onReleased: (mouse) => {
            if (root.dragging) {
                root.finishDrag()
                return
            }
            const t = root.timeAt(root.fractionAt(mouse.x))
            root.seekStart()
            root.positionPreview(t)
            root.seekTo(t)
        }
        onCanceled: root.finishDrag()
    }
}
