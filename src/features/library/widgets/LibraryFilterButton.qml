import QtQuick
import Noxa

// A toolbar pill (icon and optional label) or, with `iconOnly`, a 40 × 40
// icon target; a TV focus target whose select is the tap. An `active` button
// (a filter in force) is drawn in the accent colour.
TvFocusHighlight {
    id: button

    property string iconName
    property string label
    property bool iconOnly: false
    property bool active: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property color tint: Qt.rgba(1, 1, 1, 0.7)
    readonly property color foreground: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : active ? Theme.accent : tint

    signal tapped()

    radius: 20
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: tapped()
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    implicitWidth: iconOnly ? 40 * unit : content.implicitWidth + 24 * unit
    implicitHeight: iconOnly ? 40 * unit : content.implicitHeight + 16 * unit

    Rectangle {
        anchors.fill: parent
        radius: 20
        visible: !button.iconOnly && !button.tvFocused
        color: button.active ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.2) : Theme.pillColor
        border.width: button.keyFocused ? 2 : button.active ? 1 : 0
        border.color: Theme.accent
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "white"
            opacity: mouse.pressed ? 0.12 : mousePointer.hovered ? 0.06 : 0
        }
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6 * button.unit
        AppIcon {
            name: button.iconName
            size: (button.iconOnly ? 24 : 16) * button.unit
            color: button.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            visible: !button.iconOnly && button.label !== ""
            text: button.label
            font.family: Theme.fontFamily
            font.pixelSize: 14 * button.unit
            color: button.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    // The icon-only form marks an active button with a dot as well.
    Rectangle {
        objectName: "activeDot"
        visible: button.iconOnly && button.active && !button.tvFocused
        width: 8
        height: 8
        radius: 4
        color: Theme.accent
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
    }
    MouseArea {
        id: mouse
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: mousePointer }
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
