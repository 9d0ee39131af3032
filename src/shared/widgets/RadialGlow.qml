import QtQuick

// An elliptic light filling the item: `color` at the centre, fading to nothing
// at `reach` (a fraction of the way to the edge). Drawn by a shader compiled
// with the program.
ShaderEffect {
    property color color: "white"
    property real reach: 1

    fragmentShader: "qrc:/qt/qml/Noxa/shaders/radial_glow.frag.qsb"
}
