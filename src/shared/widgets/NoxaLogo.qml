import QtQuick
import Noxa

// The program's mark: a play sign on an accent tile, with the name beside it.
Row {
    id: logo
    property real size: 40
    property bool showName: true
    spacing: size * 0.3

    Rectangle {
        width: logo.size
        height: logo.size
        radius: logo.size * 0.24
        color: Theme.accent

        Canvas {
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                const s = width
                ctx.reset()
                ctx.fillStyle = "#0B1F0A"
                ctx.beginPath()
                ctx.moveTo(s * 0.38, s * 0.27)
                ctx.lineTo(s * 0.75, s * 0.5)
                ctx.lineTo(s * 0.38, s * 0.73)
                ctx.closePath()
                ctx.fill()
            }
        }
    }

    AppText {
        visible: logo.showName
        anchors.verticalCenter: parent.verticalCenter
        text: "Noxa"
        font.family: Theme.fontFamily
        font.pixelSize: logo.size * 0.7
        font.weight: Font.Bold
        color: Theme.textPrimary
    }
}
