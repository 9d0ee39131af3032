import QtQuick
import Noxa

// The keyboard's focus mark outside TV mode: an outline around the focused
// control (TV mode marks focus with its own white highlight instead). A dark
// band runs along the inside of the outline, so it still shows where it lies
// on a picture of its own colour (a green poster under the accent).
Rectangle {
    id: ring
    property bool shown: false

    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: true
    visible: shown && !TvFocus.enabled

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
