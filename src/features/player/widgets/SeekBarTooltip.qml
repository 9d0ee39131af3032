import QtQuick
import Noxa

// The time under the pointer, in a dark box with a small pointer below it.
Item {
    id: root
    property real timeMs: 0
    width: 50
    implicitHeight: box.height + 4

    Rectangle {
        id: box
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(parent.width, label.implicitWidth + 12)
        height: label.implicitHeight + 8
        radius: 4
        color: "#2A2A2A"
        AppText {
            id: label
            anchors.centerIn: parent
            text: PlayerFormat.time(root.timeMs)
            color: "white"
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    Canvas {
        anchors.top: box.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 8
        height: 4
        onPaint: {
            const c = getContext("2d")
            c.fillStyle = "#2A2A2A"
            c.beginPath(); c.moveTo(0, 0); c.lineTo(4, 4); c.lineTo(8, 0); c.closePath(); c.fill()
        }
    }
}
