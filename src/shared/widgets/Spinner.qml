import QtQuick

// An indeterminate progress ring.
Item {
    id: spinner
    property color color: "white"
    property real size: 24
    property bool running: true
    width: size
    height: size

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = spinner.color
            ctx.lineWidth = Math.max(2, spinner.size / 10)
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - ctx.lineWidth, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
    onColorChanged: canvas.requestPaint()
}
