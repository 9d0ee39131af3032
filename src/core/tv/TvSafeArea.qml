import QtQuick
import Noxa

// Keeps content clear of a television's overscan: 60 px on every side in TV
// mode, nothing otherwise.
Item {
    readonly property real inset: TvFocus.enabled ? 60 : 0
    default property alias content: inner.data
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: parent.inset
    }
}
