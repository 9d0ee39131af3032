import QtQuick
import QtQuick.Layouts
import Noxa

// The comment-density wave, the seek bar with its hover tooltip, and the
// time row. Progress values arrive on their own, so a position tick
// re-evaluates this band only.
ColumnLayout {
    id: root

    property real positionMs: 0
    property real durationMs: 0
    property real bufferedMs: 0
    property bool seeking: false
    property real frozenProgress: 0
    property bool mobile: false
    property bool tvMode: false
    // The comment helper whose loaded comments the density wave counts.
    property var danmakuHelper: null
    property bool hovering: false
    property real hoverMs: 0

    signal seekStart()
    signal positionPreview(real ms)
    signal seekTo(real ms)
    signal hover(real ms)
    signal hoverExit()

    spacing: 2

    DanmakuEnergyBar {
        id: wave
        Layout.fillWidth: true
        helper: root.danmakuHelper
        durationMs: root.durationMs
        // While seeking the wave holds the progress it had when the seek began.
        progress: root.seeking ? root.frozenProgress : PlayerFormat.fraction(root.positionMs, root.durationMs)
        waveHeight: root.mobile ? 45 : 40
    }

    SeekBar {
        id: bar
        objectName: "seekBar"
        Layout.fillWidth: true
        positionMs: root.positionMs
        durationMs: root.durationMs
        bufferedMs: root.bufferedMs
        seeking: root.seeking
        mobile: root.mobile
        tvMode: root.tvMode
        onSeekStart: root.seekStart()
        onPositionPreview: (ms) => root.positionPreview(ms)
        onSeekTo: (ms) => root.seekTo(ms)
        onHover: (ms) => { root.hoverMs = ms; root.hovering = true; root.hover(ms) }
        onHoverExit: { root.hovering = false; root.hoverExit() }

        SeekBarTooltip {
            objectName: "seekTooltip"
            visible: root.hovering
            timeMs: root.hoverMs
            x: PlayerFormat.tooltipLeft(PlayerFormat.fraction(root.hoverMs, root.durationMs), bar.width)
            y: -32
            z: 2
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: root.mobile ? 4 : 8
        Layout.rightMargin: root.mobile ? 4 : 8
        spacing: 0
        readonly property real size: root.mobile ? 13 : 12
        AppText {
            objectName: "positionText"
            text: PlayerFormat.time(root.positionMs)
            color: root.seeking ? "#FFA726" : Qt.rgba(1, 1, 1, 0.8)
            font.pixelSize: parent.size
            font.bold: root.seeking
        }
        Item { Layout.fillWidth: true }
        Spinner {
            visible: root.seeking
            size: 12
            running: visible
            Layout.rightMargin: 8
            color: "#FFA726"
        }
        AppText {
            objectName: "remainingText"
            text: PlayerFormat.remaining(root.positionMs, root.durationMs)
            color: Qt.rgba(1, 1, 1, 0.8)
            font.pixelSize: parent.size
        }
        AppText {
            text: " / " + PlayerFormat.time(root.durationMs)
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: parent.size
        }
    }
}
