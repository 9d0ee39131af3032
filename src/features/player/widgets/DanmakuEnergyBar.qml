import QtQuick
import Noxa

// The density wave above the seek bar: how many comments fall into each
// stretch of the episode, the played part darker, with a caption naming the
// matched episode and the comment count.
Column {
    id: root
    objectName: "danmakuEnergyBar"
    property var helper: null
    property real durationMs: 0
    property real progress: 0
    property real waveHeight: 40
    readonly property alias hasData: wave.hasData
    readonly property alias total: wave.total
    readonly property alias bucketCount: wave.bucketCount
    spacing: 4
    visible: root.helper !== null && root.helper.waveEnabled && wave.hasData

    AppText {
        width: root.width
        leftPadding: 4
        text: wave.caption
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 11
    }

    DanmakuWaveItem {
        id: wave
        width: root.width
        height: root.waveHeight
        helper: root.helper
        durationMs: root.durationMs
        progress: root.progress
        title: root.helper ? root.helper.episodeTitle : ""
        subtitle: root.helper ? root.helper.animeTitle : ""
    }
}
