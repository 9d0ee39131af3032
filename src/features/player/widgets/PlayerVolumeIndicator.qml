import QtQuick

Rectangle {
    id: root
    property real volume: 1.0
    property bool muted: false
    width: label.implicitWidth + 72
    height: label.implicitHeight + 24
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.7)
    PlayerIcon {
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        implicitWidth: 22
        implicitHeight: 22
        name: root.muted || root.volume === 0 ? "volumeOff" : "volumeUp"
    }
    AppText {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: 48
        color: "white"
        font.pixelSize: 18
        text: Math.round(root.volume * 100) + "%"
    }
}
