import QtQuick
import Noxa

// Hosts the comment canvas over the video and hands it to the player's comment
// helper. The canvas exists only while the layer is shown, so switching
// comments off drops every comment on screen and switching them on starts an
// empty canvas. Input passes through to the video below.
Item {
    id: root
    objectName: "danmaku_layer"
    property var helper: null
    property bool leaving: false
    readonly property var screen: loader.item
    enabled: false

    function attach() {
        if (root.helper && !root.leaving && loader.item)
            root.helper.attachScreen(loader.item)
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: root.visible
        sourceComponent: DanmakuScreen {
            objectName: "danmaku_screen"
        }
        onLoaded: root.attach()
    }
    onHelperChanged: attach()
}
