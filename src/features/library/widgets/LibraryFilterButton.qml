import QtQuick
import Noxa

// A toolbar pill (icon and optional label) or, with `iconOnly`, a 40 × 40
// icon target; a TV focus target whose select is the tap.
TvFocusHighlight {
    id: button

    property string iconName
    property string label
    property bool iconOnly: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property color tint: Qt.rgba(1, 1, 1, 0.7)
    readonly property color foreground: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : tint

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
        color: Theme.pillColor
        border.width: !TvFocus.enabled && button.activeFocus ? 2 : 0
        border.color: Theme.accent
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "white"
            opacity: mouse.pressed ? 0.12 : mouse.containsMouse ? 0.06 : 0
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
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
