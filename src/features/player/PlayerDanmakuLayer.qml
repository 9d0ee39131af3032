import QtQuick

// Hosts the comment canvas over the video. The canvas arrives with the comment
// overlay; until then the layer is an empty, input-transparent item.
Item {
    id: root
    objectName: "danmaku_screen"
    property var helper
    property bool leaving: false
    enabled: false
}
