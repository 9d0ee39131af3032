import QtQuick
import Noxa

// A selectable chip of a side panel (fit, aspect ratio).
TvFocusHighlight {
    id: root
    property string label: ""
    // Not "selected": that is the highlight's signal for Enter.
    property bool isSelected: false
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    signal tapped()

    radius: 8
    desktopKeys: true
    implicitWidth: text.implicitWidth + 28 * s
    implicitHeight: text.implicitHeight + 16 * s
    onSelected: tapped()

    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: !root.tvFocused
        color: root.isSelected ? "#52B54B" : Qt.rgba(1, 1, 1, areaPointer.hovered || area.pressed ? 0.12 : 0.06)
        border.width: 1
        border.color: root.isSelected ? "#52B54B" : "transparent"
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    AppText {
        id: text
        anchors.centerIn: parent
        text: root.label
        color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
        font.pixelSize: 14 * root.s
        font.weight: root.isSelected ? Font.DemiBold : Font.Normal
    }
    MouseArea {
        id: area
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: areaPointer }
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
