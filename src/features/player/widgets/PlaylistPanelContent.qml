import QtQuick
import QtQuick.Controls
import Noxa

// The series' episodes with the playing one marked. Built lazily: a card asks
// for its episode's playback information when it is built on screen.
ListView {
    // The remote moves between rows through their focus, not the list's current row.
    keyNavigationEnabled: false
    id: root
    property var panels: null
    property bool mobile: false
    objectName: "playlistList"
    clip: true
    topMargin: 8
    bottomMargin: 8
    model: panels ? panels.playlist : null
    boundsBehavior: Flickable.StopAtBounds
    cacheBuffer: 0
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    footer: Item { width: 1; height: 16 }

    delegate: PlaylistItemCard {
        required property int index
        required property string title
        required property var details
        required property bool selected
        required property string imageUrl
        required property real progress
        required property bool played
        required property bool favorite
        width: ListView.view.width
        mobile: root.mobile
        caption: title
        metaParts: details
        current: selected
        image: imageUrl
        progressFraction: progress
        isPlayed: played
        isFavorite: favorite
        onTapped: root.panels.chooseEpisode(index)
        Component.onCompleted: root.panels.prefetchEpisode(index)
    }

    // The playing episode stands a little below the top, as close as the list allows.
    function showCurrent() {
        if (!panels || panels.currentEpisodeRow < 0)
            return
        positionViewAtIndex(panels.currentEpisodeRow, ListView.Beginning)
        contentY = Math.max(originY - topMargin, Math.min(contentY - 100, originY + contentHeight - height + bottomMargin))
    }
    Component.onCompleted: Qt.callLater(showCurrent)
}
