import QtQuick
import Noxa

// The round icon button of item actions: black at 40 %, white at 20 % under
// the pointer. In TV mode it is a focus target when `tvFocusable`; focused,
// the circle clears and the glyph turns dark on the white highlight.
TvFocusHighlight {
    id: button

    property string iconName
    property color iconColor: "white"
    property real size: 32
    property real iconSize: 18
    property bool tvFocusable: false
    property string tooltip
    // Under the pointer: a button shown on hover keeps itself shown while
    // the pointer is on it, whatever its parent's area makes of it.
    readonly property bool hovered: hover.hovered

    signal clicked()

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    padding: TvFocus.enabled && tvFocusable ? 2 : 0
    focusable: tvFocusable
    // Tab stops at it outside TV mode, wherever it shows (a hover layer
    // holds its buttons back while the layer is hidden).
    desktopKeys: true
    onSelected: clicked()

    content: [
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.tvFocused ? "transparent"
                 : (hover.hovered && !TvFocus.enabled ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.4))
            Behavior on color { ColorAnimation { duration: 120 } }
        },
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : button.iconColor
        },
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    ]

    HoverHandler { id: hover }
}
