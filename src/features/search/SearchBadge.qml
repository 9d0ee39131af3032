import QtQuick
import Noxa

// A small label on a faint fill of its own colour.
Rectangle {
    id: badge
    property string text
    property color tint: Qt.rgba(1, 1, 1, 0.4)

    width: label.implicitWidth + 12
    height: label.implicitHeight + 4
    radius: 4
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)

    AppText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        color: badge.tint
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Medium
    }
}
