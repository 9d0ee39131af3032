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
                text: root.playing ? "\u23F8" : "\u25B6"
                font.pixelSize: 22
                palette.buttonText: "white"
                onClicked: root.playPause()
            }
            ToolButton {
                visible: root.hasNextEpisode
                text: "\u23ED"
                font.pixelSize: 22
                palette.buttonText: "white"
                onClicked: root.next()
            }
            Text {
                text: root.positionText + " / " + root.durationText
                color: "white"
                font.pixelSize: 14
            }
            Item { Layout.fillWidth: true }
            Text {
                text: root.volumeIcon === "off" ? "\u{1F507}" : root.volumeIcon === "down" ? "\u{1F509}" : "\u{1F50A}"
                color: "white"
                font.pixelSize: 18
            }
            ToolButton {
                text: "\u26F6"
                font.pixelSize: 20
                palette.buttonText: "white"
                onClicked: root.fullscreen()
            }
        }
    }
}
