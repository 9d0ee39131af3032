import QtQuick

// Round translucent play button in the middle of paused video.
Item {
    id: root
    property bool narrow: false
    property bool tvMode: false
    property real windowWidth: 1280
    signal activated()

    readonly property real diameter: {
        const raw = narrow ? windowWidth * 0.18 : (tvMode ? 96 : 80)
        return Math.max(64, Math.min(tvMode ? 120 : 96, raw))
    }
    width: diameter
    height: diameter

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.45)
        border.color: Qt.rgba(1, 1, 1, 0.3)
        PlayerIcon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.diameter * 0.04
            implicitWidth: root.diameter * 0.6
            implicitHeight: root.diameter * 0.6
            name: "play"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.activated()
    }
}
