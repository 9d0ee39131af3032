import QtQuick
import Noxa

// A heading between groups of rows in a side panel.
Item {
    id: root
    property string text: ""
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    implicitHeight: label.implicitHeight + 36 * s
    implicitWidth: label.implicitWidth + 40 * s
    AppText {
        id: label
        x: 20 * root.s
        y: 24 * root.s
        width: parent.width - 40 * root.s
        text: root.text
        color: "white"
        font.pixelSize: Theme.titleMediumSize
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
}
