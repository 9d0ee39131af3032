import QtQuick
import Noxa

// A text button with an optional icon: plain, outlined or filled. In TV mode
// it is a focus highlight (white while focused, content dark); outside TV
// mode it hovers, presses and answers Enter/Space when focused.
TvFocusHighlight {
    id: root

    property string text
    property string iconName
    property color foreground: Theme.accent
    property color fill: "transparent"
    property bool outline: false
    property real buttonRadius: 8
    property real unit: TvFocus.enabled ? 1.5 : 1
    property real fontPixelSize: Theme.labelLargeSize
    property real horizontalPadding: 14 * unit
    property real minHeight: 40 * unit
    property bool busy: false
    // False: a chip that only names something (the history's one order):
    // no press, no hand, no stop of the keyboard.
    property bool acts: true
    readonly property bool hovered: areaPointer.hovered
    readonly property color shownForeground: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : foreground

    signal clicked()

    radius: buttonRadius + padding
    desktopKeys: acts
    activeFocusOnTab: !TvFocus.enabled && acts
    focusRingRadius: buttonRadius
    // White on a filled button, the text's colour on a plain one.
    focusRingColor: fill.a > 0 ? "white" : foreground
    onSelected: if (!busy) clicked()
    implicitWidth: row.implicitWidth + 2 * horizontalPadding + 2 * (TvFocus.enabled ? padding : 0)
    implicitHeight: Math.max(minHeight, row.implicitHeight + 16 * unit) + 2 * (TvFocus.enabled ? padding : 0)

    content: [
        Rectangle {
            id: bg
            anchors.fill: parent
            radius: root.buttonRadius
            color: root.tvFocused ? "transparent" : root.fill
            border.width: root.tvFocused ? 0 : (root.outline ? 1 : 0)
            border.color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.6)
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                visible: !root.tvFocused
                color: area.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.07)
                opacity: root.acts && (area.pressed || areaPointer.hovered) ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }
        },
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8 * root.unit
            visible: !root.busy
            AppIcon {
                visible: root.iconName !== ""
                name: root.iconName
                size: 18 * root.unit
                color: root.shownForeground
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: root.text
                color: root.shownForeground
                font.family: Theme.fontFamily
                font.pixelSize: root.fontPixelSize
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        },
        Spinner {
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
            size: 24
        },
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler { id: areaPointer }
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: root.busy || !root.acts ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: if (!root.busy && root.acts) root.clicked()
        }
    ]
}
