import QtQuick
import QtQuick.Controls
import Noxa

// The player's pop-up menu, dark like the rest of its pop-ups.
Menu {
    id: root
    padding: 6
    implicitWidth: 240
    // The keys come to the first entry as the menu opens; Escape closes it.
    onOpened: if (!TvFocus.enabled && count > 0) currentIndex = 0
    background: Rectangle {
        implicitWidth: 240
        color: "#2A2A2A"
        radius: 8
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }
}
