import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Progress bar and the playback buttons.
Item {
    id: root
    property real positionMs: 0
    property real durationMs: 0
    property bool playing: false
    property bool hasNextEpisode: false
    property string volumeIcon: "up"
    property string positionText: ""
    property string durationText: ""
    signal seek(real ms)
    signal playPause()
    signal fullscreen()
    signal next()

    implicitHeight: 96

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 4
        Slider {
            id: bar
            objectName: "seekBar"
            Layout.fillWidth: true
            from: 0
            to: Math.max(1, root.durationMs)
            value: pressed ? value : root.positionMs
            onPressedChanged: if (!pressed) root.seek(value)
        }
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "playPause"
                contentItem: PlayerIcon { name: root.playing ? "pause" : "play" }
                onClicked: root.playPause()
            }
            ToolButton {
                visible: root.hasNextEpisode
                contentItem: PlayerIcon { name: "next" }
                onClicked: root.next()
            }
            AppText {
                text: root.positionText + " / " + root.durationText
                color: "white"
                font.pixelSize: 14
            }
            Item { Layout.fillWidth: true }
            PlayerIcon {
                implicitWidth: 22
                implicitHeight: 22
                name: root.volumeIcon === "off" ? "volumeOff" : root.volumeIcon === "down" ? "volumeDown" : "volumeUp"
            }
            ToolButton {
                contentItem: PlayerIcon { name: "fullscreen" }
                onClicked: root.fullscreen()
            }
        }
    }
}
