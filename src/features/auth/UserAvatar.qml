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
        // One decode size for every avatar, enough for the largest (the
        // account page on a television): pictures of one address and one size
        // share a single load, so the avatars made together ask once.
        sourceSize: Qt.size(256, 256)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        visible: false
        // The signed-in user's picture that failed is not asked for again
        // by the other avatars (the shell ignores any other address).
        onStatusChanged: if (status === Image.Error && AppScope.shell) AppScope.shell.avatarFailed(root.imageUrl)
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
