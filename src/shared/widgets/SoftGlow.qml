import QtQuick

// A soft light around a rounded box. Fill the box with it: the light reaches
// `glowRadius` beyond the item on every side. Drawn by a shader compiled with
// the program, so nothing is compiled when the page first shows.
ShaderEffect {
    id: glow

    property color color: "white"
    property real glowRadius: 10
    property real cornerRadius: 0
    property real spread: 0

    readonly property size itemSize: Qt.size(width, height)

    fragmentShader: "qrc:/qt/qml/Noxa/shaders/soft_glow.frag.qsb"
}
