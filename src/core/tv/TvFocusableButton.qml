import QtQuick
import Noxa

// A pressable area: in TV mode a focus highlight around a tap target of at
// least minWidth x minHeight; otherwise a plain tap area with a press tint.
TvFocusHighlight {
    id: root

    property real minWidth: 48
    property real minHeight: 48
    property real contentPadding: 0
    readonly property bool hovered: areaPointer.hovered
    readonly property bool pressed: area.pressed
    default property alias buttonContent: holder.data

    signal tapped()

    padding: 0
    desktopKeys: true
    implicitWidth: Math.max(TvFocus.enabled ? minWidth : 0, holder.childrenRect.width + 2 * holder.anchors.margins)
    implicitHeight: Math.max(TvFocus.enabled ? minHeight : 0, holder.childrenRect.height + 2 * holder.anchors.margins)
    onSelected: tapped()

    content: [
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: "white"
            opacity: area.pressed ? 0.12 : (areaPointer.hovered && !TvFocus.enabled ? 0.06 : 0)
            Behavior on opacity { NumberAnimation { duration: 120 } }
        },
        Item {
            id: holder
            anchors.fill: parent
            anchors.margins: TvFocus.enabled ? root.contentPadding : 0
        },
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler { id: areaPointer }
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tapped()
        }
    ]
}
