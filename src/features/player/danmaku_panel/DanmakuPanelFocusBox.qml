import QtQuick
import Noxa

// A control of the comment panel: a tap target everywhere, and in TV mode a
// focus target that turns white while focused and answers Enter or Select.
// Outside TV mode what can be tapped is a keyboard stop too: Tab reaches it,
// it shows the focus ring, and Enter or Space taps it.
// `keyFilter` sees each key first (a slider card in adjust mode takes the
// arrows and Back before they move the focus or close the panel).
Item {
    id: root

    property real radius: 4
    property bool focusable: true
    property bool autofocus: false
    property bool clickable: true
    property bool handCursor: true
    property var keyFilter: null
    // The keyboard's outline outside TV mode: a colour that shows against the
    // control's own edge.
    property color focusRingColor: Theme.accent
    // A text field inside the box: in TV mode typing, Backspace and Delete
    // while the box holds the remote go into it, no Enter needed first.
    property Item textInput: null
    readonly property bool tvFocusTarget: TvFocus.enabled && focusable && visible
    readonly property bool tvAutofocus: autofocus
    readonly property bool tvFocused: TvFocus.enabled && activeFocus
    readonly property bool hovered: areaPointer.hovered
    readonly property bool pressed: area.pressed

    signal activated()

    // Kept while focused: Qt refuses to drop it then.
    activeFocusOnTab: (!TvFocus.enabled && clickable) || activeFocus

    FocusRing {
        anchors.fill: parent
        radius: root.radius
        border.color: root.focusRingColor
        shown: root.activeFocus
        z: 1
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.tvFocused
        color: "white"
    }
    MouseArea {
        id: area
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: areaPointer }
        anchors.fill: parent
        enabled: root.clickable
        hoverEnabled: true
        cursorShape: root.handCursor ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.activated()
    }

    onActiveFocusChanged: if (activeFocus) TvFocus.focusGained(root)
    Component.onCompleted: if (TvFocus.enabled && autofocus) Qt.callLater(TvFocus.autofocus, root)
    // Shown after it was made (a card over the player): it takes the focus then.
    onVisibleChanged: if (visible && TvFocus.enabled && autofocus) Qt.callLater(root.takeFocusShown)
    function takeFocusShown() { TvFocus.autofocusShown(root) }

    Keys.onPressed: (event) => {
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select
        if (root.keyFilter && root.keyFilter(event)) {
            event.accepted = true
            return
        }
        if (!TvFocus.enabled) {
            if (root.clickable && (enter || event.key === Qt.Key_Space)) {
                root.activated()
                event.accepted = true
                return
            }
            // Tab and the arrows go on to the panel's next control.
            event.accepted = KeyboardFocus.handleKey(root, event.key, event.modifiers)
            return
        }
        if (enter) {
            TvFocus.selected()
            root.activated()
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
