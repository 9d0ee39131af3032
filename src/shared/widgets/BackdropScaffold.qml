import QtQuick
import Noxa

// Lays the rotating background picture (AppScope.backdrop) under a page.
// With `enableBackdrop` it asks, once and after the first frame, for pictures
// of `itemTypes` (none: films and series) and draws them; when the user
// switched background pictures off, a plain page-coloured fill lies under the
// page instead.
Item {
    id: root
    objectName: "backdropScaffold"

    property bool enableBackdrop: true
    property var itemTypes: []
    default property alias page: holder.data
    // Whether this scaffold has asked for pictures yet.
    property bool requested: false

    function requestPictures() {
        if (requested || !enableBackdrop || !AppScope.backdrop)
            return
        requested = true
        AppScope.backdrop.load(itemTypes)
    }

    Rectangle {
        anchors.fill: parent
        color: "#151515"
        visible: root.enableBackdrop && !AppScope.displaySettings.enableBackdrops
    }
    BackdropWidget {
        anchors.fill: parent
        visible: root.enableBackdrop
        imageUrl: root.enableBackdrop && AppScope.backdrop ? AppScope.backdrop.currentImageUrl : ""
    }
    Item {
        id: holder
        anchors.fill: parent
    }

    // A scaffold made without its backdrop (the home's hero layout) asks once
    // the backdrop is switched on.
    onEnableBackdropChanged: if (enableBackdrop) Qt.callLater(requestPictures)
    Component.onCompleted: if (enableBackdrop) Qt.callLater(requestPictures)
}
