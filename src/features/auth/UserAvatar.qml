import QtQuick
import Noxa

// A round user picture; the grey initial circle while it loads, when it
// fails and when the user has none.
Item {
    id: root

    property string name
    property string imageUrl
    property real size: 48

    width: size
    height: size

    Rectangle {
        id: initialCircle
        anchors.fill: parent
        radius: width / 2
        color: "#424242"
        visible: image.status !== Image.Ready
        AppText {
            anchors.centerIn: parent
            text: root.name === "" ? "?" : root.name.charAt(0).toUpperCase()
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: root.size * 0.4
            font.weight: Font.DemiBold
        }
    }

    Image {
        id: image
        anchors.fill: parent
        source: root.imageUrl
        sourceSize: Qt.size(root.size * 2, root.size * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        visible: false
    }
    // The picture cut to a circle by a shader compiled with the program.
    ShaderEffect {
        anchors.fill: parent
        visible: image.status === Image.Ready
        readonly property Image source: image
        readonly property size itemSize: Qt.size(width, height)
        fragmentShader: "qrc:/qt/qml/Noxa/shaders/circle_mask.frag.qsb"
    }
}
