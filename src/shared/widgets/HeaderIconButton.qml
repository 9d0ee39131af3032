import QtQuick
import QtQuick.Controls
import Noxa

// A round icon button of the header with a tooltip; in TV mode a focus
// target (white while focused, glyph dark).
TvFocusHighlight {
    id: button

    property string iconName
    property string tooltip
    property real iconSize: 24 * (TvFocus.enabled ? 1.5 : 1)
    property bool enabledAction: true
    // The glyph's colour while the button itself is not focused (dark when
    // it sits on a focused row's white fill).
    property color iconColor: Theme.textPrimary
    readonly property bool hovered: areaPointer.hovered

    signal clicked()

    implicitWidth: iconSize + 16 + 2 * padding
    implicitHeight: iconSize + 16 + 2 * padding
    radius: implicitWidth / 2
    padding: TvFocus.enabled ? 4 : 0
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled && enabledAction
    focusable: enabledAction
    onSelected: if (enabledAction) clicked()

    content: [
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.hoverColor
            visible: !TvFocus.enabled && button.enabledAction && (areaPointer.hovered || button.keyFocused)
        },
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                 : button.enabledAction ? button.iconColor : Theme.textTertiary
        },
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler { id: areaPointer }
            anchors.fill: parent
            hoverEnabled: true
            enabled: button.enabledAction
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
            AppToolTip {
                visible: button.tooltip !== "" && areaPointer.hovered && !TvFocus.enabled
                delay: Theme.tooltipDelayMs
                text: button.tooltip
            }
        }
    ]
}
