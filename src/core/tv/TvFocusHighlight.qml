import QtQuick
import Noxa

// A focus target of TV mode: a box that turns white while focused, with the
// content's colours flipped to dark (bind texts and icons to `contentColor`).
// Enter or Select plays the select click and emits `selected`. Outside TV mode
// it only shows its content.
Item {
    id: root

    property real radius: 8
    property real padding: 0
    property bool autofocus: false
    // False takes the element out of TV navigation (for example while hidden).
    property bool focusable: true
    // Buttons built on the highlight also take the keyboard outside TV mode:
    // Tab stops at them, they show the focus ring, and Enter and Space press them
    // (Space not where the page keeps it, `KeyboardFocus.spacePresses`).
    property bool desktopKeys: false
    // The keyboard's outline outside TV mode: its colour (one that shows on
    // the control's own fill) and corners.
    property color focusRingColor: Theme.accent
    property real focusRingRadius: radius
    // The outline drawn this far outside the control: a bare text (a row's
    // title link) keeps its glyphs clear of it.
    property real focusRingOutset: 0
    // A text field inside the highlight: in TV mode what is typed while the
    // highlight holds the remote goes into it, no Enter needed first, and
    // so do Backspace and Delete.
    property Item textInput: null
    readonly property bool tvFocusTarget: TvFocus.enabled && focusable
    readonly property bool tvAutofocus: autofocus
    readonly property bool tvFocused: TvFocus.enabled && activeFocus
    // The keys stand on it outside TV mode while they are in use: what marks
    // their place (the ring, a hover look that doubles as one) shows; a
    // control the pointer clicked shows none (see FocusRing).
    readonly property bool keyFocused: !TvFocus.enabled && activeFocus && ActiveInput.keysInUse
    readonly property color contentColor: !TvFocus.enabled ? "white"
                                        : tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Qt.rgba(1, 1, 1, 0.7)
    default property alias content: inner.data

    signal selected()

    implicitWidth: inner.childrenRect.width + 2 * inner.anchors.margins
    implicitHeight: inner.childrenRect.height + 2 * inner.anchors.margins
    // Kept while focused: Qt refuses to drop it then (a step that hides the
    // control before the next one takes the keys).
    activeFocusOnTab: (!TvFocus.enabled && desktopKeys && focusable) || activeFocus

    Rectangle {
        id: box
        anchors.fill: parent
        radius: root.radius
        visible: TvFocus.enabled
        color: root.tvFocused ? "white" : "transparent"
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: TvFocus.enabled ? root.padding : 0
    }

    FocusRing {
        anchors.fill: parent
        anchors.margins: -root.focusRingOutset
        radius: root.focusRingRadius + root.focusRingOutset
        border.color: root.focusRingColor
        shown: root.activeFocus
    }

    onActiveFocusChanged: if (activeFocus) TvFocus.focusGained(root)
    Component.onCompleted: {
        if (!TvFocus.enabled)
            return
        TvFocus.targetMade(root)
        if (autofocus)
            Qt.callLater(TvFocus.autofocus, root)
    }
    // Shown after it was made (a card over the player): it takes the focus then.
    onVisibleChanged: if (visible && TvFocus.enabled && autofocus) Qt.callLater(root.takeFocusShown)
    function takeFocusShown() { TvFocus.autofocusShown(root) }

    Keys.onPressed: (event) => {
        if (!TvFocus.enabled) {
            // Only a plain Enter or Space presses: with Ctrl, Alt or Meta the
            // key is a shortcut of the page around it, or nothing.
            const plain = !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            if (desktopKeys && plain && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                         || (event.key === Qt.Key_Space && KeyboardFocus.spacePresses(root)))) {
                root.selected()
                event.accepted = true
                return
            }
            // A highlight for the remote alone stays inert while it holds the
            // keys itself; keys that a field inside it left still move on.
            if (desktopKeys || !root.activeFocus)
                event.accepted = KeyboardFocus.handleKey(root, event.key, event.modifiers)
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            TvFocus.selected()
            root.selected()
            event.accepted = true
            return
        }
        if (root.textInput && TvFocus.editsText(event.key, event.text, event.modifiers)) {
            TvFocus.typeInto(root.textInput, event.key, event.modifiers, event.text)
            event.accepted = true
            return
        }
        event.accepted = TvFocus.handleKey(root, event.key, event.modifiers)
    }
}
