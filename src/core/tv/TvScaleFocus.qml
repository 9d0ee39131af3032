import QtQuick
import Noxa

// A card that grows while it has TV focus; a tap or Enter/Select runs `tapped`.
// Outside TV mode Tab stops at a card that can be tapped, which then shows
// the focus ring (around `focusFrame`, the whole card unless a card names its
// picture) and answers Enter and Space.
Item {
    id: root

    property real focusScale: 1.1
    property bool autofocus: false
    property bool focusable: true
    // False when the card has no tap action: no click cursor, taps ignored.
    property bool clickable: true
    readonly property bool tvFocusTarget: TvFocus.enabled && focusable
    readonly property bool tvAutofocus: autofocus
    readonly property bool tvFocused: TvFocus.enabled && activeFocus
    readonly property bool hovered: pointer.hovered
    property Item focusFrame: root
    property real focusRingRadius: 8
    // Whether the card has a menu of its own, which a secondary click
    // anywhere on it opens.
    property bool hasMenu: false
    default property alias content: inner.data

    signal tapped()
    // The card's own menu: by a secondary click (on a card that `hasMenu`),
    // at the pointer in the card's coordinates; by the keyboard's Menu key
    // (or Shift+F10) outside TV mode, at no point (both negative).
    signal menuRequested(real x, real y)

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height
    // Kept while focused: Qt refuses to drop it then.
    activeFocusOnTab: (!TvFocus.enabled && clickable && focusable) || activeFocus
    z: tvFocused ? 1 : 0

    // Below the content, so buttons inside the card take their own clicks
    // and every other click on the card falls through to here.
    // The secondary click is taken here too, never by a layer inside the
    // card: a layer made on the first hover is missing under a pointer the
    // card came under without a move (a page sliding in, a grid scrolled or
    // reusing its cards), and a TapHandler drops a tap moved past the drag
    // distance or held past the long press time. A MouseArea's click (with
    // no pressAndHold handler) minds neither.
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: root.hasMenu ? Qt.LeftButton | Qt.RightButton : Qt.LeftButton
        cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: (click) => {
            if (click.button === Qt.RightButton)
                root.menuRequested(click.x, click.y)
            else if (root.clickable)
                root.tapped()
        }
        // Whether the pointer is over the card, from its place at every move.
        // containsMouse waits for the pointer to enter, and a card that comes
        // under a still pointer while its page slides in never hears that:
        // the page stack holds pointer events back during a transition. The
        // card then stayed "not pointed at" (no layer, no menu) until the
        // pointer left it and came back.
        HoverHandler { id: pointer }
    }

    Item {
        id: inner
        anchors.fill: parent
        scale: root.tvFocused ? root.focusScale : 1.0
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
    }

    FocusRing {
        parent: root.focusFrame
        anchors.fill: parent
        radius: root.focusRingRadius
        shown: root.activeFocus
    }

    onActiveFocusChanged: if (activeFocus) TvFocus.focusGained(root)
    Component.onCompleted: if (TvFocus.enabled) TvFocus.targetMade(root)
    // Shown after it was made (a card over the player): it takes the focus then.
    onVisibleChanged: if (visible && TvFocus.enabled && autofocus) Qt.callLater(root.takeFocusShown)
    function takeFocusShown() { TvFocus.autofocusShown(root) }

    Keys.onPressed: (event) => {
        if (!TvFocus.enabled) {
            if (root.clickable && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                   || event.key === Qt.Key_Space)) {
                root.tapped()
                event.accepted = true
                return
            }
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                root.menuRequested(-1, -1)
                event.accepted = true
                return
            }
            // A card that cannot be tapped is no keyboard stop of its own.
            if (root.clickable || !root.activeFocus)
                event.accepted = KeyboardFocus.handleKey(root, event.key, event.modifiers)
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            TvFocus.selected()
            if (root.clickable)
                root.tapped()
            event.accepted = true
            return
        }
        event.accepted = TvFocus.handleKey(root, event.key, event.modifiers)
    }
}
