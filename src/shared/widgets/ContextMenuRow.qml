import QtQuick
import Noxa

// One row of a context menu: the label filling the width, the glyph at the
// right. Highlighted under the pointer; in TV mode a focus target whose label
// and glyph turn dark while focused.
TvFocusHighlight {
    id: row

    property string iconName
    property string label
    property color iconColor: Qt.rgba(1, 1, 1, 0.7)
    property real glyphSize: TvFocus.enabled ? 24 : 20

    signal clicked()

    width: parent ? parent.width : implicitWidth
    implicitWidth: 200
    // The width that shows the whole label beside the glyph; the menu grows
    // to its widest row (a label in Japanese in the TV theme's sizes).
    readonly property real neededWidth: 16 + text.implicitWidth + 12 + glyph.width + 16
    implicitHeight: Math.max(40, text.implicitHeight + 20) * (TvFocus.enabled ? 1.25 : 1)
    radius: 4
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: clicked()

    content: [
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: Qt.rgba(1, 1, 1, 0.08)
            visible: !TvFocus.enabled && (hover.hovered || row.keyFocused)
        },
        AppText {
            id: text
            anchors.left: parent.left
            anchors.right: glyph.left
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
        },
        AppIcon {
            id: glyph
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName
            size: row.glyphSize
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : row.iconColor
        },
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.clicked()
        }
    ]

    HoverHandler { id: hover }
}
