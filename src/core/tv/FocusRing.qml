import QtQuick
import Noxa

// The keyboard's focus mark outside TV mode: an outline around the focused
// control (TV mode marks focus with its own white highlight instead).
Rectangle {
    property bool shown: false

    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: true
    visible: shown && !TvFocus.enabled
}
