import QtQuick
import QtQuick.Controls

// The player's pop-up menu, dark like the rest of its pop-ups.
Menu {
    id: root
    padding: 6
    implicitWidth: 240
    background: Rectangle {
        implicitWidth: 240
        color: "#2A2A2A"
        radius: 8
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }
}
