import QtQuick
import Noxa

// A chip of the panel: a hide switch of the style tab (red while on) or a
// source chip of the manual match tab (check box, green while ticked).
DanmakuPanelFocusBox {
    id: root
    property string iconName: ""
    property string label: ""
    property bool checked: false
    property color onColor: "#F44336"
    // Source chips show a check box in front instead of a trailing tick.
    property bool checkBox: false
    property real s: 1
    readonly property color ink: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : root.checked ? root.onColor : "#999999"

    // A ticked chip's own edge is of the accent's kind: the focus ring in the
    // accent would hardly tell from it.
    focusRingColor: root.checked ? "white" : Theme.accent
    implicitWidth: row.implicitWidth + (checkBox ? 16 : 20) * s
    implicitHeight: row.implicitHeight + (checkBox ? 12 : 14) * s

    Rectangle {
        anchors.fill: parent
        radius: 4
        visible: !root.tvFocused
        color: root.checked && !root.checkBox ? Qt.rgba(root.onColor.r, root.onColor.g, root.onColor.b, 0.15) : "#1E1E1E"
        border.width: root.checked ? (root.checkBox ? 1.5 : 1) : 0
        border.color: root.checkBox ? root.onColor : Qt.rgba(root.onColor.r, root.onColor.g, root.onColor.b, 0.5)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: (root.checkBox ? 4 : 6) * root.s
        DanmakuPanelIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.checkBox ? (root.checked ? "check_box" : "check_box_outline_blank") : root.iconName
            size: (root.checkBox ? 14 : 16) * root.s
            color: root.ink
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.ink
            font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : root.checkBox ? 12 : 13
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.checked && !root.checkBox
            name: "check"
            size: 14 * root.s
            color: root.ink
        }
    }
}
