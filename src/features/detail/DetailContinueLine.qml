import QtQuick
import Noxa

// The detail page's continue-watching line as a focus target of its own: the
// remote's arrows reach it below the actions, and Enter or Select (like a
// click) plays from where the viewer stopped. A ring rather than the white
// box marks the focus, since the line's texts are drawn light.
TvScaleFocus {
    id: line
    objectName: "detailContinue"

    // The controller's continueInfo: {label, percent, remaining}, empty when
    // nothing is in progress.
    property var info: ({})
    property bool compact: false
    readonly property bool inProgress: info !== null && info !== undefined && info.label !== undefined

    visible: inProgress
    focusable: inProgress
    focusScale: 1.0
    implicitWidth: progress.implicitWidth
    implicitHeight: progress.implicitHeight + 8

    Rectangle {
        objectName: "detailContinueRing"
        x: -8
        y: 4
        // Around what is drawn, not across the whole column.
        width: Math.min(line.width, progress.implicitWidth) + 16
        height: line.height - 4
        radius: 8
        visible: line.tvFocused
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 2
        border.color: "white"
    }

    ContinueWatchingInfo {
        id: progress
        width: line.width
        label: line.inProgress ? line.info.label : ""
        progressPercent: line.inProgress ? (line.info.percent || 0) : 0
        remainingText: line.inProgress ? (line.info.remaining || "") : ""
        compact: line.compact
        onTapped: line.tapped()
    }
}
