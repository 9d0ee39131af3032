import QtQuick
import Noxa

// The keyboard's focus mark outside TV mode: an outline around the focused
// control (TV mode marks focus with its own white highlight instead). It says
// where the keys will act, so it shows only while they are in use: a control
// the pointer clicked, or a pop-up it opened, shows none until the first key.
// A text field shows it for the pointer too: clicked, it is where the typing
// goes. A dark band runs along the inside of the outline, so it still shows
// where it lies on a picture of its own colour (a green poster under the
// accent).
Rectangle {
    id: ring
    property bool shown: false
    property bool textField: false

    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: true
    visible: shown && !TvFocus.enabled && (textField || ActiveInput.keysInUse)

    Rectangle {
        objectName: "focusRingBand"
        anchors.fill: parent
        anchors.margins: ring.border.width
        radius: Math.max(0, ring.radius - ring.border.width)
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(0, 0, 0, 0.75)
        antialiasing: true
    }
}
