import QtQuick
import Noxa

// Lays a backdrop under a page. With `enableBackdrop` it asks the host once,
// after the first frame, to load pictures of `itemTypes` (`loadRequested`)
// and draws `imageUrl`; when the user switched background pictures off, a
// plain page-coloured fill lies under it.
Item {
    id: root

    property bool enableBackdrop: true
    property var itemTypes: []
    property string imageUrl
    default property alias page: holder.data

    signal loadRequested(var itemTypes)

    Rectangle {
        anchors.fill: parent
        color: "#151515"
        visible: root.enableBackdrop && !AppScope.displaySettings.enableBackdrops
    }
    BackdropWidget {
        anchors.fill: parent
        visible: root.enableBackdrop
        imageUrl: root.enableBackdrop ? root.imageUrl : ""
    }
    Item {
        id: holder
        anchors.fill: parent
    }

    Component.onCompleted: if (enableBackdrop) Qt.callLater(() => root.loadRequested(root.itemTypes))
}
