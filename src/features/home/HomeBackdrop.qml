import QtQuick
import Noxa

// The rotating page background: the current backdrop, cross-faded (800 ms)
// when it changes, darkened so text stays readable.
Item {
    id: backdrop
    objectName: "homeBackdrop"

    property string source: AppScope.backdrop.currentImageUrl
    property bool showFirst: true

    width: 900
    height: 600
    clip: true

    onSourceChanged: {
        if (showFirst)
            second.source = source
        else
            first.source = source
        showFirst = !showFirst
    }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }
    Image {
        id: first
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.min(1920, backdrop.width * Screen.devicePixelRatio)
        asynchronous: true
        opacity: backdrop.showFirst && status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 800 } }
    }
    Image {
        id: second
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.min(1920, backdrop.width * Screen.devicePixelRatio)
        asynchronous: true
        opacity: !backdrop.showFirst && status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 800 } }
    }
    Rectangle { anchors.fill: parent; color: Qt.rgba(0.08, 0.08, 0.08, 0.82) }
}
