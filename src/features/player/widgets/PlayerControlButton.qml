import QtQuick
import QtQuick.Controls
import Noxa

// One button of the player's bars. The hover fill sits behind the icon and is
// dark, so the icon stays readable over a bright picture. In TV mode it is a
// focus target whose icon turns dark while focused.
TvFocusableButton {
    id: root

    property string iconName: "play"
    property color iconColor: Qt.rgba(1, 1, 1, 0.7)
    property real iconSize: 24
    property string tooltip: ""
    // Off while the panel or pop-up this button opened lies over it: the
    // tooltip would stay drawn above the panel (tooltips are top-most).
    property bool tooltipAllowed: true
    property real scale_: TvFocus.enabled ? 1.5 : 1
    property bool filled: false

    readonly property color shownColor: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : iconColor

    radius: width / 2
    minWidth: 40 * scale_
    minHeight: 40 * scale_
    implicitWidth: Math.max(minWidth, iconSize * scale_ + 16)
    implicitHeight: Math.max(minHeight, iconSize * scale_ + 16)
    opacity: enabled ? 1 : 0.4
    desktopKeys: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: root.filled ? !root.tvFocused : !TvFocus.enabled
        color: root.filled ? Qt.rgba(1, 1, 1, root.hovered ? 0.22 : 0.15)
                           : Qt.rgba(0, 0, 0, root.pressed ? 0.45 : (root.hovered && root.enabled ? 0.32 : 0))
        border.width: !root.filled && root.hovered && root.enabled ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.14)
        Behavior on color { ColorAnimation { duration: 120 } }
    }
    PlayerIcon {
        anchors.centerIn: parent
        width: root.iconSize * root.scale_
        height: width
        name: root.iconName
        color: root.shownColor
    }

    AppToolTip {
        parent: root
        visible: !TvFocus.enabled && root.tooltipAllowed && root.hovered && root.tooltip.length > 0
        delay: Theme.tooltipDelayMs
        text: root.tooltip
    }
    Accessible.name: root.tooltip
    // The page remembers the control the pointer pressed: the keys come back
    // to it when a panel it opened closes by the keys.
    onPressedChanged: if (pressed)
        for (let p = root.parent; p; p = p.parent)
            if (p.pointerPressedControl !== undefined) {
                p.pointerPressedControl = root
                break
            }
}
