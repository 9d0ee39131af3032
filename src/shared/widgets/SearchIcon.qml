import QtQuick
import QtQuick.Shapes

// A magnifying glass drawn in the given colour.
Item {
    id: icon
    property color color: "white"
    implicitWidth: 24
    implicitHeight: 24

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: icon.color
            strokeWidth: Math.max(1.5, icon.width / 12)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: icon.width * 0.42; centerY: icon.height * 0.42
                radiusX: icon.width * 0.28; radiusY: icon.height * 0.28
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: Math.max(1.5, icon.width / 12)
            capStyle: ShapePath.RoundCap
            startX: icon.width * 0.63; startY: icon.height * 0.63
            PathLine { x: icon.width * 0.86; y: icon.height * 0.86 }
        }
    }
}
