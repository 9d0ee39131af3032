import QtQuick

Rectangle {
    id: root
    property real volume: 1.0
    property bool muted: false
    width: label.implicitWidth + 40
    height: label.implicitHeight + 24
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.7)
    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 18
        text: (root.muted ? "\u{1F507} " : "\u{1F50A} ") + Math.round(root.volume * 100) + "%"
    }
}
