import QtQuick
import Noxa

// A wide button of the panel: icon and label centred, green when primary,
// dark grey otherwise.
DanmakuPanelFocusBox {
    id: root
    property string iconName: ""
    property string label: ""
    property bool primary: true
    property real s: 1
    readonly property color ink: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"

    implicitHeight: row.implicitHeight + 24 * s
    implicitWidth: row.implicitWidth + 24 * s
    // The label wraps between its words within the button (a button half the
    // panel wide holds less than a long label in the TV theme's sizes).
    readonly property real labelRoom: Math.max(0, width - 24 * s - 18 * s - row.spacing)
    // As wide as it would be with its label on one line.
    readonly property real naturalWidth: 24 * s + 18 * s + row.spacing + labelText.implicitWidth

    Rectangle {
        anchors.fill: parent
        radius: 4
        visible: !root.tvFocused
        color: root.primary ? "#52B54B" : "#333333"
        opacity: root.pressed ? 0.8 : 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8 * root.s
        DanmakuPanelIcon { anchors.verticalCenter: parent.verticalCenter; name: root.iconName; size: 18 * root.s; color: root.ink }
        AppText {
            id: labelText
            objectName: "danmakuActionLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.labelRoom)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            color: root.ink
            font.pixelSize: TvFocus.enabled ? Theme.bodyLargeSize : 14
            font.weight: Font.Medium
        }
    }
}
