import QtQuick
import Noxa

// A material-style glyph drawn from its 24x24 path, in any colour and size.
// Without a size it takes the theme's icon size (24, and 36 in TV mode). The
// paths and the pictures made of them live in `AppIconSource`.
Item {
    id: icon

    property string name
    property color color: "white"
    property real size: Theme.iconSize

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        sourceSize: Qt.size(Math.ceil(icon.size * 2), Math.ceil(icon.size * 2))
        smooth: true
        mipmap: true
        fillMode: Image.PreserveAspectFit
        source: AppIconSource.source(icon.name, icon.color)
    }
}
