import QtQuick
import QtQuick.Controls
import Noxa

// The audio streams of the playing source; the presenter switches to the chosen one.
ListView {
    // The remote moves between rows through their focus, not the list's current row.
    keyNavigationEnabled: false
    id: root
    property var panels: null
    objectName: "audioTrackList"
    clip: true
    topMargin: 8
    bottomMargin: 8
    spacing: 2
    model: panels ? panels.audioTracks : null
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    delegate: SidePanelListItem {
        width: ListView.view.width - 16
        x: 8
        iconName: model.selected ? "radioOn" : "radioOff"
        title: model.title
        isSelected: model.selected
        autofocus: model.selected
        onTapped: root.panels.chooseAudioTrack(model.value)
    }
    AppText {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 24
        visible: root.count === 0
        text: qsTr("No audio tracks available")
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 14
    }
}
