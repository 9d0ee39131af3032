import QtQuick
import QtQuick.Shapes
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

        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: Theme.onPrimary
                strokeColor: "transparent"
                startX: logo.size * 0.38; startY: logo.size * 0.28
                PathLine { x: logo.size * 0.74; y: logo.size * 0.5 }
                PathLine { x: logo.size * 0.38; y: logo.size * 0.72 }
                PathLine { x: logo.size * 0.38; y: logo.size * 0.28 }
            }
        }
    }

    Text {
        visible: logo.showName
        anchors.verticalCenter: parent.verticalCenter
        text: "Noxa"
        font.family: Theme.fontFamily
        font.pixelSize: logo.size * 0.7
        font.weight: Font.Bold
        color: Theme.textPrimary
    }
}
